#pragma once
// Music and sound effects by sound id. Every sound is named by a key of TB_SND (the row gives the
// file); id 100 is fixed to the maker-logo jingle. Applies the saved volumes and mute switches of
// the game state to the engine's audio player. Lazily created, never destroyed; main thread only.

#include <string>

struct TB_SND;

class SndMgr {
public:
    // The fixed id of the start-up jingle, played whatever the sound table holds.
    static constexpr int kLogoJingle = 100;
    static constexpr const char* kLogoJinglePath = "sound/vexlo_7_4_cut_q5.ogg";

    static SndMgr* getInstance();

    // The path for a sound id, through the file-path helper; empty when the table has no such key
    // (or before the tables are loaded), except for id 100. Remembers the row found.
    std::string GetSndPath(int id);

    // Stops the music playing (releasing it), then loops `id` and makes it current; paused at once
    // while music is muted. An id without a path plays nothing and leaves no current music.
    void PlayBGM(int id);
    void StopBGM(bool releaseData);
    void PauseBGM();
    void resumeBGM();
    int getCurrentBGM() const { return m_nCurrentBGM; }

    // Nothing while effects are muted or when the id has no path.
    void PlayEffect(int id);
    void PauseEffect();
    void resumeEffect();

    void setVolumeBGM(float volume);
    void setVolumeEffect(float volume);
    float getVolumeBGM() const;
    float getVolumeEffect() const;

    // Stores the flag and pauses (true) or resumes (false) the music.
    void setMuteBGM(bool mute);
    // Stores the flag only; effects already playing go on.
    void setMuteEffect(bool mute) { m_bMuteEffect = mute; }
    bool getMuteBGM() const { return m_bMuteBGM; }
    bool getMuteEffect() const { return m_bMuteEffect; }

    // Forgets the current music and applies the volumes and mute flags saved in the game state.
    void initData();

private:
    SndMgr() = default;

    int m_nCurrentBGM = 0;
    bool m_bMuteBGM = false;
    bool m_bMuteEffect = false;
    const TB_SND* m_pSndInfo = nullptr;  // row of the last lookup, owned by TableMgr
};
