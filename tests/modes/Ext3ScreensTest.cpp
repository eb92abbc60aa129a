// The soul dungeon's lobby screens against the loopback server: the level select, the ready
// screen's two-tap moves, saves and entry checks, and the add-hero screen's picks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "heroes/HeroKit.h"
#include "lobby/ScreenKit.h"
#include "modes/UI_Ext3AddHero.h"
#include "modes/UI_Ext3Ready.h"
#include "modes/UI_Ext3Select.h"
#include "support/ResendPopup.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using herokit::HeroSpec;
using lobbykit::Reply;

// The ids of the last "soulparty" request's "members", comma-separated.
std::string membersOf(const std::string& body) {
    // Gives "absent" when the key is missing, so a request without the field reads differently
    // from one with an empty list, which gives an empty string. The array has to be flat: the text
    // is cut at the first closing bracket after the key.
    const size_t at = body.find("\"members\"");
    if (at == std::string::npos) return "absent";
    // Both searches start at the key, so an array written earlier in the body is not taken by
    // mistake.
    const size_t open = body.find('[', at), close = body.find(']', at);
    std::string ids;
    // Keeping just digits, commas and minus signs drops the spaces and line breaks of the
    // request's layout, so the result can be compared with slots() as plain text.
    for (char ch : body.substr(open + 1, close - open - 1))
        if ((ch >= '0' && ch <= '9') || ch == ',' || ch == '-') ids += ch;
    return ids;
}
// Fifteen slots as the request writes them.
std::string slots(std::vector<int> ids) {
    // Pads with zeros, the mark of an empty slot, so expected parties may leave off their tail:
    // {101} becomes 101 followed by fourteen zeros. A longer list would be cut to fifteen.
    ids.resize(15, 0);
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
    return out;
}

// Keeps a stored party of 101 in slot 0, 102 in slot 1 and 103 in slot 14, with a "soulparty"
// handler that echoes what was sent unless a test sets partyReply. Tests with several cases call
// heroSetUp() again for each one, because a save changes the stored party.
class Ext3Screens : public herokit::HeroKit {
protected:
    // Each message text is put in as "T" plus its id, so a test can tell which message came up
    // from the id alone, as with shows("T5181").
    void heroSetUp() override {
        for (int text : {5071, 5088, 5181, 5183, 5184, 5185, 5186, 5187, 5188, 60, 61, 62})
            uikit::putString(text, ("T" + std::to_string(text)).c_str());
        // Has to come before the three setters: they write slots 0, 1 and 14 only, and heroes
        // saved into other slots by an earlier case would stay in the party.
        gd()->initExt3Member();
        gd()->setExt3Member(0, 101);
        gd()->setExt3Member(1, 102);
        gd()->setExt3Member(14, 103);
        gd()->setDailySoulType(2);
        gd()->setExt3Level(1);
        gd()->m_nExt3Ticket = 4;
    }
    // The handler reads partyReply and partyDelay when a request comes in, so a test may change
    // them after the setup. Calling this again also puts the handler back after a test has
    // registered its own for the same request.
    void serverSetUp() override {
        server.on("soulparty", [this](const vqtest::GameServer::Request& r) {
            // A set reply goes out as it stands, whatever party was sent; that lets a test tell
            // the server's party from the one the screen asked for.
            if (!partyReply.empty()) return Reply::json(partyReply).after(partyDelay);
            // Echoes the party sent.
            return Reply::json(R"({"returncode":1,"soulparty":[)" + membersOf(r.body) + "]}")
                .after(partyDelay);
        });
    }
    // Through the level select, so the tab is built anew.
    UI_Ext3Ready* openReady() {
        // Returns null when tab 22 does not end up showing a ready screen, as for an unknown
        // level, so callers check the result before using it. Changes to the game data that the
        // screen should show are made before this call.
        lobby()->changeContentLayerWithMenuIndex(21, -1);
        lobby()->changeContentLayerWithMenuIndex(22, -1);
        h.frames(2);
        return screenkit::firstOf<UI_Ext3Ready>(h.runningScene());
    }
    // Every popup off the lobby and the screens.
    void closePopups() {
        // Takes the popups away without activating their OK or Cancel. Tests with several cases
        // need this between them, or a message left from one case would satisfy shows() in the
        // next.
        for (engine::Node* n : h.byType("CustomPopup")) n->removeFromParent();
    }
    std::string lastParty() const { return membersOf(lastBody("soulparty")); }
    // Null means that no block layer is up; the tests take that as the sign that the save is over.
    static BlockLayer* block(UI_Ext3Ready* r) {
        return dynamic_cast<BlockLayer*>(r->getChildByTag(UI_Ext3Ready::kTagBlock));
    }
    // Empty means the echo, so an empty body cannot be served through this field.
    std::string partyReply;
    // Holds the reply back, which gives a test time to look at the screen while the save is still
    // out.
    std::chrono::milliseconds partyDelay{0};
};

}  // namespace

// Walks the tabs forward and back: 21 to 22 by choosing a level, then 22 to 21 and 21 to 14 by the
// two close buttons.
TEST_F(Ext3Screens, LevelSelectStoresTheLevelAndOpensTheReadyScreen) {
    lobby()->changeContentLayerWithMenuIndex(21, -1);
    h.frames(2);
    auto* select = screenkit::firstOf<UI_Ext3Select>(h.runningScene());
    ASSERT_NE(select, nullptr);
    engine::MenuItem* third = nullptr;
    std::vector<engine::Node*> all;
    // The menu items may sit at any depth under the screen, so the whole tree is gathered and then
    // filtered by type and tag. The type check matters because another kind of node could carry
    // the same tag number.
    screenkit::collect(select, all);
    for (engine::Node* n : all)
        if (auto* item = dynamic_cast<engine::MenuItem*>(n);
            item && n->getTag() == UI_Ext3Select::kTagLevelBase + 2)
            third = item;
    ASSERT_NE(third, nullptr);
    third->activate();
    h.frames(2);
    // Levels count from zero: the item tagged kTagLevelBase + 2 is the third one and stores 2. The
    // fixture starts at level 1, so the value shows that the tap changed it.
    EXPECT_EQ(gd()->getExt3Level(), 2);
    EXPECT_EQ(lobby()->getCurrTab(), 22);
    EXPECT_TRUE(shows("T62"));
    auto* ready = screenkit::firstOf<UI_Ext3Ready>(h.runningScene());
    ASSERT_NE(ready, nullptr);
    ready->ClickCloseBtn(nullptr);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 21);
    // Looked up again, since the lobby has switched tabs twice since the first pointer was taken.
    select = screenkit::firstOf<UI_Ext3Select>(h.runningScene());
    ASSERT_NE(select, nullptr);
    select->ClickCloseBtn(nullptr);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 14);  // the event menu, not the main tab
}

// The expected values come from heroSetUp(): 4 tickets, soul type 2, which goes with the "_r"
// icon, and heroes in slots 0, 1 and 14.
TEST_F(Ext3Screens, ReadyScreenShowsTicketsTypeAndPartyOnlyForKnownLevels) {
    UI_Ext3Ready* r = openReady();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getTicketLabel()->getString(), "4");
    EXPECT_TRUE(shows("T61"));
    EXPECT_NE(screenkit::spriteOf(r, "loser_hp_icon_r.png"), nullptr);
    EXPECT_EQ(r->getCard(0)->getCharacterInfo()->nSequenceID, 101);
    EXPECT_EQ(r->getCard(14)->getCharacterInfo()->nSequenceID, 103);
    // An empty slot still has a card, but its character info is null; code that reads a hero's id
    // from a card has to check for that first.
    EXPECT_EQ(r->getCard(5)->getCharacterInfo(), nullptr);
    // Neither value has an icon of its own. The screen must still open for them, with none of the
    // five type icons on it.
    for (int type : {8, -1}) {
        SCOPED_TRACE(type);
        gd()->setDailySoulType(type);
        r = openReady();
        ASSERT_NE(r, nullptr);
        // Shows that the sprite search does find something on this screen; without it the null
        // checks below would also pass on a screen with no sprites.
        EXPECT_TRUE(screenkit::spritesOf(r, ".png").size() > 0);
        for (const char* icon : {"_b.png", "_r.png", "_y.png", "_g.png", "_all.png"})
            EXPECT_EQ(screenkit::spriteOf(r, std::string("loser_hp_icon") + icon), nullptr);
    }
    // The type is still -1 here, which the loop has shown does not keep the screen from opening,
    // so the null result is due to the level.
    gd()->setExt3Level(3);
    EXPECT_EQ(openReady(), nullptr);
}

TEST_F(Ext3Screens, TwoTapMovesSaveTheWholeParty) {
    // The two ints are the slots tapped, and "sent" is the complete party of fifteen expected in
    // the request, in the stored game data and so after the move.
    struct Case {
        const char* name;
        int first, second;
        std::vector<int> sent;
    };
    // All three start from 101, 102 and 103 in slots 0, 1 and 14. Moving slot 1 to the empty slot
    // 5, for example, leaves 0 in slot 1 and puts 102 in slot 5, while the other heroes keep their
    // places.
    const std::vector<Case> cases = {
        {"same card twice removes", 0, 0, {0, 102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 103}},
        {"two heroes swap", 0, 14, {103, 102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 101}},
        {"hero to an empty card moves", 1, 5, {101, 0, 0, 0, 0, 102, 0, 0, 0, 0, 0, 0, 0, 0, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has saved its own party, so the starting one is put back before the
        // screen is built from it.
        heroSetUp();
        UI_Ext3Ready* r = openReady();
        ASSERT_NE(r, nullptr);
        r->clickMemberCard(r->getCard(c.first));
        EXPECT_TRUE(r->isMoveMode());
        // The picked card shows the picked icon, every other card (empty ones too) the target icon.
        for (int i = 0; i < 15; ++i) {
            // The two icons are looked up on every card without a null check: they are children of
            // the card's background at all times and are only shown or hidden.
            engine::Node* bg = r->getCard(i)->getBackground();
            EXPECT_EQ(bg->getChildByTag(UI_Ext3Ready::kTagPicked)->isVisible(), i == c.first) << i;
            EXPECT_EQ(bg->getChildByTag(UI_Ext3Ready::kTagTarget)->isVisible(), i != c.first) << i;
        }
        r->clickMemberCard(r->getCard(c.second));
        // The second tap ends move mode and raises the block at once, before the reply is waited
        // for.
        EXPECT_FALSE(r->isMoveMode());
        EXPECT_NE(block(r), nullptr);
        ASSERT_TRUE(replyOf("soulparty"));
        // The screen takes the block off in a later frame than the one in which the reply arrives,
        // so this steps on until it is gone instead of checking straight away.
        ASSERT_TRUE(stepUntil([&] { return block(r) == nullptr; }, 60));
        EXPECT_EQ(lastParty(), slots(c.sent));
        EXPECT_TRUE(shows("Soul party saved"));
        // The request alone does not prove the save; the game data must hold the same party once
        // the reply has been handled.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(gd()->getExt3Member(i), c.sent[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(Ext3Screens, SaveRepliesAndTheBlockLayer) {
    struct Case {
        const char* name;
        // Becomes partyReply. It is empty for the dropped transfer, where a handler of its own
        // answers instead.
        std::string reply;
        bool drop;
        int card0;     // the hero card 0 shows afterwards
        bool refused;  // popup 5071
    };
    // Each case swaps slots 0 and 1, so the party asked for has 102 in card 0. A 103 there can
    // only come from the server's list, and a 101 means that the stored party was shown again
    // after the failure.
    const std::vector<Case> cases = {
        {"saved in another order", R"({"returncode":1,"soulparty":[103,101]})", false, 103, false},
        // The lobby stays on tab 22; the screen shows the stored party again itself.
        {"refused -34", R"({"returncode":-34})", false, 101, true},
        {"other refusal shows the stored party again", R"({"returncode":-1})", false, 101, false},
        {"dropped transfer shows the stored party again", "", true, 101, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused case leaves its T5071 popup up, and the check at the end of the following
        // case would find it.
        closePopups();
        heroSetUp();
        partyReply = c.reply;
        if (c.drop) server.on("soulparty", [](const vqtest::GameServer::Request&) { return Reply::drop(); });
        UI_Ext3Ready* r = openReady();
        ASSERT_NE(r, nullptr);
        r->clickMemberCard(r->getCard(0));
        r->clickMemberCard(r->getCard(1));  // swap 101 and 102
        if (c.drop) {
            // A dropped transfer does not count as an answer: it waits for the player to choose
            // between sending again and giving up, and the block stays up for that time.
            ASSERT_TRUE(stepUntil([] { return HttpMgr::getInstance()->getResendWaitingCount() > 0; }));
            EXPECT_NE(block(r), nullptr);
            ASSERT_TRUE(vqtest::answerResendPopup(h, false));  // the player gives the request up
        } else {
            ASSERT_TRUE(replyOf("soulparty"));
        }
        h.frames(10);
        UI_Ext3Ready* now = screenkit::firstOf<UI_Ext3Ready>(h.runningScene());
        ASSERT_NE(now, nullptr);
        // The same screen object must still be there: the failed save refreshes the cards in place
        // and does not rebuild the tab.
        EXPECT_EQ(now, r);
        EXPECT_EQ(block(now), nullptr);
        EXPECT_EQ(now->getCard(0)->getCharacterInfo()->nSequenceID, c.card0);
        EXPECT_EQ(shows("T5071"), c.refused);
        // Puts the usual handler back, as the dropped case has replaced it.
        serverSetUp();
    }
}

TEST_F(Ext3Screens, OnlyTheSavesOwnReplyLiftsTheBlock) {
    // Long enough that the save is still out after the ten frames stepped below; with an instant
    // reply the test would have nothing to look at.
    partyDelay = std::chrono::milliseconds(600);
    UI_Ext3Ready* r = openReady();
    ASSERT_NE(r, nullptr);
    r->clickMemberCard(r->getCard(0));
    // Tapping the same card twice removes its hero, the shortest way to get a save sent.
    r->clickMemberCard(r->getCard(0));
    // Another reply's handler sets the shared success flag while the save is out.
    HttpMgr::getInstance()->setIsSuccess(true);
    h.frames(10);
    // Makes sure the save really is unanswered at this point; otherwise the block check on the
    // next line would say nothing about the flag.
    EXPECT_TRUE(HttpMgr::getInstance()->getTagReply("soulparty").pending);
    EXPECT_NE(block(r), nullptr);
    ASSERT_TRUE(replyOf("soulparty"));
    ASSERT_TRUE(stepUntil([&] { return block(r) == nullptr; }, 60));
}

TEST_F(Ext3Screens, EntryChecksInOrder) {
    struct Case {
        const char* name;
        // Stored through setDailySoul(). The cases stand on both sides of the limits: 27 passes
        // without a question, 28 and 29 can ask, 30 refuses.
        int entries;
        bool heroesFull, itemsFull, emptyParty;
        int tickets;
        const char* question;  // the popup asked first (its OK accepted), or null
        const char* refusal;   // a popup that ends it, or null
        int premium;           // "zerulstart" sent; -1: nothing sent
    };
    // Several cases meet more than one condition, to fix which check wins. With 29 entries and
    // full heroes only T5184 is asked, not T5186 after it; with 30 entries and full heroes the
    // refusal T5183 comes before any question.
    const Case cases[] = {
        {"27 entries go straight on", 27, false, false, false, 2, nullptr, nullptr, 0},
        {"28 entries ask", 28, false, false, false, 2, "T5186", nullptr, 0},
        {"full heroes and 29 ask only that", 29, true, false, false, 2, "T5184", nullptr, 0},
        {"full items ask before the entries", 29, false, true, false, 2, "T5185", nullptr, 0},
        {"30 entries end it", 30, true, false, false, 2, nullptr, "T5183", -1},
        {"no ticket asks for premium", 0, false, false, false, 0, "T5187", nullptr, 1},
        {"no member", 0, false, false, true, 2, nullptr, "T5188", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heroSetUp();
        // After heroSetUp(), which would fill the party again.
        if (c.emptyParty) gd()->initExt3Member();
        gd()->setDailySoul(c.entries);
        // A limit equal to the number of heroes held makes the inventory exactly full; 50 leaves
        // room.
        gd()->m_nHeroInvenMax = c.heroesFull ? gd()->getCreatureDataInventorySize() : 50;
        gd()->m_nExt3Ticket = c.tickets;
        // Clears the items that the full-items case put in, so the cases after it do not get its
        // question.
        gd()->initItemInvenData();
        if (c.itemsFull) {
            // The items below point to table row 1, so that row has to exist before they are
            // added.
            uikit::putRow(TableMgr::getInstance()->m_mapEquip, 1)->nID = 1;
            for (int i = 0; i < gd()->getMaxItemInvenSize(); ++i) {
                auto* item = new stInvenItemInfo();  // the inventory owns it
                item->nSequenceID = 500 + i;
                item->nTableID = 1;
                gd()->setItemInvenData(item);
            }
        }
        // A refusal will do, since the test looks at the request and not at what follows a start.
        server.on("ext3start",
                  [](const vqtest::GameServer::Request&) { return Reply::json(R"({"returncode":-1})"); });
        // The server counts over the whole test, so each case compares with the count it began
        // with.
        const size_t before = server.count("ext3start");
        UI_Ext3Ready* r = openReady();
        ASSERT_NE(r, nullptr);
        r->clickGotoExt3(nullptr);
        h.frames(2);
        if (c.question) {
            CustomPopup* popup = dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag));
            ASSERT_NE(popup, nullptr);
            EXPECT_TRUE(h.showsText(popup, c.question));
            // Nothing may be sent while the question is open; the request belongs to its OK.
            EXPECT_EQ(server.count("ext3start"), before);
            popup->getOkItem()->activate();
            popup->destroyPopup();
        }
        if (c.refusal) {
            EXPECT_TRUE(h.showsText(lobby(), c.refusal));
        }
        // Waits until no request is out, so a start sent by mistake in a refused case is counted
        // as well.
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.count("ext3start"), before + (c.premium < 0 ? 0 : 1));
        if (c.premium >= 0) {
            const std::string body = lastBody("ext3start");
            EXPECT_TRUE(bodyHas(body, "\"stageidx\": 22|\"zerulstart\": " + std::to_string(c.premium)))
                << body;
        }
        h.frames(2);
        closePopups();
    }
}

TEST_F(Ext3Screens, AddHeroPicksFillTheEmptySlots) {
    herokit::setHeroes({{101, herokit::kKnight},
                        {102, herokit::kMage},
                        {103, herokit::kArcher},
                        {104, herokit::kKnight2},
                        {105, herokit::kDragon},
                        {106, herokit::kKnight}},
                       {101});
    struct Case {
        const char* name;
        // The slot chosen for a single hero, or -1 when the picks go to the free slots from the
        // lowest up.
        int addSlot;
        std::vector<int> party;  // stored before
        std::vector<int> picks;
        std::vector<int> sent;
    };
    // In the first case slots 2 to 7 are free: 105, picked first, goes to slot 2 and 104 to slot
    // 3, while 103 stays in slot 8. In the second, 105 goes to slot 7 although slots 1 to 6 are
    // empty too.
    const std::vector<Case> cases = {
        {"slots 2 and 7 in picking order",
         -1,
         {101, 102, 0, 0, 0, 0, 0, 0, 103, 0, 0, 0, 0, 0, 0},
         {105, 104},
         {101, 102, 105, 104, 0, 0, 0, 0, 103}},
        {"one slot takes the pick", 7, {101, 0, 0, 0, 0, 0, 0, 0, 0}, {105}, {101, 0, 0, 0, 0, 0, 0, 105}},
        {"no picks send the party as it was", -1, {101}, {}, {101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gd()->initExt3Member();
        for (size_t i = 0; i < c.party.size(); ++i) gd()->setExt3Member(static_cast<int>(i), c.party[i]);
        UI_Ext3Ready* ready = openReady();
        ASSERT_NE(ready, nullptr);
        // Set before tab 23 is opened, with the ready screen already built.
        gd()->setExt3AddSlot(c.addSlot);
        lobby()->changeContentLayerWithMenuIndex(23, -1);
        h.frames(2);
        auto* add = screenkit::firstOf<UI_Ext3AddHero>(h.runningScene());
        ASSERT_NE(add, nullptr);
        InventoryMgr* grid = InventoryMgr::getInstance();
        // Heroes already in the party are not offered in the grid, so they cannot be picked twice.
        for (int member : c.party)
            if (member) {
                EXPECT_EQ(grid->getSpriteHeroCardWithSequenceID(member), nullptr) << member;
            }
        for (int pick : c.picks) {
            SpriteHeroCard* card = grid->getSpriteHeroCardWithSequenceID(pick);
            ASSERT_NE(card, nullptr) << pick;
            card->clickEnd(vqtest::EngineHarness::worldCenter(card));
        }
        add->clickOkBtn(nullptr);
        // This holds for the case without picks too: OK sends the party even when nothing has
        // changed.
        ASSERT_TRUE(replyOf("soulparty"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(lastParty(), slots(c.sent));
        h.frames(2);
        EXPECT_EQ(lobby()->getCurrTab(), 22);
        EXPECT_TRUE(shows("Soul party saved"));
        closePopups();
    }
}

TEST_F(Ext3Screens, AddHeroRefusesARepeatedKindAndPicksPastTheLimit) {
    herokit::setHeroes({{101, herokit::kKnight},
                        {102, herokit::kMage},
                        {103, herokit::kArcher},
                        {104, herokit::kKnight2},
                        {105, herokit::kDragon},
                        {106, herokit::kKnight},
                        {107, herokit::kMage}},
                       {101});
    gd()->initExt3Member();
    // One real member and eleven made-up ids take twelve of the fifteen slots, which leaves room
    // for three picks.
    gd()->setExt3Member(0, 101);
    // Twelve members: slots 1..11 hold ids the inventory does not hold.
    for (int i = 1; i < 12; ++i) gd()->m_nExt3Team[i] = 900 + i;
    lobby()->changeContentLayerWithMenuIndex(23, -1);
    h.frames(2);
    auto* add = screenkit::firstOf<UI_Ext3AddHero>(h.runningScene());
    ASSERT_NE(add, nullptr);
    InventoryMgr* grid = InventoryMgr::getInstance();
    // Returns null when the grid has no card for the id, and the caller has to check that. A tap
    // on a picked card unpicks it.
    auto tap = [&](int seq) {
        SpriteHeroCard* card = grid->getSpriteHeroCardWithSequenceID(seq);
        if (card) card->clickEnd(vqtest::EngineHarness::worldCenter(card));
        h.frames(1);
        return card;
    };
    // 106 is a knight as member 101: refused and unpicked; 107 a mage as nobody yet.
    SpriteHeroCard* knight = tap(106);
    ASSERT_NE(knight, nullptr);
    EXPECT_FALSE(knight->getToggleState());
    EXPECT_TRUE(shows("T5181"));
    closePopups();
    tap(102);
    tap(107);  // a second mage
    // The kind is compared with the heroes picked so far as well as with the party: no member is a
    // mage, but 102 has just been picked.
    EXPECT_FALSE(grid->getSpriteHeroCardWithSequenceID(107)->getToggleState());
    closePopups();
    tap(102);  // unpicked: its kind is free again
    tap(107);
    EXPECT_TRUE(grid->getSpriteHeroCardWithSequenceID(107)->getToggleState());
    tap(103);
    tap(105);
    // The picks are now 107, 103 and 105; with the twelve members they fill the party of fifteen.
    EXPECT_EQ(gd()->getToggleInvenCreatureSize(), 3);
    tap(104);  // a fourth pick past the three free slots
    EXPECT_TRUE(shows("T5088"));
    EXPECT_EQ(gd()->getToggleInvenCreatureSize(), 3);
    // The grid opened sorted by grade high to low with the grade button; the toggle turns it round.
    EXPECT_EQ(gd()->m_nHeroSortType, 4);
    EXPECT_EQ(add->getSortDirection(), 0);
    add->callbackBtnUpDown(nullptr);
    EXPECT_EQ(add->getSortDirection(), 1);
}

// Every question of the enter button sits on the lobby but belongs to the screen: back answers it
// with its Cancel and the screen stays; when the screen goes under it, it goes too. Either way a tap
// where its OK stood sends no "ext3start".
TEST_F(Ext3Screens, TheEntryQuestionsAnswerBackAndGoWithTheScreen) {
    struct Case {
        const char* question;
        int entries, tickets;
        bool heroesFull;
    };
    // Each row meets just one condition, so its question is the first and only one: a full hero
    // inventory, 28 entries, or no ticket.
    const Case cases[] = {{"T5184", 0, 2, true}, {"T5186", 28, 2, false}, {"T5187", 0, 0, false}};
    for (const bool screenGoes : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.question) + (screenGoes ? " screen goes" : " back"));
            heroSetUp();
            gd()->setDailySoul(c.entries);
            gd()->m_nExt3Ticket = c.tickets;
            gd()->m_nHeroInvenMax = c.heroesFull ? gd()->getCreatureDataInventorySize() : 50;
            UI_Ext3Ready* r = openReady();
            ASSERT_NE(r, nullptr);
            engine::Sprite* enter = screenkit::spriteOf(r, "loser_ready_btn2_01.png");
            ASSERT_NE(enter, nullptr);
            // A real tap on the button, found through its picture, so that the popup is reached
            // the way a player reaches it.
            h.tapNode(enter->getParent());
            h.frames(1);
            auto* popup = dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag));
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(h.showsText(popup, c.question));
            // Taken while the popup is still there; the tap further down needs the place after the
            // button is gone.
            const engine::Point okAt = vqtest::EngineHarness::worldCenter(popup->getOkItem());
            const size_t before = server.count("ext3start");
            if (screenGoes) {
                lobby()->changeContentLayerWithMenuIndex(14, -1);  // as a reply's switch would
            } else {
                h.backKey();
            }
            h.frames(2);
            EXPECT_TRUE(h.byType("CustomPopup").empty());
            EXPECT_EQ(lobby()->getCurrTab(), screenGoes ? 14 : 22);
            h.tap(okAt);
            // Lets any request the tap might have caused reach the server before the count is
            // compared.
            ASSERT_TRUE(settle());
            EXPECT_EQ(server.count("ext3start"), before);
            closePopups();
        }
    }
}
