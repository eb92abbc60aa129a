/*
 * Keeps the playback state a game would see (current track, playing and paused flags, volumes) and
 * logs requests without producing audio. Most public calls change that state and then pass through
 * record(), which appends to one bounded log. The volume setters are the exception: they clamp and
 * store, and leave no entry.
 */
#include "engine/AudioEngine.h"

#include <algorithm>

#include "engine/Lifetime.h"

namespace engine {

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new AudioEngine(); });
}

void AudioEngine::record(const char* what, const std::string& path, bool loop, unsigned id) {
    // Bounded so a long run of the host does not grow without end.
    if (calls_.size() >= 100000) calls_.erase(calls_.begin(), calls_.begin() + 50000);
    // At 100000 entries the oldest 50000 go first, so the log then holds 50001 and stays in call
    // order.
    calls_.push_back(Call{what, path, loop, id});
}

void AudioEngine::preloadMusic(const std::string& path) { record("preloadMusic", path); }

void AudioEngine::playMusic(const std::string& path, bool loop) {
    musicPath_ = path;
    musicPlaying_ = true;
    record("playMusic", path, loop);
}

void AudioEngine::stopMusic(bool releaseData) {
    (void)releaseData;
    musicPlaying_ = false;
    // The path outlives the stop, so the entry can still name the track.
    record("stopMusic", musicPath_);
}

void AudioEngine::pauseMusic() {
    musicPlaying_ = false;
    record("pauseMusic", musicPath_);
}

void AudioEngine::resumeMusic() {
    // With no track ever started there is nothing to resume, but the request is logged all the
    // same.
    if (!musicPath_.empty()) musicPlaying_ = true;
    record("resumeMusic", musicPath_);
}

void AudioEngine::setMusicVolume(float volume) { musicVolume_ = std::clamp(volume, 0.f, 1.f); }

void AudioEngine::preloadEffect(const std::string& path) { record("preloadEffect", path); }

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    const unsigned id = nextEffect_++;
    // Unsigned overflow wraps the counter to 0, which is skipped to keep ids nonzero.
    if (nextEffect_ == 0) nextEffect_ = 1;
    record("playEffect", path, loop, id);
    return id;
}

void AudioEngine::stopEffect(unsigned id) { record("stopEffect", {}, false, id); }

void AudioEngine::pauseAllEffects() {
    effectsPaused_ = true;
    record("pauseAllEffects");
}

void AudioEngine::resumeAllEffects() {
    effectsPaused_ = false;
    record("resumeAllEffects");
}

void AudioEngine::stopAllEffects() { record("stopAllEffects"); }

void AudioEngine::setEffectsVolume(float volume) { effectsVolume_ = std::clamp(volume, 0.f, 1.f); }

}  // namespace engine
