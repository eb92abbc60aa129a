#pragma once
// Music and sound effects. No sound is made here: every request is recorded for tests.

#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // One logged request. Fields that a request does not use keep their defaults, so an id of 0
    // means that no effect id was involved.
    struct Call {
        std::string what;  // "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "playEffect", ...
        std::string path;
        bool loop = false;
        unsigned id = 0;
    };

    void preloadMusic(const std::string& path);
    void playMusic(const std::string& path, bool loop);
    void stopMusic(bool releaseData = false);
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const { return musicPlaying_; }
    const std::string& getMusicPath() const { return musicPath_; }
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path);
    // Returns the effect's id (never 0).
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    bool areEffectsPaused() const { return effectsPaused_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Refers to the live log: a later request may move or drop entries, so don't hold on to
    // elements across calls.
    const std::vector<Call>& calls() const { return calls_; }
    // Empties only the log; music, pause, volume and id state carry on.
    void clearCalls() { calls_.clear(); }

private:
    AudioEngine() = default;
    void record(const char* what, const std::string& path = {}, bool loop = false, unsigned id = 0);

    std::vector<Call> calls_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool effectsPaused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned nextEffect_ = 1;
};

}  // namespace engine
