#pragma once
// Animations by name. The cache holds one reference to each; removing them drops only those
// references, so a running Animate keeps its animation.
//
// Animation property lists (addAnimationsWithFile) hold an "animations" dict and an optional
// "properties" dict. Two layouts of an animation entry are read:
//   1: frames = array of frame names, delay = seconds per frame;
//   2: frames = array of dicts {spriteframe, delayUnits}, delayPerUnit, loops, restoreOriginalFrame
//      (chosen by properties.format = 2 or by a delayPerUnit key).
// properties.spritesheets lists sheets loaded into the sprite-frame cache first. Frames are looked
// up by name in the sprite-frame cache; missing ones are left out and an animation left with no
// frame is not added. A list that also carries a "frames" dict (a self-contained placeholder, see
// AssetManifest.h) adds those frames for names the sprite-frame cache does not have yet.

#include <map>
#include <string>
#include <vector>

namespace engine {

class Animation;

class AnimationCache {
public:
    static AnimationCache* getInstance();
    ~AnimationCache() { removeAllAnimations(); }

    // Retains `animation`, replacing one of the same name; null or an empty name is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when absent.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();
    size_t getAnimationCount() const { return animations_.size(); }
    // Names in sorted order.
    std::vector<std::string> getAnimationNames() const;

    // Reads an animation property list (or its manifest placeholder). False when the file is
    // missing and unlisted, corrupt, or has no "animations" dict; nothing is added then.
    bool addAnimationsWithFile(const std::string& plist);

private:
    AnimationCache() = default;
    std::map<std::string, Animation*> animations_;
};

}  // namespace engine
