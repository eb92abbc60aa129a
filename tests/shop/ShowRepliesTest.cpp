// Each reply that opens a draw show, through the loopback server: which show, of which kind, and
// the shows' hold on the hero across later replies.

#include <functional>
#include <map>
#include <mutex>

#include "shop/ShopKit.h"
#include "ui/widgets/SpriteHeroCard.h"

using shopkit::hero;
using shopkit::item;
using shopkit::ShopKit;

namespace {

std::string many(int n, int firstSeq, int table, std::string (*one)(int, int)) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + one(firstSeq + i, table);
    return "[" + s + "]";
}

class ShowReplies : public ShopKit {
protected:
    void serverSetUp() override {
        for (const char* tag :
             {"cardbuy", "itembuy", "starreward", "mailreceive", "rebirth", "inventoryupdate"})
            server.on(tag, [this, tag = std::string(tag)](const vqtest::GameServer::Request&) {
                std::lock_guard<std::mutex> lock(mutex);
                return lobbykit::Reply::json(replies[tag]);
            });
    }
    // Answers one request of `tag` with `reply` and waits for its handling (and, when `settleAfter`,
    // for the requests it sends in turn; the shows' clock then runs on meanwhile).
    void answer(const std::string& tag, const std::string& reply, bool settleAfter = true) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            replies[tag] = reply;
        }
        HttpMgr::getInstance()->clearReplyHooks();
        HttpMgr::getInstance()->SendRequest("{}", tag);
        ASSERT_TRUE(replyOf(tag));
        if (settleAfter) {
            ASSERT_TRUE(settle());
        }
    }
    engine::Node* lobbyChild(const std::string& type) const {
        for (engine::Node* n : lobby()->getChildren())
            if (type == n->getTypeName()) return n;
        return nullptr;
    }
    std::mutex mutex;
    std::map<std::string, std::string> replies;
};

struct ReplyCase {
    const char* name;
    const char* tag;
    std::string reply;
    int heroKind;   // the hero show's draw kind, 0 when no hero show
    int tab;        // the lobby's tab afterwards (0: unchanged)
    int groupType;  // the stored group draw's type for tab 29
};

}  // namespace

TEST_F(ShowReplies, EachCallerOpensItsShow) {
    const ReplyCase cases[] = {
        {"one drawn hero", "cardbuy",
         R"({"returncode":1,"item":3,"value":10,"buycard":[)" + hero(501, 100) + "]}", 3, 0, 0},
        {"eleven drawn heroes", "cardbuy",
         R"({"returncode":1,"item":3,"value":10,"buycard":)" + many(11, 510, 100, hero) + "}", 0, 29, 6},
        {"one drawn item", "itembuy",
         R"({"returncode":1,"item":3,"value":5,"buyitem":[)" + item(71, 2) + "]}", 0, 30, 0},
        {"eleven drawn items", "itembuy",
         R"({"returncode":1,"item":3,"value":5,"buyitem":)" + many(11, 80, 1, item) + "}", 0, 29, 7},
        {"star reward hero of code 4", "starreward",
         R"({"returncode":1,"itemtype":4,"itemvalue":1,"getcreature":)" + hero(90, 100) + "}", 4, 0, 0},
        {"star reward hero of code 6", "starreward",
         R"({"returncode":1,"itemtype":6,"itemvalue":1,"getcreature":)" + hero(91, 100) + "}", 6, 0, 0},
        {"a hero from the mailbox", "mailreceive",
         R"({"returncode":1,"receive":{"ntype":4,"count":1},"getcreature":)" + hero(70, 100) + "}", 4, 0, 0},
        {"a rebirth", "rebirth",
         R"({"returncode":1,"gold":{"id":1,"count":300},"rebirth":)" + hero(50, 200) + "}", 100, 0, 0},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        lobby()->changeContentLayerWithMenuIndex(1, -1);
        for (const char* type : {"UI_GroupGotcha", "UIGotchaItem"})
            if (engine::Node* n = lobbyChild(type)) n->removeFromParentAndCleanup(true);
        gotcha()->CloseGotchaUI();
        h.frames(1);
        gd()->m_nHeroInvenMax = 100;
        answer(c.tag, c.reply);
        if (c.heroKind) {
            EXPECT_EQ(gotcha()->m_nGotchaType, c.heroKind);
            EXPECT_NE(gotcha()->getBackground(), nullptr);
        } else {
            EXPECT_EQ(gotcha()->getBackground(), nullptr);
        }
        if (c.tab) {
            EXPECT_EQ(lobby()->getCurrTab(), c.tab);
        }
        if (c.tab == 29) {
            EXPECT_NE(lobbyChild("UI_GroupGotcha"), nullptr);
            EXPECT_EQ(gd()->getGroupGotchaType(), c.groupType);
        }
        if (c.tab == 30) {
            ASSERT_NE(lobbyChild("UIGotchaItem"), nullptr);
            EXPECT_TRUE(spriteShows(lobbyChild("UIGotchaItem"), "gotchabg01"));  // grade 5
        }
    }
    // Closing the rebirth's show asks for the inventory.
    const size_t before = server.count("inventoryupdate");
    gotcha()->CloseGotchaUI();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.count("inventoryupdate"), before + 1);
    EXPECT_EQ(gotcha()->getChildrenCount(), 0u);
}

TEST_F(ShowReplies, AnInventoryReplyBeforeTheCardStillShowsThatHero) {
    answer("cardbuy", R"({"returncode":1,"item":1,"value":10,"buycard":[)" + hero(501, 100) + "]}");
    ASSERT_NE(gotcha()->getBackground(), nullptr);
    // The inventory is rebuilt: every record is new, the hero keeps its sequence id.
    answer("inventoryupdate",
           R"({"returncode":1,"inventorydata":[)" + hero(101, 100) + "," + hero(501, 100) + "]}");
    h.advance(6.6f);
    const auto cards = h.byType("SpriteHeroCard");
    ASSERT_EQ(cards.size(), 1u);
    const stInvenCharacterInfo* shown = static_cast<SpriteHeroCard*>(cards[0])->getCharacterInfo();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->nSequenceID, 501);
    EXPECT_EQ(shown, gd()->getCreatureDataInventorybySequenceID(501));
}

TEST_F(ShowReplies, TwoMailHeroesOneSecondApartShowTheNewest) {
    answer("mailreceive",
           R"({"returncode":1,"receive":{"ntype":4,"count":1},"getcreature":)" + hero(70, 100) + "}");
    h.advance(1.f);
    // No settling after this reply: its follow-ups' frames would run the show's clock by however
    // long the transfers take.
    answer("mailreceive",
           R"({"returncode":1,"receive":{"ntype":4,"count":1},"getcreature":)" + hero(71, 200) + "}", false);
    EXPECT_EQ(gotcha()->getSequenceID(), 71);
    EXPECT_EQ(countType(gotcha(), "clickBlockLayer"), 1);
    int backgrounds = 0;
    for (engine::Node* n : gotcha()->getChildren())
        if (spriteShows(n, "gotchabg0") && dynamic_cast<engine::Sprite*>(n)) ++backgrounds;
    EXPECT_EQ(backgrounds, 1);
    // The card 6.5 s after the second reply.
    h.advance(6.35f);
    EXPECT_EQ(countType(gotcha(), "SpriteHeroCard"), 0);
    h.advance(0.25f);
    EXPECT_EQ(countType(gotcha(), "SpriteHeroCard"), 1);
    h.advance(0.7f);
    std::vector<engine::Node*> oks;
    for (engine::Node* n : h.byText("OK"))
        for (engine::Node* p = n; p; p = p->getParent())
            if (p == gotcha()) oks.push_back(n);
    ASSERT_EQ(oks.size(), 1u);
    ASSERT_TRUE(settle());  // no loading overlay over the button
    ASSERT_TRUE(popups().empty());
    h.tapNode(oks[0]);  // the OK button under its caption
    h.frames(1);
    EXPECT_EQ(gotcha()->getChildrenCount(), 0u);
    EXPECT_NE(gd()->getCreatureDataInventorybySequenceID(70), nullptr);
    EXPECT_NE(gd()->getCreatureDataInventorybySequenceID(71), nullptr);
}
