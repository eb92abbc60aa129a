#pragma once
// A skeletal-animation node: a skeleton file and its atlas, read by path, with named animations
// played on numbered tracks. Nothing is posed or drawn headless; what plays, and how far it is, is
// readable.
//
// Files: the skeleton is a JSON skeleton ("bones" array, optional "skeleton" {width, height},
// "animations" object whose members are the animations); an animation lasts until the latest
// "time" of any key inside it. The atlas must be a readable text file. A skeleton or atlas path
// with no file may be listed in the asset manifest (kinds "skeleton" and "atlas", see
// AssetManifest.h) and is then stood in for; unlisted and missing, or corrupt, gives null.
//
// Tracks: setAnimation replaces what a track plays; addAnimation queues behind it, starting
// `delay` seconds after the start of the entry before it (0 or less: when that entry has run once
// through, plus the delay). A looping entry runs until replaced; a one-shot stays on its last pose
// (complete) until replaced. update(dt) advances every track by dt x time scale; the node calls it
// itself every frame while running, unless auto update is turned off (then the owner calls it).

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"

namespace engine {

class SkeletonAnimation : public Node {
public:
    static constexpr int kMaxTracks = 16;
    static constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;

    // Returned autoreleased; null when either file cannot be had (see above) or the scale is not a
    // positive finite number.
    static SkeletonAnimation* createWithFile(const std::string& skeletonPath, const std::string& atlasPath,
                                             float scale = 1.f);
    SkeletonAnimation();
    bool initWithFile(const std::string& skeletonPath, const std::string& atlasPath, float scale);

    const char* getTypeName() const override { return "SkeletonAnimation"; }
    void onEnter() override;
    void update(float dt) override;

    // --- what the skeleton has ---
    // In file order.
    const std::vector<std::string>& getAnimationNames() const { return names_; }
    bool hasAnimation(const std::string& name) const { return durations_.count(name) != 0; }
    // Seconds; -1 when there is no such animation.
    float getAnimationDuration(const std::string& name) const;
    // The skeleton's own size (before scale); the content size is this times the scale.
    const Size& getSkeletonSize() const { return skeletonSize_; }
    float getSkeletonScale() const { return scale_; }
    bool isPlaceholder() const { return placeholder_; }
    const std::string& getSkeletonPath() const { return skeletonPath_; }
    const std::string& getAtlasPath() const { return atlasPath_; }

    // --- playing ---
    // False (the track unchanged) for an unknown name or a track outside [0, kMaxTracks).
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    void clearTrack(int track);
    void clearTracks();
    void setTimeScale(float scale) { timeScale_ = std::isfinite(scale) && scale > 0.f ? scale : 0.f; }
    float getTimeScale() const { return timeScale_; }
    void setAutoUpdate(bool on);
    bool isAutoUpdate() const { return autoUpdate_; }
    // The cross-fade from one animation to another, in seconds. Recorded only: nothing is posed
    // headless, so a change of animation still takes effect at once. Unknown names are refused;
    // a negative or non-finite duration counts as 0.
    bool setMix(const std::string& from, const std::string& to, float duration);
    // 0 when none was set.
    float getMix(const std::string& from, const std::string& to) const;

    // --- per track; empty name / 0 when the track plays nothing ---
    std::string getCurrentAnimationName(int track = 0) const;
    // Time into the current entry's animation: wrapped for loops, capped at the end for one-shots.
    float getCurrentTime(int track = 0) const;
    // Time since the current entry started, not wrapped.
    float getTrackTime(int track = 0) const;
    bool isLooping(int track = 0) const;
    // A one-shot that reached its end (a loop never completes).
    bool isComplete(int track = 0) const;
    // Whole runs through the current animation so far.
    unsigned getCompletedLoops(int track = 0) const;
    size_t getQueuedCount(int track = 0) const;

private:
    struct Entry {
        std::string name;
        float duration = 0.f;
        bool loop = false;
        float delay = 0.f;
        float time = 0.f;
    };
    struct Track {
        bool playing = false;
        Entry current;
        std::deque<Entry> queue;
    };
    const Track* track(int index) const;
    bool loadSkeleton(const std::string& path);
    bool loadPlaceholder(const std::string& path);

    std::vector<std::string> names_;
    std::map<std::string, float> durations_;
    Size skeletonSize_;
    float scale_ = 1.f;
    bool placeholder_ = false;
    std::string skeletonPath_;
    std::string atlasPath_;
    std::map<int, Track> tracks_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    float timeScale_ = 1.f;
    bool autoUpdate_ = true;
};

}  // namespace engine
