// The game state core and its stored settings, and the file path helper.

#include <gtest/gtest.h>

#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/xFileIO.h"
#include "engine/UserDefault.h"
#include "support/EngineHarness.h"

namespace {

// Stands in for the battle layer so that the game state can be asked for its board without a real
// battle. It counts the requests, which lets a test tell a null answer given without asking the
// layer from one the layer gave.
class FakeBattleLayer : public IBattleLayer {
public:
    // The address is the object's own, cast to the board type. It is only compared, never
    // followed, so no board has to exist.
    ViewBattleboard* board = reinterpret_cast<ViewBattleboard*>(this);
    int asked = 0;
    ViewBattleboard* getRefBattleBoard() override {
        ++asked;
        return board;
    }
};

}  // namespace

TEST(GameState, CodedTextStore) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    EXPECT_EQ(game, GameDataMgr::getInstance());
    EXPECT_EQ(game->getEncodedTableData("tb_a.tbl"), nullptr);
    game->setEncodedTableData("tb_a.tbl", "first");
    // A second text under a stored name is ignored. The first one stays until the whole store is
    // emptied.
    game->setEncodedTableData("tb_a.tbl", "second");
    EXPECT_STREQ(game->getEncodedTableData("tb_a.tbl"), "first");
    game->initEncodedTableData();
    EXPECT_EQ(game->getEncodedTableData("tb_a.tbl"), nullptr);
    game->initEncodedTableData();  // already empty
    EXPECT_TRUE(game->m_mapEncodedTable.empty());
}

TEST(GameState, StartValuesAndRanges) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    EXPECT_EQ(game->m_strServerTime, "0000-00-00 00:00:00");
    EXPECT_EQ(game->getStageIndex(), 1);
    EXPECT_EQ(game->m_nArgQuestTab, 1);
    // Kinds 0 and 4 are the two ends of the valid range.
    for (int kind : {0, 4}) {
        game->setSoulStone(kind, 12);
        EXPECT_EQ(game->getSoulStone(kind), 12);
    }
    // A write outside 0 to 4 must be dropped, not clamped to the nearest kind. The loop below
    // would find the 99 in slot 4 or slot 0 if it were.
    game->setSoulStone(5, 99);
    game->setSoulStone(-1, 99);
    EXPECT_EQ(game->getSoulStone(5), 0);
    EXPECT_EQ(game->getSoulStone(7), 0);
    EXPECT_EQ(game->getSoulStone(-1), 0);
    for (int kind = 0; kind < 5; ++kind) EXPECT_NE(game->m_nSoulStone[kind], 99);
    game->setServerMessage(nullptr);
    EXPECT_EQ(game->m_strServerMessage, "");
}

TEST(GameState, BattleboardFollowsTheLayerAndTheMode) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    EXPECT_EQ(game->getRefViewBattleboard(), nullptr);
    FakeBattleLayer layer;
    game->setRefGamemainLayer(&layer);
    for (int mode : {0, 1, 2}) {
        game->m_nGameMode = mode;
        EXPECT_EQ(game->getRefViewBattleboard(), layer.board) << mode;
    }
    // Mode 3 answers null without asking the layer, which is why the count stays at the three
    // requests of modes 0, 1 and 2.
    game->m_nGameMode = 3;
    EXPECT_EQ(game->getRefViewBattleboard(), nullptr);
    EXPECT_EQ(layer.asked, 3);
    // Back in mode 0, which did give the board above, a null layer alone must be enough for a null
    // answer.
    game->setRefGamemainLayer(nullptr);
    game->m_nGameMode = 0;
    EXPECT_EQ(game->getRefViewBattleboard(), nullptr);
}

TEST(GameState, FirstRunSettings) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(game->getGameSetupData(i)) << i;
    EXPECT_FALSE(game->getGameSetupData(8));
    EXPECT_FALSE(game->getGameSetupData(-1));
    // Sound settings share one index range: 0 and 1 are the mute flags of music and effects, 2 and
    // 3 their volumes.
    EXPECT_FALSE(game->getSoundOption(0));
    EXPECT_FALSE(game->getSoundOption(1));
    EXPECT_FLOAT_EQ(game->getSoundVolume(2), 1.f);
    EXPECT_FLOAT_EQ(game->getSoundVolume(3), 1.f);
    EXPECT_FALSE(game->m_bBlockMessage);
    EXPECT_FALSE(game->m_bNonePuzzleActive);
}

TEST(GameState, StoredSettingsAreReadWithTheirSwappedKeys) {
    vqtest::EngineHarness h;
    // The store is filled before this test first asks for the game state, so settings that are
    // loaded on its creation already see these values.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Mute flags are booleans under the "_volume" keys, volumes floats under the "_mute" keys.
    store->setBoolForKey("bgm_volume", true);
    store->setBoolForKey("effect_volume", false);
    store->setFloatForKey("bgm_mute", 0.25f);
    store->setFloatForKey("effect_mute", 0.75f);
    store->setBoolForKey("questalarm", false);
    store->setBoolForKey("iskakaoblockmessage", true);
    store->setBoolForKey("nonepuzzleactivemode", true);
    GameDataMgr* game = GameDataMgr::getInstance();
    EXPECT_TRUE(game->getSoundOption(0));
    EXPECT_FALSE(game->getSoundOption(1));
    EXPECT_FLOAT_EQ(game->getSoundVolume(2), 0.25f);
    EXPECT_FLOAT_EQ(game->getSoundVolume(3), 0.75f);
    EXPECT_FALSE(game->getGameSetupData(7));
    EXPECT_TRUE(game->getGameSetupData(6));
    EXPECT_TRUE(game->m_bBlockMessage);
    EXPECT_TRUE(game->m_bNonePuzzleActive);
}

TEST(GameState, SettersWriteTheStore) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    engine::UserDefault* store = engine::UserDefault::getInstance();

    // What an ignored index must leave alone: the eight flags, both volumes and their stored keys.
    const auto settings = [&] {
        // Each entry joins the value in memory, whether the key exists and what is stored. A flag
        // that is on with no key reads "100", so even a write of an unchanged value shows up as a
        // difference.
        std::vector<std::string> out;
        for (int i = 0; i < 8; ++i) {
            const char* key = g_szGameSetUp[i];
            out.push_back(std::to_string(game->getGameSetupData(i)) + std::to_string(store->hasKey(key)) +
                          std::to_string(store->getBoolForKey(key, false)));
        }
        for (int i = 2; i < 4; ++i) {
            const char* key = g_szSoundSetUp[i];
            // The fallback of -1 is no volume used here, so a missing key can't be mistaken for a
            // stored one.
            out.push_back(std::to_string(game->getSoundVolume(i)) + std::to_string(store->hasKey(key)) +
                          std::to_string(store->getFloatForKey(key, -1.f)));
        }
        return out;
    };

    game->setGameSetupData(2, false);
    // The fallback is the opposite of the expected value. A false answer can therefore only come
    // from the store, and the other flag checks below work the same way.
    EXPECT_FALSE(store->getBoolForKey("show_battleemoticon", true));
    game->setGameSetupData(7, true);
    game->setSoundVolume(2, 0.3f);
    game->setSoundVolume(3, 0.4f);
    const std::vector<std::string> before = settings();
    // Index 8 is one past the last flag. It must change neither memory nor store.
    game->setGameSetupData(8, false);
    EXPECT_EQ(settings(), before);

    // Messenger messages stay on while blocked.
    game->setblockMessage(true);
    EXPECT_TRUE(store->getBoolForKey("iskakaoblockmessage", false));
    // While the block is on, switching flag 5 off leaves it on and stores true. The same call
    // after the block is lifted takes effect.
    game->setGameSetupData(5, false);
    EXPECT_TRUE(game->getGameSetupData(5));
    EXPECT_TRUE(store->getBoolForKey("kakaomessage", false));
    game->setblockMessage(false);
    game->setGameSetupData(5, false);
    EXPECT_FALSE(store->getBoolForKey("kakaomessage", true));

    game->setSoundOption(0, true);
    game->setSoundOption(1, true);
    EXPECT_TRUE(store->getBoolForKey("bgm_volume", false));
    EXPECT_TRUE(store->getBoolForKey("effect_volume", false));
    // Index 2 belongs to a volume, so the mute setter ignores it and the mute getter answers
    // false.
    game->setSoundOption(2, true);
    EXPECT_FALSE(game->getSoundOption(2));

    // A volume is stored only when its first decimal changes.
    game->setSoundVolume(2, 0.5f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("bgm_mute", -1.f), 0.5f);
    // From 0.5 to 0.55 the first decimal stays 5, so memory moves on while the store keeps 0.5.
    // The next step to 0.61 changes it to 6, and the full 0.61 is written, not a rounded 0.6.
    game->setSoundVolume(2, 0.55f);
    EXPECT_FLOAT_EQ(game->getSoundVolume(2), 0.55f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("bgm_mute", -1.f), 0.5f);
    game->setSoundVolume(2, 0.61f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("bgm_mute", -1.f), 0.61f);
    game->setSoundVolume(3, 0.2f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("effect_mute", -1.f), 0.2f);
    const std::vector<std::string> volumes = settings();
    // Index 4 is past the last volume: the write is dropped and the read gives 0.
    game->setSoundVolume(4, 0.9f);
    EXPECT_FLOAT_EQ(game->getSoundVolume(4), 0.f);
    EXPECT_EQ(settings(), volumes);

    game->setNonePuzzleModeActive(true);
    EXPECT_TRUE(store->getBoolForKey("nonepuzzleactivemode", false));
}

TEST(FilePath, AddDefaultPath) {
    xFileIO* io = xFileIO::getInstance();
    EXPECT_EQ(io, xFileIO::getInstance());
    // With no default path set yet, a relative name comes back unchanged. These checks must run
    // before the buffer is filled below.
    EXPECT_EQ(io->AddDefaultPath("sound/vexlo_7_4_cut_q5.ogg"), "sound/vexlo_7_4_cut_q5.ogg");
    EXPECT_EQ(io->AddDefaultPath(nullptr), "");
    // Table texts used as file names pass the checked path helper.
    EXPECT_EQ(io->AddDefaultPath("../secret.ogg"), "");
    EXPECT_EQ(io->AddDefaultPath("/etc/passwd"), "");
    // Only the folder of the default path is used: "base.ogg" is cut off and the given name put
    // after "sound/".
    std::snprintf(io->m_szDefaultPath, sizeof io->m_szDefaultPath, "%s", "sound/base.ogg");
    EXPECT_EQ(io->AddDefaultPath("fx_20.ogg"), "sound/fx_20.ogg");
}
