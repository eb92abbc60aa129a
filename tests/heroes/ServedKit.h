#pragma once
// Hero tests whose growth and sale requests the loopback server answers as the test says while it
// runs: a scripted reply per tag (set under a lock, since the server answers on its own thread)
// and "inventoryupdate" sending a served inventory snapshot taken on the main thread.

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "heroes/HeroKit.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace herokit {

// One hero of a served inventory, as the reply lists it.
struct ServedHero {
    int seq, table, level, enchant, enchantPoint;
    int equip3 = 0;  // -1 keeps the third slot locked
};

inline std::string heroJson(const ServedHero& h) {
    return "{\"id\":" + std::to_string(h.seq) + ",\"tableid\":" + std::to_string(h.table) +
           ",\"level\":" + std::to_string(h.level) +
           ",\"exp\":0,\"spell1\":1001,\"spell2\":1004,\"enchant\":" + std::to_string(h.enchant) +
           ",\"enchantpoint\":" + std::to_string(h.enchantPoint) +
           ",\"equipid3\":" + std::to_string(h.equip3) + "}";
}

class ServedHeroKit : public HeroKit {
protected:
    void serverSetUp() override {
        for (const char* tag : {"enchant", "growthspecial", "specialenchant", "cardsell", "unlockslot",
                                "evolution", "inventoryupdate"})
            server.on(tag, [this, t = std::string(tag)](const vqtest::GameServer::Request&) {
                return scripted(t);
            });
    }

    // The reply of every later request of `tag` (until the next serve).
    void serve(const std::string& tag, Reply reply) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_replies[tag] = std::move(reply);
    }
    void serveJson(const std::string& tag, const std::string& json) { serve(tag, Reply::json(json)); }
    // "inventoryupdate" answers with the game state's inventory as it is now, each hero passed
    // through `change` (which may drop it by returning false).
    void serveInventory(const std::function<bool(ServedHero&)>& change = nullptr,
                        const std::vector<ServedHero>& added = {}) {
        std::string list;
        GameDataMgr* data = gd();
        for (int i = 0; i < data->getCreatureDataInventorySize(); ++i) {
            const stInvenCharacterInfo* h = data->getCreatureDataInventory(i);
            ServedHero s{h->nSequenceID, h->nTableID,      h->nLevel,
                         h->nEnchant,    h->nEnchantPoint, h->equip.slot[2].nTableID};
            if (change && !change(s)) continue;
            list += (list.empty() ? "" : ",") + heroJson(s);
        }
        for (const ServedHero& s : added) list += (list.empty() ? "" : ",") + heroJson(s);
        serveJson("inventoryupdate", R"({"returncode":1,"inventorydata":[)" + list + "]}");
    }

    // The grid card of a hero, and the heroes the grid shows.
    static SpriteHeroCard* card(int seq) {
        return InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(seq);
    }
    static std::set<int> gridHeroes() {
        std::set<int> seqs;
        for (SpriteHeroCard* c : InventoryMgr::getInstance()->getCards())
            if (const stInvenCharacterInfo* hero = c->getCharacterInfo()) seqs.insert(hero->nSequenceID);
        return seqs;
    }
    // The message box on `on` (null when none).
    static CustomPopup* messageBox(engine::Node* on) {
        return on ? dynamic_cast<CustomPopup*>(on->getChildByTag(CustomPopup::kTag)) : nullptr;
    }

private:
    Reply scripted(const std::string& tag) {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_replies.find(tag);
        return it == m_replies.end() ? Reply::json(R"({"returncode":1})") : it->second;
    }
    std::mutex m_lock;
    std::map<std::string, Reply> m_replies;
};

}  // namespace herokit
