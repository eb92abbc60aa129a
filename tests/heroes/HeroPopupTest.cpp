// The hero popup: which growth buttons show, each button's refusal or navigation, the rebirth
// confirmations, the locked slot, the unlock effect on reopening, and closing from its buttons.

#include <functional>

#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "heroes/HeroKit.h"
#include "ui/widgets/CustomPopup.h"

namespace {

using namespace herokit;

// The party callback's view of the popup.
struct PartyRecorder : engine::Ref {
    int calls = 0;
    int tag = 0;
    int seq = 0;
    void onParty(engine::Ref* sender) {
        // The values are copied during the call because the popup closes after it. A tag or seq of
        // -1 means that the sender was no hero popup or that it had no hero.
        auto* p = dynamic_cast<HeroPopup*>(sender);
        ++calls;
        tag = p ? p->getTag() : -1;
        seq = p && p->getHero() ? p->getHero()->nSequenceID : -1;
    }
};

class HeroPopupKit : public HeroKit {
protected:
    stInvenCharacterInfo* hero(int seq) const { return gd()->getCreatureDataInventorybySequenceID(seq); }
    // Returns what Create_Popup gave, which may be null, so callers assert on it before use. The
    // frame lets the new popup settle in the scene before it is searched or tapped.
    HeroPopup* open(int seq, int type, engine::Ref* target = nullptr, engine::SEL_MenuHandler sel = nullptr) {
        HeroPopup* p = HeroPopup::Create_Popup(lobby(), hero(seq), target, sel, type);
        h.frames(1);
        return p;
    }
    void press(const std::string& caption) {
        engine::MenuItem* item = itemWithCaption(caption);
        // A failed assertion here leaves only press(), and the calling test goes on, so callers
        // still check the result of the press.
        ASSERT_NE(item, nullptr) << caption;
        h.tapNode(item);
        h.frames(2);
    }
    CustomPopup* messageBox(engine::Node* on) const {
        return on ? dynamic_cast<CustomPopup*>(on->getChildByTag(CustomPopup::kTag)) : nullptr;
    }
};

struct ButtonCase {
    const char* name;
    int grade, enchant, level;
    bool party, inUse;
    int gold, type, step;
    const char* button;   // caption of the pressed button
    const char* refusal;  // expected text, or null for a navigation
    int tab;              // expected tab after a navigation (-1: nothing happens)
    int mode;             // expected enchant mode for tab 9
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

// Limits are tested from both sides: level 29 refuses the special enchant and level 30 passes, and
// gold of 999 refuses a rebirth while 1000 asks. Where two conditions fail, the row fixes which
// text wins: level 20 with enchant 2 gives the level text T5021, and only at level 30 does the
// enchant text T5022 appear. Rebirth at the price also counts as a refusal row, because it shows a
// box and stays on the tab.
const ButtonCase kButtons[] = {
    {"EnchantAtFiveRefused", 5, 5, 30, false, false, 5000, 5, 0, "T104", "T5020", -1, 0},
    {"EnchantOpensTab9", 3, 3, 10, false, false, 5000, 2, 0, "T104", nullptr, 9, 0},
    {"EnchantIgnoredInLessonStep3", 3, 3, 10, false, false, 5000, 2, 3, "T104", nullptr, -1, 0},
    {"SpecialAtTenRefused", 6, 10, 30, false, false, 5000, 5, 0, "T100", "T5019", -1, 0},
    {"SpecialAtLevel29Refused", 6, 5, 29, false, false, 5000, 5, 0, "T100", "T5018", -1, 0},
    {"SpecialOpensTab9Mode2", 6, 7, 30, false, false, 5000, 3, 0, "T100", nullptr, 9, 2},
    {"UpgradeChecksLevelFirst", 3, 2, 20, false, false, 5000, 5, 0, "T101", "T5021", -1, 0},
    {"UpgradeLowEnchantRefused", 3, 2, 30, false, false, 5000, 5, 0, "T101", "T5022", -1, 0},
    {"UpgradeOfAPartyMemberRefused", 5, 5, 30, true, false, 5000, 4, 0, "T101", "T5024", -1, 0},
    {"UpgradeOfAnInUseHeroRefused", 5, 5, 30, false, true, 5000, 5, 0, "T101", "T5025", -1, 0},
    {"UpgradeOpensTab9Mode1", 5, 5, 30, false, false, 5000, 5, 0, "T101", nullptr, 9, 1},
    {"UpgradeIgnoredInLessonStep5", 5, 5, 30, false, false, 5000, 5, 5, "T101", nullptr, -1, 0},
    {"RebirthOfAPartyMemberRefused", 6, 5, 30, true, false, 5000, 4, 0, "T103", "T5012", -1, 0},
    {"RebirthOfAnInUseHeroRefused", 6, 5, 30, false, true, 5000, 5, 0, "T103", "T5013", -1, 0},
    {"RebirthBelowThePriceRefused", 6, 5, 30, false, false, kRebirthPrice - 1, 5, 0, "T103", "T5014 1000", -1,
     0},
    {"RebirthAtThePriceAsks", 6, 5, 30, false, false, kRebirthPrice, 5, 0, "T103", "T5015 1000", -1, 0},
    {"EvolutionOfAPartyMemberRefused", 3, 0, 5, true, false, 5000, 3, 0, "T102", "T5028", -1, 0},
    {"EvolutionOfAnInUseHeroRefused", 3, 0, 5, false, true, 5000, 2, 0, "T102", "T5025", -1, 0},
    {"EvolutionOpensTab32", 3, 0, 5, false, false, 5000, 2, 0, "T102", nullptr, 32, 0},
};

class HeroPopupButtons : public HeroPopupKit, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(HeroPopupButtons, RefuseOrNavigate) {
    const ButtonCase& c = GetParam();
    // Hero 106 is the one under test and takes slot 1 from 102 when the case wants a party member.
    // The party is written straight into the game data, so the shared family of 101 and 106 does
    // not stop it.
    setHeroes({{101, kKnight}, {102, kMage}, {106, kKnight, c.level, c.enchant, c.grade}},
              {101, c.party ? 106 : 102});
    // HeroSpec has no field for this flag, so it is set on the record after setHeroes() has
    // created it.
    hero(106)->bUse = c.inUse;
    gd()->m_nGold = c.gold;
    gd()->m_nTutorialStep = c.step;
    // Starting from tab 1 makes a navigation visible, as the expected targets are 9 and 32.
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    h.frames(2);
    const int before = lobby()->getCurrTab();
    HeroPopup* p = open(106, c.type);
    ASSERT_NE(p, nullptr);
    // A navigation closes the popup during press(). The extra reference keeps p valid until the
    // release at the end, while popup() still reports whether it is on the lobby.
    p->retain();
    press(c.button);
    if (c.refusal) {
        EXPECT_TRUE(shows(c.refusal)) << c.refusal;
        EXPECT_NE(messageBox(p), nullptr);
        EXPECT_NE(popup(), nullptr);
        EXPECT_EQ(lobby()->getCurrTab(), before);
    } else if (c.tab < 0) {
        // A press ignored in a lesson step leaves no trace: the popup stays, no box opens and the
        // tab is the same.
        EXPECT_NE(popup(), nullptr);
        EXPECT_EQ(messageBox(p), nullptr);
        EXPECT_EQ(lobby()->getCurrTab(), before);
    } else {
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(lobby()->getCurrTab(), c.tab);
        if (c.tab == 9) {
            // The enchant tab receives its hero and mode through the game data: mode 0 for the
            // plain enchant, 1 for the upgrade and 2 for the special one.
            EXPECT_EQ(gd()->m_nArgEnchant1, 106);
            EXPECT_EQ(gd()->m_nArgEnchant2, c.mode);
        }
        if (c.tab == 32) {
            EXPECT_EQ(gd()->m_nArgEvolution, 106);
        }
    }
    p->release();
}

INSTANTIATE_TEST_SUITE_P(Table, HeroPopupButtons, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.name);
                         });

using HeroPopupUse = HeroPopupKit;

TEST_F(HeroPopupUse, GrowthButtonsFollowGradeEnchantAndLevel) {
    // The left button changes at enchant 5 and the middle one also needs level 30. So 6/5/30 shows
    // T100 and T103, enchant 4 brings back T104 and T101, and level 29 keeps T100 but turns the
    // middle one back to T101.
    struct Row {
        int grade, enchant, level;
        const char* left;
        const char* middle;
    } rows[] = {{6, 5, 30, "T100", "T103"}, {6, 4, 30, "T104", "T101"}, {6, 5, 29, "T100", "T101"}};
    for (const Row& r : rows) {
        setHeroes({{101, kKnight}, {106, kKnight, r.level, r.enchant, r.grade}}, {101});
        HeroPopup* p = open(106, ePOPUP_HERO_TAB);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(shows(r.left)) << r.grade << " " << r.enchant << " " << r.level;
        EXPECT_TRUE(shows(r.middle)) << r.grade << " " << r.enchant << " " << r.level;
        // The old popup has to go first, or shows() could find its captions in the next round.
        p->destroyHeroPopup();
        h.frames(1);
    }
    // Information only: OK and nothing to grow; a record that is not shown gives no popup.
    HeroPopup* info = open(101, ePOPUP_INFO);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(shows("T104"));
    EXPECT_TRUE(shows("OK"));
    // The fixture has no creature row 999. Creation returns null for it, as it does without a
    // parent to attach to.
    stInvenCharacterInfo unknown;
    unknown.nTableID = 999;
    EXPECT_EQ(HeroPopup::Create_Popup(lobby(), &unknown, nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(HeroPopup::Create_Popup(nullptr, hero(101), nullptr, nullptr, 1), nullptr);
}

TEST_F(HeroPopupUse, RebirthAsksTwiceThenSendsAndKeepsTheNewHero) {
    // The reply names table id 10, so the dragon that is given up comes back as a knight with the
    // new sequence id 900.
    server.on("rebirth", [](const lobbykit::GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"rebirth":{"id":900,"tableid":10,"level":1}})");
    });
    setHeroes({{101, kKnight}, {106, kDragon, 30, 5, 6}}, {101});
    // Gold equal to the price is the smallest amount that is accepted.
    gd()->m_nGold = kRebirthPrice;
    HeroPopup* p = open(106, ePOPUP_HERO_TAB);
    ASSERT_NE(p, nullptr);
    press("T103");
    CustomPopup* first = messageBox(p);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shows("T5015 1000"));
    h.tapNode(first->getOkItem());
    h.frames(2);
    // The second question replaces the first under the same tag, so it has to be looked up again
    // after the tap.
    CustomPopup* second = messageBox(p);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(shows("T5016"));
    EXPECT_EQ(server.count("rebirth"), 0u);
    h.tapNode(second->getOkItem());
    h.frames(2);
    EXPECT_EQ(popup(), nullptr);
    ASSERT_TRUE(replyOf("rebirth"));
    EXPECT_TRUE(bodyHas(lastBody("rebirth"), "\"maincard\": 106"));
    EXPECT_EQ(javaCalls("adbrixretention", "RebirthHero"), 1);
    // The new hero is found in the inventory by the id from the reply, without a reload by the
    // test.
    ASSERT_NE(hero(900), nullptr);
    EXPECT_EQ(hero(900)->nTableID, kKnight);
}

TEST_F(HeroPopupUse, TheLockedSlotAsksThenOpensTheUnlockTabForTheHero) {
    HeroPopup* p = open(103, ePOPUP_HERO_TAB);
    ASSERT_NE(p, nullptr);
    // The fixture leaves the third slot of each hero locked, so hero 103 needs no further set-up
    // here.
    p->clickOnEquipLockSlot(nullptr);
    h.frames(1);
    CustomPopup* ask = messageBox(p);
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(shows("T5033"));
    h.tapNode(ask->getOkItem());
    h.frames(2);
    // The unlock tab learns which hero to work on from this field, so it must be set by the time
    // tab 31 opens.
    EXPECT_EQ(gd()->m_nArgHeroSeq, 103);
    EXPECT_EQ(lobby()->getCurrTab(), 31);
    EXPECT_EQ(popup(), nullptr);
}

// Counts only the sprites with this picture whose grandparent is the hero popup, so the same
// picture elsewhere in the scene does not matter. The parents are tested one by one because a
// sprite may have none.
int coversOnPopup(const vqtest::EngineHarness& h) {
    int n = 0;
    for (engine::Node* node : h.byType("Sprite")) {
        auto* s = dynamic_cast<engine::Sprite*>(node);
        if (s && s->getTexture() &&
            s->getTexture()->getPath().find("item_slot01_02.png") != std::string::npos && s->getParent() &&
            s->getParent()->getParent() && s->getParent()->getParent()->getTag() == HeroPopup::kTag)
            ++n;
    }
    return n;
}

TEST_F(HeroPopupUse, TheHeroTabReopensTheUnlockedHeroWithTheEffectOnce) {
    hero(103)->equip.slot[2].nTableID = 0;  // just unlocked, empty
    // The flag and the hero id together make the hero tab reopen the popup with the effect. The
    // tab uses both up, so they are false and 0 afterwards.
    gd()->setAccesoryFx(true);
    gd()->m_nArgHeroSeq = 103;
    lobby()->changeContentLayerWithMenuIndex(3, -1);
    h.frames(2);
    HeroPopup* p = popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getHeroSequence(), 103);
    EXPECT_EQ(p->getPopupType(), ePOPUP_HERO_TAB);
    EXPECT_FALSE(gd()->getAccesoryFx());
    EXPECT_EQ(gd()->m_nArgHeroSeq, 0);
    EXPECT_EQ(coversOnPopup(h), 1);
    // The cover is temporary and is gone once the clock has moved on by 1.5.
    h.advance(1.5f);
    EXPECT_EQ(coversOnPopup(h), 0);
    p->destroyHeroPopup();
    h.frames(1);
    // The flag was cleared by the first opening, so the same hero now opens without the effect.
    open(103, ePOPUP_HERO_TAB);
    EXPECT_EQ(coversOnPopup(h), 0);
}

TEST_F(HeroPopupUse, APartyButtonCallsBackWithItsTagAndClosesAndOkCloses) {
    // One recorder serves both popups of this test and is released at the end, so its count
    // carries over from the first to the second.
    auto* rec = new PartyRecorder();
    HeroPopup* p = open(102, ePOPUP_MEMBER, rec, menu_selector(PartyRecorder::onParty));
    ASSERT_NE(p, nullptr);
    // The popup is modal: the lobby under it takes no touch.
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    press("T107");
    EXPECT_EQ(rec->calls, 1);
    EXPECT_EQ(rec->tag, 2);
    EXPECT_EQ(rec->seq, 102);
    EXPECT_EQ(popup(), nullptr);

    open(103, ePOPUP_HERO_TAB);
    ASSERT_NE(popup(), nullptr);
    press("OK");
    EXPECT_EQ(popup(), nullptr);

    // In lesson step 5 the party buttons take no press.
    gd()->m_nTutorialStep = 5;
    open(101, ePOPUP_LEADER, rec, menu_selector(PartyRecorder::onParty));
    press("T108");
    // The count is still the 1 from the first popup, so the lesson step stopped the callback as
    // well as the closing.
    EXPECT_EQ(rec->calls, 1);
    EXPECT_NE(popup(), nullptr);
    rec->release();
}

}  // namespace
