/*
 * Plays music and effects by numeric id. GetSndPath turns an id into a file path, which PlayBGM
 * and PlayEffect hand to the audio engine; an empty path means nothing is played. The two mute
 * flags act differently: muted music is started and paused, while a muted effect is not started at
 * all. initData loads volumes and flags from the game state.
 */
#include "core/SndMgr.h"

#include <cstring>

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/xFileIO.h"
#include "engine/AudioEngine.h"
#include "engine/Lifetime.h"

namespace {

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

}  // namespace

SndMgr* SndMgr::getInstance() {
    static SndMgr* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new SndMgr(); });
}

std::string SndMgr::GetSndPath(int id) {
    // The logo jingle has a fixed path, needs no table row and leaves m_pSndInfo as it was.
    if (id == kLogoJingle) return xFileIO::getInstance()->AddDefaultPath(kLogoJinglePath);
    const TB_SND* row = findInIntMap(TableMgr::getInstance()->m_mapSnd, id);
    if (!row) return {};
    m_pSndInfo = row;
    // strnlen bounds the read when the text fills szPath without a terminator.
    const std::string file(row->szPath, strnlen(row->szPath, sizeof row->szPath));
    return xFileIO::getInstance()->AddDefaultPath(file.c_str());
}

void SndMgr::PlayBGM(int id) {
    // The old track stops before the new id is looked up, so an unknown id ends in silence with
    // m_nCurrentBGM at 0.
    if (m_nCurrentBGM != 0) StopBGM(true);
    const std::string path = GetSndPath(id);
    if (path.empty()) return;
    audio()->playMusic(path, true);
    m_nCurrentBGM = id;
    // Starting and then pausing leaves a loaded track that setMuteBGM(false) can resume.
    if (m_bMuteBGM) audio()->pauseMusic();
}

void SndMgr::StopBGM(bool releaseData) {
    audio()->stopMusic(releaseData);
    m_nCurrentBGM = 0;
}

void SndMgr::PauseBGM() { audio()->pauseMusic(); }

void SndMgr::resumeBGM() { audio()->resumeMusic(); }

void SndMgr::PlayEffect(int id) {
    if (m_bMuteEffect) return;
    const std::string path = GetSndPath(id);
    if (path.empty()) return;
    audio()->playEffect(path, false);
}

void SndMgr::PauseEffect() { audio()->pauseAllEffects(); }

void SndMgr::resumeEffect() { audio()->resumeAllEffects(); }

void SndMgr::setVolumeBGM(float volume) { audio()->setMusicVolume(volume); }

void SndMgr::setVolumeEffect(float volume) { audio()->setEffectsVolume(volume); }

float SndMgr::getVolumeBGM() const { return audio()->getMusicVolume(); }

float SndMgr::getVolumeEffect() const { return audio()->getEffectsVolume(); }

void SndMgr::setMuteBGM(bool mute) {
    m_bMuteBGM = mute;
    if (mute)
        audio()->pauseMusic();
    else
        audio()->resumeMusic();
}

void SndMgr::initData() {
    GameDataMgr* game = GameDataMgr::getInstance();
    m_nCurrentBGM = 0;
    setVolumeBGM(game->getSoundVolume(2));
    setVolumeEffect(game->getSoundVolume(3));
    // The flags are just stored here and take effect at the next PlayBGM or PlayEffect.
    m_bMuteBGM = game->getSoundOption(0);
    m_bMuteEffect = game->getSoundOption(1);
}
