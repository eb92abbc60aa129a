#pragma once
// Set-up of the enchant screen tests: the rate and gold rows, the screen's texts as "T<number>"
// (the formats keep their placeholders), and opening tab 9 for a base and a mode.

#include <set>
#include <string>

#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "heroes/ServedKit.h"
#include "heroes/UI_Enchant.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace herokit {

// The enchant screen's texts and its rate and gold rows.
inline void putEnchantRows() {
    for (int t : {100,  101,  104,  109,  110,  113,  5021, 5022, 5157, 5214, 5250, 5251,
                  5252, 5253, 5256, 5257, 5258, 5259, 5260, 5261, 5262, 5263, 5432})
        uikit::putString(t, ("T" + std::to_string(t)).c_str());
    uikit::putString(5254, "T5254 %d");
    uikit::putString(5255, "T5255 %d");
    uikit::putString(5421, "T5421 %s %s");
    for (int t = 5267; t <= 5303; ++t) uikit::putString(t, ("tutorial " + std::to_string(t)).c_str());
    TableMgr* tables = TableMgr::getInstance();
    // Rates by base grade: material grade g gives 10 g and g; gold by level k: 100 k + base grade.
    for (int grade = 1; grade <= 10; ++grade) {
        TB_ENCHANT* rates = uikit::putRow(tables->m_mapEnchant, grade);
        for (int g = 1; g <= 10; ++g) {
            rates->nRateA[g - 1] = 10 * g;
            rates->nRateB[g - 1] = g;
        }
    }
    for (int k = 1; k <= 10; ++k) {
        TB_ENCHANTGOLD* gold = uikit::putRow(tables->m_mapEnchantGold, k);
        for (int b = 1; b <= 10; ++b) gold->nGold[b - 1] = 100 * k + b;
    }
}

class EnchantKit : public ServedHeroKit {
protected:
    void heroSetUp() override {
        putEnchantRows();
        enchantSetUp();
        gd()->setPartyMemberFlag();
    }
    // The fixture's heroes (the default: a base 201 and materials 202 to 204).
    virtual void enchantSetUp() {
        setHeroes(
            {{101, kKnight}, {201, kKnight, 30, 2}, {202, kMage}, {203, kArcher}, {204, kKnight, 30, 5}},
            {101});
    }

    // A fresh screen of tab 9 for the base and mode.
    UI_Enchant* open(int base, int mode) {
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        gd()->m_nArgEnchant1 = base;
        gd()->m_nArgEnchant2 = mode;
        lobby()->changeContentLayerWithMenuIndex(9, -1);
        h.frames(1);
        return screen();
    }
    UI_Enchant* screen() const {
        auto all = h.byType("UI_Enchant");
        return all.empty() ? nullptr : dynamic_cast<UI_Enchant*>(all.front());
    }
    static stInvenCharacterInfo* hero(int seq) { return gd()->getCreatureDataInventorybySequenceID(seq); }
    static void press(UI_Enchant* s) {
        switch (s->getMode()) {
            case eENCHANT_TYPE_STRENGTHEN:
                return s->clickBtnStrengthen(nullptr);
            case eENCHANT_TYPE_COMPOSE:
                return s->clickBtnCompose(nullptr);
            default:
                return s->clickBtnSpecialStrengthen(nullptr);
        }
    }
    static void confirm(UI_Enchant* s) {
        switch (s->getMode()) {
            case eENCHANT_TYPE_STRENGTHEN:
                return s->clickBtnStrengthenOnPopup(s->getPopupOkItem());
            case eENCHANT_TYPE_COMPOSE:
                return s->clickBtnComposeOnPopup(s->getPopupOkItem());
            default:
                return s->clickBtnSpecialStrengthenOnPopup(s->getPopupOkItem());
        }
    }
    // Steps until the screen has handled its reply (the effect starts on that frame).
    bool replyHandled(UI_Enchant* s) {
        return stepUntil([&] { return !screen() || !s->isWaiting(); });
    }
};

}  // namespace herokit
