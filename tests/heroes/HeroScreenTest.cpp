// The hero screen: party edits and their exact "partyplace" bodies, the popup type by party
// place, the inventory extension, a refused party change, and the party lesson.

#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "heroes/HeroKit.h"
#include "heroes/UIHero_HeroInfo.h"
#include "heroes/UI_HeroInventory.h"
#include "heroes/UI_NewHero.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using namespace herokit;

class HeroScreen : public HeroKit {
protected:
    UI_NewHero* screen() {
        // The screen is searched for at each call, so no pointer is kept across a tab change. The
        // result is null while the hero tab is not open.
        auto found = h.byType("UI_NewHero");
        return found.empty() ? nullptr : dynamic_cast<UI_NewHero*>(found.front());
    }
    UI_NewHero* openTab() {
        lobby()->changeContentLayerWithMenuIndex(3, -1);
        h.frames(2);
        return screen();
    }
    SpriteHeroCard* slotCard(int slot) { return screen()->getHeroInfo(slot)->getCard(); }
    // The manager answers for the grid now on show, and a null result means that the grid does not
    // offer the hero.
    SpriteHeroCard* gridCard(int seq) {
        return InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(seq);
    }
    std::vector<int> slots() {
        std::vector<int> ids;
        // An empty slot gives 0, so the result can be compared directly with the five ids sent to
        // the server.
        for (int i = 0; i < 5; ++i) ids.push_back(screen()->getHeroInfo(i)->getCardSequenceID());
        return ids;
    }
    // Collects the hero popups wherever they are in the scene, while popup() looks for one tagged
    // child of the lobby. The list is a copy, so popups can be destroyed while it is walked.
    std::vector<HeroPopup*> popups() const {
        std::vector<HeroPopup*> out;
        for (engine::Node* n : h.byType("HeroPopup")) out.push_back(dynamic_cast<HeroPopup*>(n));
        return out;
    }
};

struct EditCase {
    const char* name;
    std::vector<int> party;
    int selected;  // chosen hero
    int slot;      // tapped slot, or -1 to expel the chosen hero
    const char* refusal;
    std::vector<int> sent;  // the body's five ids; empty when nothing is sent
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// A chosen member swaps with the hero in the tapped slot: 102 put on slot 0 sends 101 to slot 1.
// An outsider replaces that hero instead. Moving to an empty slot leaves a gap, so 102 moved to
// slot 3 gives {101, 0, 0, 102, 0}. Hero 104 has the family of 101 and clashes with it unless it
// takes the place of 101 itself. Without a leader nothing is sent, and no text is expected.
const EditCase kEdits[] = {
    {"SwapMemberWithLeader", {101, 102}, 102, 0, nullptr, {102, 101, 0, 0, 0}},
    {"ReplaceLeaderFromOutside", {101, 102}, 103, 0, nullptr, {103, 102, 0, 0, 0}},
    {"AddToAnEmptySlot", {101, 102}, 103, 2, nullptr, {101, 102, 103, 0, 0}},
    {"SameHeroOnItsOwnSlotSendsAgain", {101, 102}, 102, 1, nullptr, {101, 102, 0, 0, 0}},
    {"MoveAMemberToAnEmptySlot", {101, 102}, 102, 3, nullptr, {101, 0, 0, 102, 0}},
    {"FamilyClashOnAdd", {101, 102}, 104, 2, "T5210", {}},
    {"FamilyClashOnReplacingAnother", {101, 102}, 104, 1, "T5210", {}},
    {"ReplacingTheSameFamilyPasses", {101, 102}, 104, 0, nullptr, {104, 102, 0, 0, 0}},
    {"TheLeaderCannotMoveToAnEmptySlot", {101, 102}, 101, 2, "T5212", {}},
    {"ExpelLeavesTheLeaderOnly", {101, 102}, 102, -1, nullptr, {101, 0, 0, 0, 0}},
    {"NoLeaderIsNotSent", {0, 102}, 103, 2, nullptr, {}},
};

class HeroScreenEdits : public HeroScreen, public ::testing::WithParamInterface<EditCase> {};

TEST_P(HeroScreenEdits, ShowAndSend) {
    const EditCase& c = GetParam();
    // The party of the case is set before the tab opens, so the slots start from it.
    setHeroes({{101, kKnight}, {102, kMage}, {103, kArcher}, {104, kKnight2}, {105, kDragon}}, c.party);
    ASSERT_NE(openTab(), nullptr);
    // Requests are compared with the count at this point, so only what the edit itself sends is
    // tested.
    const size_t before = server.count("partyplace");
    const std::vector<int> shown = slots();
    if (c.slot < 0) {
        screen()->expelCard(c.selected);
    } else {
        // An edit takes two steps: choosing a hero starts the selection and tapping a slot ends
        // it, even if the change is then refused.
        screen()->selectedCard(c.selected);
        EXPECT_TRUE(screen()->isSelecting());
        screen()->clickParty(slotCard(c.slot));
        EXPECT_FALSE(screen()->isSelecting());
    }
    h.frames(1);
    ASSERT_TRUE(settle());
    if (c.refusal) {
        EXPECT_TRUE(shows(c.refusal));
        EXPECT_EQ(slots(), shown);
    }
    // Besides the refusals this also covers the party without a leader, which has no text but must
    // not reach the server either.
    if (c.sent.empty()) {
        EXPECT_EQ(server.count("partyplace"), before);
        return;
    }
    ASSERT_EQ(server.count("partyplace"), before + 1);
    const auto& s = c.sent;
    EXPECT_TRUE(bodyHas(lastBody("partyplace"), partyBody(s[0], s[1], s[2], s[3], s[4])))
        << lastBody("partyplace");
    EXPECT_EQ(slots(), s);
    EXPECT_EQ(javaCalls("adbrixretention", "PartyChange"), 1);
    // Both marks have to follow the party that was sent. For {104, 102, 0, 0, 0} hero 101 loses
    // its party flag and leader mark, 104 gains both, and 102 keeps only the flag.
    for (int seq : {101, 102, 103, 104}) {
        const bool in = std::find(s.begin(), s.end(), seq) != s.end();
        EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(seq)->bParty, in) << seq;
        EXPECT_EQ(gridCard(seq)->isLeaderMark(), s[0] == seq) << seq;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeroScreenEdits, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HeroScreen, AGridTapOpensThePopupOfTheHerosPartyPlace) {
    ASSERT_NE(openTab(), nullptr);
    struct {
        int seq;
        int type;
    } rows[] = {{101, ePOPUP_LEADER}, {102, ePOPUP_MEMBER}, {103, ePOPUP_NOT_IN_PARTY}};
    for (const auto& r : rows) {
        // Choosing 105 first puts a selection in progress, so the check below shows that opening a
        // popup ends it.
        screen()->selectedCard(105);
        screen()->getInventoryPanel()->clickInventory(gridCard(r.seq));
        h.frames(1);
        ASSERT_NE(popup(), nullptr) << r.seq;
        EXPECT_EQ(popup()->getPopupType(), r.type) << r.seq;
        EXPECT_FALSE(screen()->isSelecting());  // a popup ends a pending choice
        popup()->destroyHeroPopup();
        h.frames(1);
    }
    // A member's popup can remove it; the leader's only change it.
    screen()->getInventoryPanel()->clickInventory(gridCard(102));
    h.frames(1);
    EXPECT_TRUE(shows("T107"));
    h.tapNode(itemWithCaption("T107"));
    h.frames(1);
    ASSERT_TRUE(settle());
    // Removing 102 from its popup sends the same body as expelling it on the screen: the leader
    // and four zeros.
    EXPECT_TRUE(bodyHas(lastBody("partyplace"), partyBody(101, 0, 0, 0, 0)));
}

TEST_F(HeroScreen, TheExtensionAsksAtThePriceRefusesBelowAndShowsTheServersRefusal) {
    // The server refuses each extension, so the last part of the test can show that a refusal
    // changes neither the gems nor the room.
    server.on("inventoryextend",
              [](const lobbykit::GameServer::Request&) { return Reply::json(R"({"returncode":-33})"); });
    ASSERT_NE(openTab(), nullptr);
    UI_HeroInventory* panel = screen()->getInventoryPanel();
    gd()->m_nGem = kExtendPrice - 1;
    panel->clickExtendInven(nullptr);
    h.frames(1);
    EXPECT_TRUE(shows("T5193 30"));
    // This box hangs on the lobby under a fixed tag. It is destroyed first so that the next lookup
    // finds the question and not the old refusal.
    dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag))->destroyPopup();
    h.frames(1);
    gd()->m_nGem = kExtendPrice;
    panel->clickExtendInven(nullptr);
    h.frames(1);
    EXPECT_TRUE(shows("T5194 30"));
    auto* ask = dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag));
    ASSERT_NE(ask, nullptr);
    h.tapNode(ask->getOkItem());
    ASSERT_TRUE(replyOf("inventoryextend"));
    h.frames(1);
    EXPECT_TRUE(shows("T5043"));
    // The price is not taken in advance: the gems are still 30 after the refusal, and the count
    // still shows 5 of 50.
    EXPECT_EQ(gd()->m_nGem, kExtendPrice);
    EXPECT_TRUE(shows("5/50"));
}

TEST_F(HeroScreen, ARefusedPartyChangePutsTheStoredPartyBack) {
    server.on("partyplace",
              [](const lobbykit::GameServer::Request&) { return Reply::json(R"({"returncode":-1})"); });
    ASSERT_NE(openTab(), nullptr);
    screen()->selectedCard(103);
    screen()->clickParty(slotCard(0));
    // The slot shows the new hero at once, before the server has answered, which is why a refusal
    // has to undo it.
    EXPECT_EQ(slots()[0], 103);
    ASSERT_TRUE(replyOf("partyplace"));
    h.frames(2);
    // The screen goes back to the stored party, and the party flags and the leader mark are put
    // right with it.
    EXPECT_EQ(slots(), (std::vector<int>{101, 102, 0, 0, 0}));
    EXPECT_TRUE(gd()->getCreatureDataInventorybySequenceID(101)->bParty);
    EXPECT_FALSE(gd()->getCreatureDataInventorybySequenceID(103)->bParty);
    ASSERT_NE(gridCard(101), nullptr);
    EXPECT_TRUE(gridCard(101)->isLeaderMark());
}

TEST_F(HeroScreen, ThePartyLessonFromTheGridToTheMainTab) {
    // Hero 103 leads alone here, so the lesson's hero 101 is outside the party and slot 1 is free
    // for it.
    setHeroes({{101, kKnight}, {102, kMage}, {103, kArcher}}, {103});
    gd()->m_nTutorialStep = 3;
    ASSERT_NE(openTab(), nullptr);
    // Only the lesson's hero (table id 10) calls the screen.
    h.tapNode(gridCard(102));
    h.frames(1);
    // The tap may open nothing or an information popup, and both pass, since the loop has nothing
    // to check when the list is empty.
    for (HeroPopup* p : popups()) EXPECT_EQ(p->getPopupType(), ePOPUP_INFO);
    for (HeroPopup* p : popups()) p->destroyHeroPopup();
    h.frames(1);
    h.tapNode(gridCard(101));
    h.frames(1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getPopupType(), ePOPUP_NOT_IN_PARTY);
    h.tapNode(itemWithCaption("T106"));
    h.frames(1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(screen()->isSelecting());
    EXPECT_FALSE(screen()->isInputOpen());
    ASSERT_NE(screen()->getTutorialText(), nullptr);
    EXPECT_TRUE(shows("T5208"));
    screen()->clickParty(slotCard(1));  // input closed: nothing
    EXPECT_TRUE(screen()->isSelecting());

    // The tap goes to the first child of the lesson text. It opens the input that was closed while
    // the text was on show.
    h.tapNode(screen()->getTutorialText()->getChildren().front());
    h.frames(1);
    EXPECT_TRUE(screen()->isInputOpen());
    // The arrow points at the free slot beside the leader, where the lesson wants the hero.
    EXPECT_TRUE(screen()->getArrow(1)->isVisible());
    EXPECT_FALSE(screen()->getArrow(0)->isVisible());
    screen()->clickParty(slotCard(1));
    ASSERT_TRUE(settle());
    // The existing leader keeps slot 0 and the lesson's hero joins in slot 1. The step moves from
    // 3 to 4 with this change.
    EXPECT_TRUE(bodyHas(lastBody("partyplace"), partyBody(103, 101, 0, 0, 0)));
    EXPECT_EQ(gd()->m_nTutorialStep, 4);
    EXPECT_TRUE(shows("T5209"));
    EXPECT_EQ(javaCalls("adbrixfirst", "AddFirstParty"), 1);
    // The default is false, so true here means that a value was stored.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("tutorial_party_organiation", false));

    h.tapNode(screen()->getTutorialText()->getChildren().front());
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    // Checked a second time because leaving the lesson must not report the first party again.
    EXPECT_EQ(javaCalls("adbrixfirst", "AddFirstParty"), 1);
}

TEST_F(HeroScreen, LessonStepFiveGoesFromTheLeadersPopupToTheEnchantTab) {
    gd()->m_nTutorialStep = 5;
    ASSERT_NE(openTab(), nullptr);
    // The lobby's lesson text comes first and holds the tab switch until it is tapped.
    EXPECT_FALSE(lobby()->isSwitchAllowed());
    lobby()->callbackClickTutorialText(nullptr);
    EXPECT_TRUE(lobby()->isSwitchAllowed());
    // In this step a tap on a member's slot opens nothing, and only the leader in slot 0 leads on.
    screen()->clickParty(slotCard(1));
    h.frames(1);
    EXPECT_EQ(popup(), nullptr);
    screen()->clickParty(slotCard(0));
    h.frames(1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getPopupType(), ePOPUP_LEADER);
    h.tapNode(itemWithCaption("T104"));
    h.frames(2);
    EXPECT_EQ(javaCalls("adbrixfirst", "TutorialEnchant"), 1);
    EXPECT_EQ(lobby()->getCurrTab(), 9);
    // The enchant tab gets the leader as its hero, through the same field as from the hero popup
    // outside the lesson.
    EXPECT_EQ(gd()->m_nArgEnchant1, 101);
}

}  // namespace

namespace {

using lobbykit::kNotTaken;

// Hero 103 taken into slot 1 by taps: the grid card, the popup's party button, the slot.
TEST_F(HeroScreen, APartyChangeTheServerDidNotTakeShowsTheStoredPartyAndTheSaleGridLeavesItsMembersOut) {
    // Each round ends the request in another way, and the trace names that ending when a check
    // fails. The tab is opened again each time because the round before finished on the sale tab.
    for (const auto& c : kNotTaken) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openTab(), nullptr);
        // The ending has to be arranged before the slot is tapped, as that tap sends the request.
        server.endNext("partyplace", c.ending);
        h.tapNode(gridCard(103));
        h.frames(1);
        ASSERT_NE(popup(), nullptr);
        h.tapNode(itemWithCaption("T106"));
        h.frames(1);
        ASSERT_TRUE(screen()->isSelecting());
        h.tapNode(slotCard(1));
        // Before any frame: a quick server's ending is applied by the next frame.
        EXPECT_EQ(slots()[1], 103);
        h.frames(1);
        ASSERT_TRUE(finishEnding("partyplace", c.ending));
        h.frames(2);
        // The change has to be undone in three places: the slots on screen, the stored party and
        // the heroes' party flags.
        EXPECT_EQ(slots(), (std::vector<int>{101, 102, 0, 0, 0}));
        EXPECT_EQ(gd()->getPartyMemberID(0, 1), 102);
        EXPECT_TRUE(gd()->getCreatureDataInventorybySequenceID(102)->bParty);
        EXPECT_FALSE(gd()->getCreatureDataInventorybySequenceID(103)->bParty);
        EXPECT_EQ(overlay(), 0);
        // The selection-sell grid offers no party member.
        lobby()->changeContentLayerWithMenuIndex(25, -1);
        h.frames(2);
        // The lookup now answers for the sale grid. Hero 102 is back in the party and must be
        // missing, while 103 never got in and can be sold.
        EXPECT_EQ(gridCard(102), nullptr);
        EXPECT_NE(gridCard(103), nullptr);
    }
}

}  // namespace
