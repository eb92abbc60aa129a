#include "engine/AnimationCache.h"

#include <cmath>
#include <utility>

#include "engine/Animation.h"
#include "engine/FileUtils.h"
#include "engine/Lifetime.h"
#include "engine/PropertyList.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCachePlist.h"

namespace engine {

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new AnimationCache(); });
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation || name.empty()) return;
    animation->retain();
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        Animation* old = it->second;
        it->second = animation;
        old->release();
    } else {
        animations_.emplace(name, animation);
    }
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    Animation* a = it->second;
    animations_.erase(it);
    a->release();
}

void AnimationCache::removeAllAnimations() {
    std::map<std::string, Animation*> old;
    old.swap(animations_);
    for (auto& kv : old) kv.second->release();
}

std::vector<std::string> AnimationCache::getAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& kv : animations_) names.push_back(kv.first);
    return names;
}

namespace {

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// One entry of either layout; null when none of its frames is in the sprite-frame cache.
Animation* buildAnimation(const PlistValue& entry, bool layout2) {
    if (!entry.isDict()) return nullptr;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    const PlistValue& list = entry["frames"];
    if (!list.isArray()) return nullptr;
    Animation* anim = Animation::create();
    if (layout2) {
        for (size_t i = 0; i < list.size(); ++i) {
            const PlistValue& f = list.at(i);
            SpriteFrame* sf = frames->spriteFrameByName(f["spriteframe"].asString());
            if (sf) anim->addFrame(AnimationFrame::create(sf, finiteOr(f["delayUnits"].asFloat(1.f), 1.f)));
        }
        anim->setDelayPerUnit(finiteOr(entry["delayPerUnit"].asFloat(0.f), 0.f));
        const int loops = entry["loops"].asInt(1);
        anim->setLoops(loops < 0 ? 1u : static_cast<unsigned>(loops));
        anim->setRestoreOriginalFrame(entry["restoreOriginalFrame"].asBool(false));
    } else {
        for (size_t i = 0; i < list.size(); ++i)
            if (SpriteFrame* sf = frames->spriteFrameByName(list.at(i).asString())) anim->addSpriteFrame(sf);
        anim->setDelayPerUnit(finiteOr(entry["delay"].asFloat(0.f), 0.f));
    }
    return anim->getFrameCount() > 0 ? anim : nullptr;
}

}  // namespace

bool AnimationCache::addAnimationsWithFile(const std::string& plist) {
    bool placeholder = false;
    const std::shared_ptr<const PlistValue> tree = PropertyList::loadShared(plist, &placeholder);
    if (!tree) return false;
    const PlistValue& root = *tree;
    const PlistValue* anims = root.find("animations");
    if (!anims || !anims->isDict()) return false;
    const PlistValue& props = root["properties"];

    const PlistValue& sheets = props["spritesheets"];
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string sheet = sheets.at(i).asString();
        // Names from a file: no way out of the asset folders.
        if (FileUtils::isSafeRelativePath(sheet))
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    if (root.has("frames") && !sheets::addFramesFromTree(root, plist, {}, placeholder, true)) return false;

    const bool format2 = props["format"].asInt(1) == 2;
    for (const auto& kv : anims->entries()) {
        const bool layout2 = format2 || kv.second.has("delayPerUnit");
        if (Animation* a = buildAnimation(kv.second, layout2)) addAnimation(a, kv.first);
    }
    return true;
}

}  // namespace engine
