// Options and stored settings of the game state. The constructor reads them once; each setter
// writes the new value back at once (volumes only when they change in their first decimal).

#include "core/GameDataMgr.h"
#include "engine/UserDefault.h"

// Keeps the game's switches, mute flags and volumes in members and mirrors them in the engine's
// key-value store. readStoredSettings fills the members, the getters answer from the members
// alone, and the setters update both sides. Callers pass positions in the two key tables, so key
// order matters: slot i here belongs to m_bGameSetup[i]. An index that a function doesn't handle
// is ignored by a setter and reads as false or 0.
const char* const g_szGameSetUp[8] = {
    "show_fxeffect",        "alarm_battlefinish", "show_battleemoticon", "inform_battleskill",
    "show_battleskillname", "kakaomessage",       "gameelementdiagram",  "questalarm",
};

// Slots 0 and 1 are stored as bools for the mute flags, 2 and 3 as floats for the volumes,
// whatever the key text says. Reader and setters must agree on this.
const char* const g_szSoundSetUp[4] = {"bgm_volume", "effect_volume", "bgm_mute", "effect_mute"};

namespace {
constexpr const char* kBlockMessageKey = "iskakaoblockmessage";
constexpr const char* kNonePuzzleKey = "nonepuzzleactivemode";
}  // namespace

// Each member is passed as its own default, so a missing key leaves it unchanged; the members need
// their initial values before this runs.
void GameDataMgr::readStoredSettings() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (int i = 0; i < 8; ++i) m_bGameSetup[i] = store->getBoolForKey(g_szGameSetUp[i], m_bGameSetup[i]);
    m_bMuteBGM = store->getBoolForKey(g_szSoundSetUp[0], m_bMuteBGM);
    m_bMuteEffect = store->getBoolForKey(g_szSoundSetUp[1], m_bMuteEffect);
    m_fVolumeBGM = store->getFloatForKey(g_szSoundSetUp[2], m_fVolumeBGM);
    m_fVolumeEffect = store->getFloatForKey(g_szSoundSetUp[3], m_fVolumeEffect);
    m_bBlockMessage = store->getBoolForKey(kBlockMessageKey, m_bBlockMessage);
    m_bNonePuzzleActive = store->getBoolForKey(kNonePuzzleKey, m_bNonePuzzleActive);
}

bool GameDataMgr::getGameSetupData(int index) const { return index >= 0 && index < 8 && m_bGameSetup[index]; }

void GameDataMgr::setGameSetupData(int index, bool value) {
    if (index < 0 || index > 7) return;
    // Messenger messages stay on while they are blocked.
    if (index == 5 && m_bBlockMessage) value = true;
    m_bGameSetup[index] = value;
    engine::UserDefault::getInstance()->setBoolForKey(g_szGameSetUp[index], value);
}

// Leaves switch 5 as it is; the block only takes effect there at the next setGameSetupData(5,
// ...).
void GameDataMgr::setblockMessage(bool block) {
    m_bBlockMessage = block;
    engine::UserDefault::getInstance()->setBoolForKey(kBlockMessageKey, block);
}

void GameDataMgr::setSoundOption(int index, bool mute) {
    if (index == 0) {
        m_bMuteBGM = mute;
    } else if (index == 1) {
        m_bMuteEffect = mute;
    } else {
        return;
    }
    engine::UserDefault::getInstance()->setBoolForKey(g_szSoundSetUp[index], mute);
}

bool GameDataMgr::getSoundOption(int index) const {
    if (index == 0) return m_bMuteBGM;
    if (index == 1) return m_bMuteEffect;
    return false;
}

void GameDataMgr::setSoundVolume(int index, float volume) {
    float* field = index == 2 ? &m_fVolumeBGM : index == 3 ? &m_fVolumeEffect : nullptr;
    if (!field) return;
    // Compared before the field is overwritten. Going from 0.52 to 0.57 gives 5 both times and
    // skips the write; 0.57 to 0.61 gives 5 and 6 and stores.
    const bool changed = static_cast<int>(*field * 10.f) != static_cast<int>(volume * 10.f);
    *field = volume;
    if (changed) engine::UserDefault::getInstance()->setFloatForKey(g_szSoundSetUp[index], volume);
}

float GameDataMgr::getSoundVolume(int index) const {
    if (index == 2) return m_fVolumeBGM;
    if (index == 3) return m_fVolumeEffect;
    return 0.f;
}

void GameDataMgr::setNonePuzzleModeActive(bool active) {
    engine::UserDefault::getInstance()->setBoolForKey(kNonePuzzleKey, active);
    m_bNonePuzzleActive = active;
}
