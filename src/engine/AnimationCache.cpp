#include "engine/AnimationCache.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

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

// An animation entry as read from its list, down to names and numbers, so that refilling the cache
// from a list read before walks no dicts: built once per kept tree.
struct AnimationEntry {
    std::string name;
    bool layout2 = false;
    std::vector<std::pair<std::string, float>> frames;  // frame name, delay units (layout 2)
    float delay = 0.f;
    unsigned loops = 1;
    bool restore = false;
};

struct KeptList {
    std::shared_ptr<const PlistValue> tree;  // keeps the key's tree alive
    std::vector<AnimationEntry> animations;
};

// Lists by kept tree; a list read again (changed stamp) is a new tree and so a new entry.
constexpr size_t kMaxKeptLists = 64;

std::map<const PlistValue*, KeptList>& keptLists() {
    static std::map<const PlistValue*, KeptList> lists;
    return lists;
}

// Entries that are not a dict or have no frames array give no animation and are left out.
const std::vector<AnimationEntry>& entriesOf(const std::shared_ptr<const PlistValue>& tree,
                                             const PlistValue& anims, bool format2) {
    std::map<const PlistValue*, KeptList>& lists = keptLists();
    auto it = lists.find(tree.get());
    if (it != lists.end()) return it->second.animations;
    if (lists.size() >= kMaxKeptLists) lists.clear();
    KeptList& list = lists[tree.get()];
    list.tree = tree;
    for (const auto& [name, entry] : anims.entries()) {
        if (!entry.isDict()) continue;
        const PlistValue& frames = entry["frames"];
        if (!frames.isArray()) continue;
        AnimationEntry a;
        a.name = name;
        a.layout2 = format2 || entry.has("delayPerUnit");
        for (size_t i = 0; i < frames.size(); ++i) {
            const PlistValue& f = frames.at(i);
            if (a.layout2)
                a.frames.emplace_back(f["spriteframe"].asString(),
                                      finiteOr(f["delayUnits"].asFloat(1.f), 1.f));
            else
                a.frames.emplace_back(f.asString(), 0.f);
        }
        if (a.layout2) {
            a.delay = finiteOr(entry["delayPerUnit"].asFloat(0.f), 0.f);
            const int loops = entry["loops"].asInt(1);
            a.loops = loops < 0 ? 1u : static_cast<unsigned>(loops);
            a.restore = entry["restoreOriginalFrame"].asBool(false);
        } else {
            a.delay = finiteOr(entry["delay"].asFloat(0.f), 0.f);
        }
        list.animations.push_back(std::move(a));
    }
    return list.animations;
}

// Frames are looked up now, so a frame replaced in the sprite-frame cache is the one used; null when
// none of them is there.
Animation* buildAnimation(const AnimationEntry& entry) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    Animation* anim = Animation::create();
    if (entry.layout2) {
        for (const auto& [name, units] : entry.frames)
            if (SpriteFrame* sf = frames->spriteFrameByName(name))
                anim->addFrame(AnimationFrame::create(sf, units));
        anim->setDelayPerUnit(entry.delay);
        anim->setLoops(entry.loops);
        anim->setRestoreOriginalFrame(entry.restore);
    } else {
        for (const auto& [name, units] : entry.frames)
            if (SpriteFrame* sf = frames->spriteFrameByName(name)) anim->addSpriteFrame(sf);
        anim->setDelayPerUnit(entry.delay);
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
    for (const AnimationEntry& entry : entriesOf(tree, *anims, format2))
        if (Animation* a = buildAnimation(entry)) addAnimation(a, entry.name);
    return true;
}

}  // namespace engine
