/*
 * Reads animation names and lengths from a skeleton file, or from its manifest entry when the file
 * is absent, then runs a clock per track over them. initWithFile checks the atlas first, and the
 * chosen loader fills names_ and durations_ together; the play calls refuse a name missing from
 * durations_, so loading has to come before them. Queued entries wait with their delay already
 * turned into an offset from the start of the entry ahead, and update moves them to current as
 * time passes. The getters derive position, completion and loop count from the current entry when
 * asked, storing nothing.
 */
#include "engine/SkeletonAnimation.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/AssetManifest.h"
#include "engine/FileUtils.h"

namespace engine {

namespace {

// Frame times summed in float can end just under the exact value, so comparisons against a delay
// or a duration allow this many seconds. Without it an entry could start or complete one frame
// late.
constexpr float kTimeSlack = 1e-5f;
// Bounds the objects and arrays visited in one latestTime call, so the limit is per animation
// rather than per file.
constexpr size_t kMaxScanValues = 4u * 1024u * 1024u;

bool readFile(const std::string& path, size_t cap, std::vector<uint8_t>* out) {
    FileUtils* files = FileUtils::getInstance();
    std::error_code ec;
    // The size is checked before the read, so an oversized file is refused without being loaded
    // into memory. A missing file sets ec and fails here too.
    const uintmax_t bytes = std::filesystem::file_size(files->fullPathForFilename(path), ec);
    if (ec || bytes > cap) return false;
    bool ok = false;
    *out = files->getFileData(path, &ok);
    return ok;
}

// The latest "time" of any key inside an animation, walked without recursion.
bool latestTime(const rapidjson::Value& anim, float* out) {
    // Starting from 0 means an animation with no timed keys lasts 0 seconds. Keys at 0, 0.5 and
    // 1.2 in different timelines give 1.2.
    float latest = 0.f;
    // An explicit stack keeps deeply nested input from exhausting the call stack. The pointers
    // stay valid because the document is not modified during the walk.
    std::vector<const rapidjson::Value*> stack{&anim};
    size_t visited = 0;
    while (!stack.empty()) {
        const rapidjson::Value* v = stack.back();
        stack.pop_back();
        if (++visited > kMaxScanValues) return false;
        if (v->IsObject()) {
            for (auto m = v->MemberBegin(); m != v->MemberEnd(); ++m) {
                if (m->name == "time" && m->value.IsNumber()) {
                    const double t = m->value.GetDouble();
                    if (!std::isfinite(t) || t < 0.0) return false;
                    latest = std::max(latest, static_cast<float>(t));
                } else if (m->value.IsObject() || m->value.IsArray()) {
                    stack.push_back(&m->value);
                }
            }
        } else if (v->IsArray()) {
            for (auto e = v->Begin(); e != v->End(); ++e)
                if (e->IsObject() || e->IsArray()) stack.push_back(&*e);
        }
    }
    *out = latest;
    return true;
}

bool atlasAvailable(const std::string& path) {
    if (path.empty()) return false;
    // A file that exists decides the answer alone: when it is unreadable, empty or too large, the
    // manifest is not consulted.
    if (FileUtils::getInstance()->isFileExist(path)) {
        std::vector<uint8_t> data;
        if (!readFile(path, SkeletonAnimation::kMaxFileBytes, &data) || data.empty()) return false;
        // An atlas is text: a NUL byte means something else sits under that name.
        return std::find(data.begin(), data.end(), uint8_t{0}) == data.end();
    }
    const AssetEntry* e = AssetManifest::getInstance()->find(path);
    return e && e->isKind("atlas");
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonPath,
                                                     const std::string& atlasPath, float scale) {
    auto* s = new SkeletonAnimation();
    if (!s->initWithFile(skeletonPath, atlasPath, scale)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

SkeletonAnimation::SkeletonAnimation() = default;

bool SkeletonAnimation::initWithFile(const std::string& skeletonPath, const std::string& atlasPath,
                                     float scale) {
    if (!std::isfinite(scale) || !(scale > 0.f) || skeletonPath.empty()) return false;
    if (!atlasAvailable(atlasPath)) return false;
    names_.clear();
    durations_.clear();
    skeletonSize_ = Size();
    // As with the atlas, the manifest stands in for an absent skeleton file, not for a corrupt
    // one. The paths, scale and content size are written after the load has succeeded.
    const bool loaded = FileUtils::getInstance()->isFileExist(skeletonPath) ? loadSkeleton(skeletonPath)
                                                                            : loadPlaceholder(skeletonPath);
    if (!loaded) return false;
    skeletonPath_ = skeletonPath;
    atlasPath_ = atlasPath;
    scale_ = scale;
    setContentSize(Size(skeletonSize_.width * scale, skeletonSize_.height * scale));
    return true;
}

bool SkeletonAnimation::loadSkeleton(const std::string& path) {
    std::vector<uint8_t> data;
    if (!readFile(path, kMaxFileBytes, &data) || data.empty()) return false;
    rapidjson::Document doc;
    // The iterative flag makes the parser use its own stack instead of recursion, so nesting depth
    // cannot overflow the call stack. The length is passed because the bytes have no terminating
    // NUL.
    doc.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data.data()), data.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    auto bones = doc.FindMember("bones");
    if (bones == doc.MemberEnd() || !bones->value.IsArray()) return false;
    auto skel = doc.FindMember("skeleton");
    if (skel != doc.MemberEnd() && skel->value.IsObject()) {
        auto w = skel->value.FindMember("width");
        auto h = skel->value.FindMember("height");
        const double wv = w != skel->value.MemberEnd() && w->value.IsNumber() ? w->value.GetDouble() : 0.0;
        const double hv = h != skel->value.MemberEnd() && h->value.IsNumber() ? h->value.GetDouble() : 0.0;
        // A missing or non-numeric side counts as 0, so a width of 100 alone gives 100 x 0. A
        // negative side discards both, leaving the size at 0 x 0.
        if (std::isfinite(wv) && std::isfinite(hv) && wv >= 0.0 && hv >= 0.0)
            skeletonSize_ = Size(static_cast<float>(wv), static_cast<float>(hv));
    }
    auto anims = doc.FindMember("animations");
    if (anims == doc.MemberEnd()) return true;
    if (!anims->value.IsObject()) return false;
    for (auto m = anims->value.MemberBegin(); m != anims->value.MemberEnd(); ++m) {
        if (!m->value.IsObject()) return false;
        float duration = 0.f;
        if (!latestTime(m->value, &duration)) return false;
        const std::string name(m->name.GetString(), m->name.GetStringLength());
        // The parser keeps repeated member names, so the first one wins here. Skipping the rest
        // keeps names_ free of duplicates and in step with durations_.
        if (name.empty() || durations_.count(name)) continue;
        names_.push_back(name);
        durations_[name] = duration;
    }
    placeholder_ = false;
    return true;
}

bool SkeletonAnimation::loadPlaceholder(const std::string& path) {
    const AssetEntry* e = AssetManifest::getInstance()->find(path);
    if (!e || !e->isKind("skeleton")) return false;
    for (const std::string& tok : e->fields()) {
        const size_t eq = tok.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = tok.substr(0, eq), value = tok.substr(eq + 1);
        if (key == "size") {
            if (!AssetManifest::parseSize(value, &skeletonSize_)) return false;
        } else if (key == "anims") {
            // An item is a name with an optional length in seconds: "walk:0.8,idle" gives walk 0.8
            // and idle the default of 1. Without a colon, substr up to npos takes the whole item
            // as the name.
            for (const std::string& item : AssetManifest::split(value, ",")) {
                const size_t colon = item.find(':');
                const std::string name = item.substr(0, colon);
                float duration = 1.f;
                if (colon != std::string::npos &&
                    (!AssetManifest::parseFloat(item.substr(colon + 1), &duration) || duration < 0.f))
                    return false;
                if (name.empty()) return false;
                if (durations_.count(name)) continue;
                names_.push_back(name);
                durations_[name] = duration;
            }
        } else {
            return false;
        }
    }
    placeholder_ = true;
    return true;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    if (autoUpdate_) scheduleUpdate();
}

// While the node is not running only the flag changes, and onEnter acts on it later.
void SkeletonAnimation::setAutoUpdate(bool on) {
    autoUpdate_ = on;
    if (!on)
        unscheduleUpdate();
    else if (running_)
        scheduleUpdate();
}

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
    auto it = durations_.find(name);
    return it == durations_.end() ? -1.f : it->second;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    // The name check must come before durations_[name] below, since operator[] would insert an
    // unknown name with length 0 and make hasAnimation accept it from then on.
    if (track < 0 || track >= kMaxTracks || !hasAnimation(name)) return false;
    Track& t = tracks_[track];
    t.queue.clear();
    // Time restarts at 0 even when the same animation is already playing.
    t.current = Entry{name, durations_[name], loop, 0.f, 0.f};
    t.playing = true;
    return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (track < 0 || track >= kMaxTracks || !hasAnimation(name) || !std::isfinite(delay)) return false;
    auto it = tracks_.find(track);
    // With nothing to wait behind, the entry starts at once and its delay is ignored.
    if (it == tracks_.end() || !it->second.playing) return setAnimation(track, name, loop);
    Track& t = it->second;
    const Entry& before = t.queue.empty() ? t.current : t.queue.back();
    // Resolved now, so update handles a single kind of delay. Behind an entry of 1.2 seconds, a
    // delay of -0.2 becomes 1.0 and a delay of -3 is held at 0. A looping entry counts as one run.
    if (delay <= 0.f) delay = std::max(0.f, before.duration + delay);
    t.queue.push_back(Entry{name, durations_[name], loop, delay, 0.f});
    return true;
}

void SkeletonAnimation::clearTrack(int track) { tracks_.erase(track); }

void SkeletonAnimation::clearTracks() { tracks_.clear(); }

void SkeletonAnimation::update(float dt) {
    if (!std::isfinite(dt) || dt <= 0.f) return;
    const float step = dt * timeScale_;
    for (auto& kv : tracks_) {
        Track& t = kv.second;
        if (!t.playing) continue;
        t.current.time += step;
        // One long step may pass through several entries, and the time left over carries into
        // each. At 1.4 seconds, an entry with delay 1.0 starts at 0.4; if the one behind it has
        // delay 0.3, that one takes over at 0.1. The max below covers an entry started slightly
        // early by the slack, which would otherwise get a negative time.
        while (!t.queue.empty() && t.current.time + kTimeSlack >= t.queue.front().delay) {
            Entry next = t.queue.front();
            t.queue.pop_front();
            next.time = std::max(0.f, t.current.time - next.delay);
            t.current = next;
        }
    }
}

// Gives null both for a track never used and for one not playing, so the getters below need a
// single test.
const SkeletonAnimation::Track* SkeletonAnimation::track(int index) const {
    auto it = tracks_.find(index);
    return it == tracks_.end() || !it->second.playing ? nullptr : &it->second;
}

std::string SkeletonAnimation::getCurrentAnimationName(int index) const {
    const Track* t = track(index);
    return t ? t->current.name : std::string();
}

float SkeletonAnimation::getTrackTime(int index) const {
    const Track* t = track(index);
    return t ? t->current.time : 0.f;
}

float SkeletonAnimation::getCurrentTime(int index) const {
    const Track* t = track(index);
    if (!t) return 0.f;
    const Entry& e = t->current;
    if (!e.loop) return std::min(e.time, e.duration);
    // At 3.0 seconds, a loop of 1.2 reads 0.6, where a one-shot would stay at 1.2. A loop of zero
    // length reads 0, because fmod by zero gives NaN.
    return e.duration > 0.f ? std::fmod(e.time, e.duration) : 0.f;
}

bool SkeletonAnimation::isLooping(int index) const {
    const Track* t = track(index);
    return t && t->current.loop;
}

bool SkeletonAnimation::isComplete(int index) const {
    const Track* t = track(index);
    // A one-shot of zero length is complete as soon as it is set.
    return t && !t->current.loop && t->current.time + kTimeSlack >= t->current.duration;
}

unsigned SkeletonAnimation::getCompletedLoops(int index) const {
    const Track* t = track(index);
    if (!t) return 0;
    const Entry& e = t->current;
    if (!e.loop) return isComplete(index) ? 1u : 0u;
    if (!(e.duration > 0.f)) return 0;
    // Computed in double because a float time of several hundred seconds would absorb the slack.
    // At 3.0 seconds, a loop of 1.2 has 2 whole runs.
    const double runs = std::floor((static_cast<double>(e.time) + kTimeSlack) / e.duration);
    // Capped because converting a double beyond the range of unsigned is undefined.
    return runs > 1e9 ? 1000000000u : static_cast<unsigned>(runs);
}

size_t SkeletonAnimation::getQueuedCount(int index) const {
    const Track* t = track(index);
    return t ? t->queue.size() : 0;
}

bool SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    if (!hasAnimation(from) || !hasAnimation(to)) return false;
    // The key is an ordered pair, so a mix from walk to run leaves run to walk unset. Setting a
    // pair again overwrites its value.
    mixes_[{from, to}] = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
    return true;
}

float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? 0.f : it->second;
}

}  // namespace engine
