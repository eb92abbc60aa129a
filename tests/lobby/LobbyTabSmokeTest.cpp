// Every tab of the lobby opened headless from a fresh logged-in lobby: the tab it lands on, and
// that no tab leaves the director paused, the switch locked or the loading overlay up. A row whose
// screen is built also names the screen's root type and background picture.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "lobby/LobbyKit.h"
#include "support/ImageFiles.h"

namespace {

// One row drives both tests below: args prepares the game state, then tab and sub go to the
// switch. Only the parameterised test reads expectedTab, rootType and background, and it looks at
// the last two only when built is true and rootType is not null. A row with null there, such as
// Empty or Blank, therefore checks just the landing tab and that the lobby is not stuck.
struct TabRow {
    const char* name;
    int tab;
    int sub;
    void (*args)(GameDataMgr* gd);  // the game-state arguments the tab's builder reads
    int expectedTab;                // where the switch lands (a fallback when the screen cannot open)
    bool built;                     // the real screen exists
    const char* rootType;           // built screens: the type name of their root node
    const char* background;         // built screens: their background picture
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside TabRow. A
// failing Shop row then prints as "tab 4 Shop" and not as a dump of the struct's bytes.
void PrintTo(const TabRow& row, std::ostream* os) { *os << "tab " << row.tab << " " << row.name; }

// The tests call row.args without a null check, so a row that needs no arguments still has to name
// a function.
void none(GameDataMgr*) {}
// Opening tab 3 resets this argument to 0, and tab 31 falls back to the main tab when it finds no
// such hero. The UnlockSlot row therefore sets it again instead of relying on the Heroes row
// before it in the sequence.
void heroArg(GameDataMgr* gd) { gd->m_nArgHeroSeq = 101; }
void stars(GameDataMgr* gd) {
    gd->m_nTotalStar = 40;
    gd->m_nStarRewardStep = 2;
}
void stage(GameDataMgr* gd) { gd->m_nSelectStage = 12; }
void enchant(GameDataMgr* gd) {
    gd->m_nArgEnchant1 = 101;
    gd->m_nArgEnchant2 = 0;
}
void rankUp(GameDataMgr* gd) {
    gd->m_RankUp.nBeforeRank = 5;
    gd->m_RankUp.nAfterRank = 3;
    gd->m_RankUp.nMyTableID = 10;
    gd->m_RankUp.nOtherTableID = 11;
    // This must not be 0: with nothing to show, the rank-up screen is not made and the switch
    // hands over to another tab, so the row would not land on 13.
    gd->m_nRankUpValue = 1;
}
void addSlot(GameDataMgr* gd) { gd->setExt3AddSlot(2); }
// An item row, one held item (sequence id 5) and hero 101 wearing the same kind in slot 1.
void equipFixture(GameDataMgr* gd) {
    // Three rows reach this fixture (Equipment, EquipUpgrade and EquipSell), so the sequence test
    // runs it three times on the same game state, putting the same table row and an item with the
    // same sequence id each time.
    TB_EQUIP* row = uikit::putRow(TableMgr::getInstance()->m_mapEquip, 1);
    row->nID = 1;
    row->nKind = 1;
    row->nGrade = 2;
    row->nATT = 30;
    auto* item = new stInvenItemInfo();  // the inventory owns it
    item->nSequenceID = 5;
    // This points at the table row put above (nID 1), and the kind and grade repeat that row's
    // values. Change them together.
    item->nTableID = 1;
    item->nKind = 1;
    item->nGrade = 2;
    gd->setItemInvenData(item);
    // The array counts from 0, so slot[0] is the slot that equipHero and upgradeHero call 1. If
    // hero 101 is not in the inventory, the row and the item still exist but nothing is worn.
    if (stInvenCharacterInfo* hero = gd->getCreatureDataInventorybySequenceID(101))
        hero->equip.slot[0] = {1, 2, 40};
}
void equipHero(GameDataMgr* gd) {
    equipFixture(gd);
    gd->m_nArgEquipHero = 101;
    gd->m_nArgEquipSlot = 1;
}
// The piece is named by its wearer and slot 1, with null as the first argument, so equipFixture
// has to fill that slot first.
void upgradeHero(GameDataMgr* gd) {
    equipFixture(gd);
    gd->setUpgradeEquipInfo(nullptr, gd->getCreatureDataInventorybySequenceID(101), 1);
}
void groupDraw(GameDataMgr* gd) {
    // Only three of the eleven entries are given; the language sets the other eight to 0.
    const int ids[11] = {101, 102, 103};
    gd->setGroupGotcha(ids, 6);
}
void itemDraw(GameDataMgr* gd) {
    TB_EQUIP* row = uikit::putRow(TableMgr::getInstance()->m_mapEquip, 1);
    row->nID = 1;
    row->nGrade = 2;
    auto* item = new stInvenItemInfo();  // the inventory owns it
    item->nSequenceID = 5;
    item->nTableID = 1;
    item->nGrade = 2;
    gd->setItemInvenData(item);
    // This is the sequence id of the item added just above (5), not its table id (1).
    gd->setItemGotchaID(5);
}
// An argument of 0 would send the switch to the main tab instead of tab 32.
void evolution(GameDataMgr* gd) { gd->m_nArgEvolution = 102; }
// A package on offer with its downloaded picture.
void packageOffer(GameDataMgr* gd) {
    const std::string name = "package_1.png";
    // A failed ASSERT returns from this helper only. The offer below is then not set up, and the
    // calling test still goes on to its switch.
    ASSERT_TRUE(vqtest::writeBytes(engine::FileUtils::getInstance()->getWritablePath() + name,
                                   vqtest::makePng(8, 8)));
    gd->setPackageImage(name, 1, true);
    gd->setPackageShopIndex(1);
    // The Shop and PackageOffer rows both open tab 4. With the offer prepared here, the expected
    // root is UI_PackageShop and not UI_Shop_2.
    gd->setViewPackageShop(true);
}

// Order matters to the sequence test, which walks the rows from top to bottom on one lobby and
// expects to end on 33, so Blank has to stay last. Two neighbouring rows must not share both tab
// and sub, because such a switch is ignored: Shop is 4 with sub 1, PackageOffer 4 with sub -1.
// Names become part of the test names, so use only letters, digits and underscores.
const TabRow kRows[] = {
    {"Main", 1, -1, none, 1, true, "Sprite", "Images/lobby_ui/lobby/main_bg.png"},
    {"Adventure", 2, -1, stars, 2, true, "Lobby_RewardBox", "Images/lobby_ui/rewardbox/wmap_btn_03"},
    {"Heroes", 3, -1, heroArg, 3, true, "UI_NewHero", "Images/lobby_ui/hero/warrior_bg.png"},
    {"Shop", 4, 1, none, 4, true, "UI_Shop_2", "Images/lobby_ui/shop/shop_bg.png"},
    {"PackageOffer", 4, -1, packageOffer, 4, true, "UI_PackageShop",
     "Images/lobby_ui/shop/package/purchase_popup.png"},
    {"Friends", 5, -1, none, 5, true, "UI_Friend", "Images/lobby_ui/friend/friend_bg.png"},
    {"StageShop", 6, -1, stage, 6, true, "UI_StageShop", "Images/lobby_ui/adv/detail/wmap_bg.png"},
    {"SelectHelper", 7, -1, stage, 7, true, "UISelectHelper", "Images/lobby_ui/helper/helper_bg.png"},
    {"Empty", 8, -1, none, 8, true, nullptr, nullptr},
    {"Enchant", 9, -1, enchant, 9, true, "UI_Enchant", "Images/lobby_ui/enchant/grow_bg.png"},
    {"MailBox", 10, 3, none, 10, true, "UI_MailBox", "Images/lobby_ui/mailbox/letter_bg_2.png"},
    {"Collection", 11, -1, none, 11, true, "UICollection", "Images/lobby_ui/collection/collac_bg.png"},
    {"Options", 12, -1, none, 12, true, "UI_Option", "Images/option/option_main_bg.png"},
    {"RankUp", 13, -1, rankUp, 13, true, "UI_RankUp", "Images/lobby_ui/rank_up/rankup_text.png"},
    {"EventMenu", 14, -1, none, 14, true, "UIBattleLobby", "Images/lobby_ui/battle/eternal_lobby_bg.png"},
    {"Ext1Rank", 15, -1, none, 15, true, "UIExt1Rank", "Images/lobby_ui/battle/rank/eternal_rank_bg.png"},
    {"Ext1Ready", 16, -1, none, 16, true, "UIExt1Ready", "Images/lobby_ui/battle/ready/eternal_ready_bg.png"},
    {"Ext1Shop", 17, -1, none, 17, true, "UI_InfStageShop", "Images/lobby_ui/battle/shop/infshop_bg.png"},
    {"Ext2Rank", 18, -1, none, 18, true, "UIExt2Rank", "Images/lobby_ui/battle/rank/eternal_rank_bg.png"},
    {"Ext2Ready", 19, -1, none, 19, true, "UIExt2Ready", "Images/lobby_ui/battle/pvp/fight_ready_bg.png"},
    {"Ext2Load", 20, -1, none, 20, true, "UIExt2Load", "Images/lobby_ui/battle/load/fight_load_slot.png"},
    {"Ext3Select", 21, -1, none, 21, true, "UI_Ext3Select", "Images/lobby_ui/battle/eternal_lobby_bg.png"},
    {"Ext3Ready", 22, -1, none, 22, true, "UI_Ext3Ready",
     "Images/lobby_ui/battle/ext3/ready/loser_ready_bg.png"},
    {"Ext3AddHero", 23, -1, addSlot, 23, true, "UI_Ext3AddHero",
     "Images/lobby_ui/battle/ext3/addhero/loser_hero_bg.png"},
    {"Quests", 24, -1, none, 24, true, "UI_Quest", "Images/lobby_ui/quest/result_bg.png"},
    {"HeroSell", 25, -1, none, 25, true, "UI_SelectionSell",
     "Images/lobby_ui/hero/select_sell/scard_bg_sale01.png"},
    {"Equipment", 26, -1, equipHero, 26, true, "UIEquipManager", "Images/lobby_ui/equip/item_bg2.png"},
    {"EquipUpgrade", 27, -1, upgradeHero, 27, true, "UIEquipUpgrade", "Images/lobby_ui/equip/item_bg3.png"},
    {"EquipSell", 28, -1, equipFixture, 28, true, "UI_ItemSell",
     "Images/lobby_ui/equip/select_sell/scard_bg_sale01.png"},
    {"GroupDraw", 29, -1, groupDraw, 29, true, "UI_GroupGotcha", "Images/play/result/resultbackimage.png"},
    {"ItemDraw", 30, -1, itemDraw, 30, true, "UIGotchaItem", "Images/lobby_ui/shop/gotchabg00.png"},
    {"UnlockSlot", 31, -1, heroArg, 31, true, "UI_UnlockSlot", "Images/lobby_ui/enchant/item_bg2.png"},
    {"Evolution", 32, -1, evolution, 32, true, "UISoulEvolution", "Images/lobby_ui/evolution/evol_bg.png"},
    {"Blank", 33, -1, none, 33, true, nullptr, nullptr},
};

// No tab may leave the lobby stuck.
// A sprite of the screen, or the screen's root itself when it is the background sprite.
bool hasBackground(const vqtest::EngineHarness& h, const char* rootType, const char* path) {
    std::vector<engine::Node*> sprites = h.byType("Sprite");
    for (engine::Node* n : h.byType(rootType)) sprites.push_back(n);
    for (engine::Node* n : sprites) {
        // A root that is not a Sprite gives null here and is passed over, so the caller can hand
        // in any root type.
        auto* s = dynamic_cast<engine::Sprite*>(n);
        // The path is matched as a substring, which is why the Adventure row can give
        // "wmap_btn_03" without an extension.
        if (s && s->getTexture() && s->getTexture()->getPath().find(path) != std::string::npos) return true;
    }
    return false;
}

// The quest tab's screen is built from the "questlist" reply.
class QuestListServed : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        // The handler has to be in place before tab 24 opens; both suites get it by sharing this
        // base.
        server.on("questlist", [](const vqtest::GameServer::Request&) {
            return lobbykit::Reply::json(vqtest::kQuestList);
        });
    }
};
// Adds a TabRow parameter to the served lobby, giving one test and a fresh lobby per row. The
// sequence suite uses the same base without a parameter, since it loops over kRows itself.
class LobbyTabSmoke : public QuestListServed, public ::testing::WithParamInterface<TabRow> {};
using LobbyTabSequence = QuestListServed;

}  // namespace

// The arguments are set before the switch because the tab's builder reads them. The frames and
// settle() come before the checks, since a screen such as the quest list exists only after its
// reply.
TEST_P(LobbyTabSmoke, OpensFromAFreshLobby) {
    const TabRow& row = GetParam();
    row.args(gd());
    lobby()->changeContentLayerWithMenuIndex(row.tab, row.sub);
    h.frames(3);
    ASSERT_TRUE(settle());
    EXPECT_EQ(lobby()->getCurrTab(), row.expectedTab);
    expectFree(lobby(), row.name);
    if (row.built && row.rootType) {
        EXPECT_FALSE(h.byType(row.rootType).empty()) << row.rootType;
        if (row.background) {
            EXPECT_TRUE(hasBackground(h, row.rootType, row.background)) << row.background;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTab, LobbyTabSmoke, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TabRow>& info) {
                             // The tab number alone would clash, as two rows open tab 4; with the
                             // name they become "4_Shop" and "4_PackageOffer". GoogleTest requires
                             // these names to be unique.
                             return std::to_string(info.param.tab) + "_" + info.param.name;
                         });

// All tabs one after the other on one lobby, then the back key.
TEST_F(LobbyTabSequence, EveryTabInOneSequenceThenTheBackKey) {
    // Game state set by one row carries over to the next. The ASSERTs end the whole test at the
    // first row that fails, because later rows would start from its broken state.
    for (const TabRow& row : kRows) {
        row.args(gd());
        lobby()->changeContentLayerWithMenuIndex(row.tab, row.sub);
        h.frames(2);
        ASSERT_TRUE(settle()) << row.name;
        // The next round calls through lobby() again, so a tab that made the lobby go away has to
        // stop the loop here.
        ASSERT_NE(lobby(), nullptr) << row.name;
        expectFree(lobby(), row.name);
    }
    EXPECT_EQ(lobby()->getCurrTab(), 33);
    // Which tab the back key leads to is left open: the checks only ask that a lobby still exists
    // and is not stuck.
    h.backKey();
    h.frames(3);
    ASSERT_TRUE(settle());
    ASSERT_NE(lobby(), nullptr);
    expectFree(lobby(), "back key");
}
