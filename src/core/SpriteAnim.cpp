/*
 * Turns animation names into running frame actions, one request at a time. Names are first
 * registered with their files; setAnimation then queues a request and play_Animation looks up the
 * front one, loads its files and runs it. The front request stays in the queue while it plays, so
 * a queue that is not empty means newcomers wait. A one-shot ends in a callback that removes it
 * and starts the next, while a loop has no such callback and holds the front until the queue is
 * cleared or a request is put before it.
 */
#include "core/SpriteAnim.h"

#include <cstdio>
#include <cstring>

#include "core/TableRecords.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/FileUtils.h"
#include "engine/PropertyList.h"
#include "engine/SpriteFrame.h"

using namespace engine;

namespace {

// Bounded copy of a possibly unterminated text into a fixed field.
template <size_t N>
void copyField(char (&to)[N], const char* from) {
    // At most N - 1 characters and a NUL are written, so a 200-character name keeps 127 in a
    // 128-byte field; null becomes an empty text.
    snprintf(to, N, "%s", from ? from : "");
}

template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// A creature lacks an action when its sheet field is empty or holds the word NULL in capitals.
bool isNullName(const std::string& s) { return s.empty() || s == "NULL"; }

}  // namespace

SpriteAnim* SpriteAnim::create() {
    auto* s = new SpriteAnim();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

SpriteAnim* SpriteAnim::createCreature(const TB_ANIMATION* row) {
    SpriteAnim* s = create();
    if (!s || !row) return s;
    const std::string idle = fieldText(row->szIdleSheet) + ".plist";
    s->setContentSizeForPlist(idle.c_str());

    struct Action {
        const char* name;
        const char (*sheet)[128];
        const char (*list)[128];
    };
    const Action actions[] = {
        {"idle", &row->szIdleSheet, &row->szIdleList},       {"walk", &row->szWalkSheet, &row->szWalkList},
        {"attack", &row->szAttackSheet, &row->szAttackList}, {"hurt", &row->szHurtSheet, &row->szHurtList},
        {"magi", &row->szMagicSheet, &row->szMagicList},
    };
    // The suffix completes the name callers must ask for: "attack" with "_ne" is registered as
    // "attack_ne", and the magic action answers to "magi_ne". All four directions share the
    // action's sheet and list.
    static const char* const kDirections[] = {"_sw", "_wn", "_ne", "_es"};
    for (const Action& a : actions) {
        const std::string base = fieldText(*a.sheet);
        if (isNullName(base)) continue;
        const std::string list = fieldText(*a.list);
        for (const char* dir : kDirections) {
            const std::string name = std::string(a.name) + dir;
            s->initAnimation(name.c_str(), base.c_str(), list.c_str());
        }
    }
    return s;
}

void SpriteAnim::initAnimation(const char* name, const char* base, const char* animationFile) {
    if (!name || !*name || !base || !*base) return;
    const std::string plist = std::string(base) + ".plist";
    // Both names are table texts, which a patch can change: none may reach outside the assets.
    if (!FileUtils::isSafeRelativePath(plist)) return;
    if (animationFile && *animationFile && !FileUtils::isSafeRelativePath(animationFile)) return;
    Registration r{};
    copyField(r.szName, name);
    copyField(r.szPlist, plist.c_str());
    copyField(r.szAnimation, animationFile);
    m_vecRegistrations.push_back(r);
}

void SpriteAnim::setContentSizeForPlist(const char* plist) {
    Size size;
    std::shared_ptr<const PlistValue> root;
    if (plist && FileUtils::isSafeRelativePath(plist)) root = PropertyList::loadShared(plist);
    if (root) {
        const PlistValue* frames = root->find("frames");
        if (frames && frames->isDict() && !frames->entries().empty()) {
            // Frames of one sheet share their source size; any one will do.
            const PlistValue& entry = frames->entries().front().second;
            if (const PlistValue* src = entry.find("sourceSize")) {
                // Parsed into a local so that a failed parse leaves the size at 0 x 0.
                Size parsed;
                if (PropertyList::parseSize(*src, &parsed)) size = parsed;
            }
        }
    }
    setContentSize(size);
}

void SpriteAnim::setAnimation(const char* name, bool loop, bool now, bool clear) {
    if (!name) return;
    AnimationData data;
    copyField(data.szName, name);
    data.bLoop = loop;
    if (clear) m_queue.clear();
    if (now) {
        // A one-shot left running would later call onOneShotEnded and remove the new request
        // instead of its own. Stopping also empties the queue, so it must come before the push:
        // with attack_sw playing and idle_sw waiting, an immediate hurt_sw leaves only hurt_sw
        // queued, and the caller must queue idle_sw again.
        if (m_bStarted && !m_curAnimation.bLoop) StopAnimation();
        m_queue.push_front(data);
        play_Animation();
        return;
    }
    const bool wasEmpty = m_queue.empty();
    m_queue.push_back(data);
    if (wasEmpty) play_Animation();
}

void SpriteAnim::play_Animation() {
    while (!m_queue.empty()) {
        m_prevAnimation = m_curAnimation;
        m_curAnimation = m_queue.front();
        m_bStarted = true;
        const int index = get_plistIndex(m_curAnimation.szName);
        // An unregistered name is dropped and the next request tried, so one unknown name does not
        // block those behind it.
        if (index < 0) {
            m_queue.pop_front();
            continue;
        }
        const Registration& r = m_vecRegistrations[static_cast<size_t>(index)];
        // The frames list and the animation file are often one file, which the animation file's
        // own sheet list names again: its stamp is checked once for the whole start.
        PropertyList::StampScope oneCheck;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(r.szPlist);
        AnimationCache* cache = AnimationCache::getInstance();
        // Creatures register the same names, such as "idle_sw", with different files. Emptying the
        // shared cache makes the lookup below find this sprite's definition and not another's.
        cache->removeAllAnimations();
        cache->addAnimationsWithFile(r.szAnimation);
        Animation* animation = cache->animationByName(m_curAnimation.szName);
        if (!animation) return;
        Animate* animate = Animate::create(animation);
        if (!animate) return;
        if (m_curAnimation.bLoop) {
            runAction(RepeatForever::create(animate));
        } else {
            runAction(Sequence::create(
                animate, CallFunc::create(this, callfunc_selector(SpriteAnim::onOneShotEnded))));
        }
        return;
    }
}

void SpriteAnim::onOneShotEnded() {
    // The queue may be empty here, and then nothing further starts.
    if (!m_queue.empty()) m_queue.pop_front();
    play_Animation();
}

void SpriteAnim::StopAnimation() {
    // This also ends actions other code runs on the sprite, such as a move, and drops a one-shot's
    // pending end callback.
    stopAllActions();
    m_queue.clear();
}

int SpriteAnim::get_plistIndex(const char* name) const {
    if (!name) return -1;
    // initAnimation does not check for duplicates, so a second registration of a name is never
    // reached.
    for (size_t i = 0; i < m_vecRegistrations.size(); ++i)
        if (strcmp(m_vecRegistrations[i].szName, name) == 0) return static_cast<int>(i);
    return -1;
}
