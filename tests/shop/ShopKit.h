#pragma once
// Shared set-up of the shop tests: a logged-in lobby (tests/lobby/LobbyKit.h) with the shop's
// texts, draw, stamina and gold rows, creatures and equipment, and helpers to reach the shop's rows,
// the popups, the shows and the Java-side analytics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HeroRecords.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "lobby/LobbyKit.h"
#include "shop/UIGotcha.h"
#include "shop/UIGotchaItem.h"
#include "shop/UI_GroupGotcha.h"
#include "shop/UI_Shop_2.h"
#include "ui/widgets/CustomPopup.h"

namespace shopkit {

// Draw rows: hero draws 11 (premium 25), 12 (friendship 30), 13 (gold 100), 14 (eleven, gold 250);
// equipment draws 21 (gold 100), 22 (friendship 30), 23 (premium 25), 24 (eleven, premium 250);
// 200 the inventory extension (premium 30); 31 a row of an unknown kind.
struct DrawRow {
    int id, kind, currency, price, eleven;
};
inline constexpr DrawRow kDraws[] = {
    {11, 1, 3, 25, 0}, {12, 1, 2, 30, 0}, {13, 1, 1, 100, 0}, {14, 1, 1, 250, 1}, {21, 2, 1, 100, 0},
    {22, 2, 2, 30, 0}, {23, 2, 3, 25, 0}, {24, 2, 3, 250, 1}, {200, 0, 3, 30, 0}, {31, 5, 3, 10, 0}};
// Stamina packs 1 (premium 10, 5 points), 2 (friendship 20, 10 points), 3 (gold 1000, 8 points);
// gold packs 1 (premium 5, 5000), 2 (premium 10, 7000).
struct PackRow {
    int id, currency, price, amount;
};
inline constexpr PackRow kStamina[] = {{1, 3, 10, 5}, {2, 2, 20, 10}, {3, 1, 1000, 8}};
inline constexpr PackRow kGold[] = {{1, 3, 5, 5000}, {2, 3, 10, 7000}};

// Texts that carry a price read "T<n> %d", the others "T<n>".
inline void putShopTexts() {
    static std::vector<std::string> keep;
    keep.reserve(128);
    for (int n : {5239, 5385, 5386, 5240, 5241, 5242, 5225, 5243, 5387, 5388, 5389, 5390, 5391, 5193, 5194,
                  5237, 5238, 5392, 5393, 5394, 5395, 5396, 5397, 5398, 5399, 5400, 5401, 5402, 5403}) {
        keep.push_back("T" + std::to_string(n) + " %d");
        uikit::putString(n, keep.back().c_str());
    }
    for (int n : {5222, 5223, 5224, 5226, 5184, 5431, 183, 164, 165, 29, 5230, 5231, 5232, 5233, 5234}) {
        keep.push_back("T" + std::to_string(n));
        uikit::putString(n, keep.back().c_str());
    }
    for (int id : {22, 23, 24}) uikit::putSound(id, ("sound/fx_" + std::to_string(id) + ".ogg").c_str());
}

inline void putShopTables() {
    TableMgr* t = TableMgr::getInstance();
    for (const DrawRow& d : kDraws) {
        TB_RANDOM* r = uikit::putRow(t->m_mapRandom, d.id);
        r->nDrawKind = d.kind;
        r->nCurrency = d.currency;
        r->nPrice = d.price;
        r->nSpecial = d.eleven;
    }
    for (const PackRow& p : kStamina) {
        TB_KEYCHANGE* r = uikit::putRow(t->m_mapKeyChange, p.id);
        r->nCurrency = p.currency;
        r->nPrice = p.price;
        r->nAmount = p.amount;
    }
    for (const PackRow& p : kGold) {
        TB_GOLDCHANGE* r = uikit::putRow(t->m_mapGoldChange, p.id);
        r->nCurrency = p.currency;
        r->nPrice = p.price;
        r->nAmount = p.amount;
    }
    // Creatures: 100 normal grade 3, 200 of the top kind grade 5, 300 grade 4; animation row 1.
    uikit::putRow(t->m_mapAnimation, 1);
    for (const auto& [id, kind, grade] :
         {std::tuple{100, 1, 3}, std::tuple{200, 2, 5}, std::tuple{300, 1, 4}}) {
        TB_CREATURE* c = uikit::putRow(t->m_mapCreature, id);
        c->nID = id;
        c->nCardKind = kind;
        c->nGrade = grade;
        c->nAnimation = 1;
    }
    // Equipment 1 grade 2, 2 grade 5, 3 grade 4.
    for (const auto& [id, grade] : {std::pair{1, 2}, std::pair{2, 5}, std::pair{3, 4}}) {
        TB_EQUIP* e = uikit::putRow(t->m_mapEquip, id);
        e->nID = id;
        e->nKind = 1;
        e->nGrade = grade;
    }
}

inline std::string hero(int seq, int table) {
    return R"({"id":)" + std::to_string(seq) + R"(,"tableid":)" + std::to_string(table) + R"(,"level":2})";
}
inline std::string item(int seq, int table) {
    return R"({"id":)" + std::to_string(seq) + R"(,"tableid":)" + std::to_string(table) + "}";
}

class ShopKit : public lobbykit::LobbyKit {
protected:
    void beforeLobby() override {
        putShopTexts();
        putShopTables();
        gd()->initShopData();
        for (const DrawRow& d : kDraws) gd()->setShopBuyCreature(d.id);
        for (const PackRow& p : kStamina) gd()->setShopBuyStamina(p.id);
        for (const PackRow& p : kGold) gd()->setShopBuyGold(p.id);
    }

    static UI_Shop_2* shop() { return UI_Shop_2::getInstance(); }
    UIGotcha* gotcha() const { return lobby()->GetGotchaUI(); }
    // A fresh visit of the shop (through the main tab when the shop is open already).
    void openShop(int sub) {
        if (lobby()->getCurrTab() == 4) lobby()->changeContentLayerWithMenuIndex(1, -1);
        lobby()->changeContentLayerWithMenuIndex(4, sub);
        h.frames(2);
    }
    // The buy button tagged `id` among the built rows; null when none.
    static engine::MenuItem* buyButton(int id) {
        for (size_t i = 0; i < shop()->getRowCount(); ++i)
            if (engine::MenuItem* item = findItem(shop()->getRow(i), id)) return item;
        return nullptr;
    }
    static engine::MenuItem* findItem(engine::Node* node, int tag) {
        if (!node) return nullptr;
        auto* item = dynamic_cast<engine::MenuItem*>(node);
        if (item && item->getTag() == tag) return item;
        for (engine::Node* child : node->getChildren())
            if (engine::MenuItem* found = findItem(child, tag)) return found;
        return nullptr;
    }
    std::vector<CustomPopup*> popups() const {
        std::vector<CustomPopup*> out;
        for (engine::Node* n : h.byType("CustomPopup")) out.push_back(static_cast<CustomPopup*>(n));
        return out;
    }
    // The popup showing `text` (null when none), and its parent.
    CustomPopup* popupWith(const std::string& text) const {
        for (CustomPopup* p : popups())
            for (engine::Node* n = h.firstByText(text); n; n = n->getParent())
                if (n == p) return p;
        return nullptr;
    }
    void tapOk(CustomPopup* popup) {
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->getOkItem(), nullptr);
        h.tapNode(popup->getOkItem());
        h.frames(1);
    }
    static std::vector<std::string> analytics() {
        std::vector<std::string> names;
        for (const auto& c : platform::JniHelper::getInstance()->callsOf("adbrixretention"))
            names.push_back(c.args.at(0).s);
        return names;
    }
    static size_t javaCalls(const char* method) {
        return platform::JniHelper::getInstance()->callsOf(method).size();
    }
    // Hands `count` owned equipment items (sequence ids from 9000) to the inventory.
    static void ownItems(int count) {
        for (int i = 0; i < count; ++i) {
            auto* it = new stInvenItemInfo();
            it->nSequenceID = 9000 + i;
            it->nTableID = 1;
            gd()->setItemInvenData(it);
        }
    }
    static bool spriteShows(const engine::Node* root, const std::string& path) {
        auto* s = dynamic_cast<const engine::Sprite*>(root);
        if (s && s->getTexture() && s->getTexture()->getPath().find(path) != std::string::npos) return true;
        for (const engine::Node* child : root->getChildren())
            if (spriteShows(child, path)) return true;
        return false;
    }
    static int countType(const engine::Node* root, const std::string& type) {
        int n = std::string(root->getTypeName()) == type ? 1 : 0;
        for (const engine::Node* child : root->getChildren()) n += countType(child, type);
        return n;
    }
};

}  // namespace shopkit
