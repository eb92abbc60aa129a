// Music and effects by sound id: replacing, restarting and muting music, muted effects, the fixed
// jingle and ids without a path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/AudioEngine.h"
#include "support/EngineHarness.h"

using engine::AudioEngine;

namespace {

void putSound(int id, const char* path) {
    auto* row = new TB_SND();
    row->nID = id;
    snprintf(row->szPath, sizeof row->szPath, "%s", path);
    TableMgr::getInstance()->m_mapSnd[id] = row;
}

void putSounds() {
    putSound(1, "sound/bgm_1.ogg");
    putSound(2, "sound/bgm_2.ogg");
    putSound(20, "sound/fx_20.ogg");
}

// The calls recorded since the last clear, as "what path" texts.
std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const auto& c : AudioEngine::getInstance()->calls())
        out.push_back(c.what + (c.path.empty() ? "" : " " + c.path) + (c.loop ? " loop" : ""));
    AudioEngine::getInstance()->clearCalls();
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(SndMgr, MusicReplacesRestartsAndHonoursTheMute) {
    vqtest::EngineHarness h;  // settings in a scratch folder
    putSounds();
    SndMgr* snd = SndMgr::getInstance();
    snd->initData();
    calls();
    snd->PlayBGM(1);
    EXPECT_EQ(calls(), V({"playMusic sound/bgm_1.ogg loop"}));
    snd->PlayBGM(2);
    EXPECT_EQ(calls(), V({"stopMusic sound/bgm_1.ogg", "playMusic sound/bgm_2.ogg loop"}));
    snd->PlayBGM(2);  // the same music starts again from the beginning
    EXPECT_EQ(calls(), V({"stopMusic sound/bgm_2.ogg", "playMusic sound/bgm_2.ogg loop"}));
    EXPECT_EQ(snd->getCurrentBGM(), 2);

    snd->setMuteBGM(true);
    snd->PlayBGM(1);
    EXPECT_EQ(calls(), V({"pauseMusic sound/bgm_2.ogg", "stopMusic sound/bgm_2.ogg",
                          "playMusic sound/bgm_1.ogg loop", "pauseMusic sound/bgm_1.ogg"}));
    snd->setMuteBGM(false);
    EXPECT_EQ(calls(), V({"resumeMusic sound/bgm_1.ogg"}));

    snd->PlayBGM(42);  // no such row: the music playing still stops
    EXPECT_EQ(calls(), V({"stopMusic sound/bgm_1.ogg"}));
    EXPECT_EQ(snd->getCurrentBGM(), 0);
    snd->PlayBGM(43);  // nothing is playing: nothing to stop
    EXPECT_TRUE(calls().empty());
}

TEST(SndMgr, EffectsAndTheFixedJingle) {
    vqtest::EngineHarness h;  // settings in a scratch folder
    SndMgr* snd = SndMgr::getInstance();
    // Before the tables: only the jingle has a path.
    EXPECT_EQ(snd->GetSndPath(20), "");
    EXPECT_EQ(snd->GetSndPath(100), "sound/vexlo_7_4_cut_q5.ogg");
    snd->PlayEffect(100);
    EXPECT_EQ(calls(), V({"playEffect sound/vexlo_7_4_cut_q5.ogg"}));

    putSounds();
    putSound(100, "sound/other.ogg");  // a row 100 does not change the jingle
    snd->PlayEffect(100);
    EXPECT_EQ(calls(), V({"playEffect sound/vexlo_7_4_cut_q5.ogg"}));
    snd->setMuteEffect(true);
    snd->PlayEffect(20);
    EXPECT_TRUE(calls().empty());
    snd->setMuteEffect(false);  // nothing is replayed
    EXPECT_TRUE(calls().empty());
    snd->PlayEffect(20);
    snd->PlayEffect(0);
    snd->PlayEffect(99);
    EXPECT_EQ(calls(), V({"playEffect sound/fx_20.ogg"}));
}

TEST(SndMgr, InitDataAppliesTheSavedOptions) {
    vqtest::EngineHarness h;  // settings in a scratch folder
    GameDataMgr* game = GameDataMgr::getInstance();
    game->m_bMuteBGM = true;
    game->m_bMuteEffect = true;
    game->m_fVolumeBGM = 0.3f;
    game->m_fVolumeEffect = 0.6f;
    SndMgr* snd = SndMgr::getInstance();
    snd->initData();
    EXPECT_TRUE(snd->getMuteBGM());
    EXPECT_TRUE(snd->getMuteEffect());
    EXPECT_FLOAT_EQ(snd->getVolumeBGM(), 0.3f);
    EXPECT_FLOAT_EQ(snd->getVolumeEffect(), 0.6f);
    EXPECT_EQ(snd->getCurrentBGM(), 0);
}
