/*
 * Turns a sprite sheet's property list into cached frames. addSpriteFramesWithFile loads the tree
 * and passes it to addFramesFromTree, which checks and parses the entries before it looks up the
 * texture, and touches the cache last. A bad entry therefore fails the call while the cache is
 * still unchanged. The sheet is marked as loaded only on success; from then on, reading it again
 * adds missing names and leaves present ones alone.
 */
#include "engine/SpriteFrameCachePlist.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/PropertyList.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// One entry reduced to a common form, so the adding loop need not know which layout it came from.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Point offset;
    Size original;
    std::vector<std::string> aliases;
};

// A missing key succeeds with the fallback, while a key that is present must give a finite number.
// NAN is passed as the default so that the one finiteness test can also catch values that are not
// numbers.
bool number(const PlistValue& dict, const char* key, double fallback, double* out) {
    const PlistValue* v = dict.find(key);
    if (!v) {
        *out = fallback;
        return true;
    }
    const double d = v->asDouble(NAN);
    if (!std::isfinite(d)) return false;
    *out = d;
    return true;
}

// An absent offset is (0, 0).
bool parseOffset(const PlistValue& e, const char* key, Point* out) {
    const PlistValue* v = e.find(key);
    if (!v) {
        *out = Point();
        return true;
    }
    return PropertyList::parsePoint(*v, out);
}

// The layout is chosen by the keys present, not by the metadata format number: textureRect wins
// over frame, and the separate x, y, width and height come last. Once a layout is chosen, a
// malformed field fails the entry instead of trying the next one. An absent source size means
// untrimmed, so the rectangle's size is used.
bool parseEntry(const std::string& name, const PlistValue& e, ParsedFrame* out) {
    if (name.empty() || !e.isDict()) return false;
    out->name = name;
    if (const PlistValue* tr = e.find("textureRect")) {
        if (!PropertyList::parseRect(*tr, &out->rect)) return false;
        if (!parseOffset(e, "spriteOffset", &out->offset)) return false;
        if (const PlistValue* src = e.find("spriteSourceSize")) {
            if (!PropertyList::parseSize(*src, &out->original)) return false;
        } else {
            out->original = out->rect.size;
        }
        out->rotated = e["textureRotated"].asBool(false);
        const PlistValue& aliases = e["aliases"];
        for (size_t i = 0; i < aliases.size(); ++i) {
            const std::string a = aliases.at(i).asString();
            // addSpriteFrame refuses empty names, so an empty alias kept here would look missing
            // on every later read and force a texture lookup.
            if (!a.empty()) out->aliases.push_back(a);
        }
        return true;
    }
    if (const PlistValue* fr = e.find("frame")) {
        if (!PropertyList::parseRect(*fr, &out->rect)) return false;
        if (!parseOffset(e, "offset", &out->offset)) return false;
        if (const PlistValue* src = e.find("sourceSize")) {
            if (!PropertyList::parseSize(*src, &out->original)) return false;
        } else {
            out->original = out->rect.size;
        }
        out->rotated = e["rotated"].asBool(false);
        return true;
    }
    if (e.has("x") && e.has("y") && e.has("width") && e.has("height")) {
        double x, y, w, h, ox, oy, ow, oh;
        if (!number(e, "x", 0, &x) || !number(e, "y", 0, &y) || !number(e, "width", 0, &w) ||
            !number(e, "height", 0, &h) || !number(e, "offsetX", 0, &ox) || !number(e, "offsetY", 0, &oy))
            return false;
        if (w < 0 || h < 0) return false;
        // Read after w and h are known, as they are the fallbacks. Unlike the rectangle's size, a
        // negative original size is accepted and its sign dropped below: -64 becomes 64.
        if (!number(e, "originalWidth", w, &ow) || !number(e, "originalHeight", h, &oh)) return false;
        out->rect =
            Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        out->offset = Point(static_cast<float>(ox), static_cast<float>(oy));
        out->original = Size(static_cast<float>(std::fabs(ow)), static_cast<float>(std::fabs(oh)));
        return true;
    }
    return false;
}

std::string withPngExtension(const std::string& plist) {
    const size_t slash = plist.find_last_of('/');
    const size_t dot = plist.find_last_of('.');
    // A dot before the last slash belongs to a folder name: "v1.2/icons" gives "v1.2/icons.png",
    // while "ui/icons.plist" gives "ui/icons.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

}  // namespace

namespace sheets {

std::string sheetTexturePath(const PlistValue& root, const std::string& plist, const std::string& textureFile,
                             bool placeholder) {
    if (!textureFile.empty()) return textureFile;
    const std::string name = root["metadata"]["textureFileName"].asString();
    if (name.empty()) return withPngExtension(plist);
    // The name comes from a file: it may only reach below the list's folder.
    if (!FileUtils::isSafeRelativePath(name)) return {};
    if (placeholder) return name;
    // The name is relative to the list's folder: "ui/icons.plist" with "a.png" gives "ui/a.png". A
    // placeholder's name already starts at the asset root, so it was returned unchanged above.
    const size_t slash = plist.find_last_of('/');
    return slash == std::string::npos ? name : plist.substr(0, slash + 1) + name;
}

bool addFramesFromTree(const PlistValue& root, const std::string& plist, const std::string& textureFile,
                       bool placeholder, bool onlyMissing) {
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) return false;
    const PlistValue* meta = root.find("metadata");
    if (meta) {
        if (!meta->isDict()) return false;
        if (const PlistValue* fmt = meta->find("format")) {
            // A missing format is accepted, but one that is present must be 0 to 3. The number
            // only admits or refuses the sheet.
            const int f = fmt->asInt(-1);
            if (f < 0 || f > 3) return false;
        }
    }

    // A sheet read again usually finds every frame in place: then nothing is parsed, no texture is
    // looked up and no frame is made.
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (onlyMissing &&
        std::all_of(frames->entries().begin(), frames->entries().end(), [cache](const auto& kv) {
            // An entry with aliases always takes the long way, because its alias names are not
            // known until it is parsed.
            return cache->hasSpriteFrame(kv.first) && !kv.second.has("aliases");
        }))
        return true;

    // All entries are parsed before anything is added, so the last one being malformed leaves no
    // earlier frame behind.
    std::vector<ParsedFrame> parsed;
    parsed.reserve(frames->size());
    for (const auto& kv : frames->entries()) {
        ParsedFrame f;
        if (!parseEntry(kv.first, kv.second, &f)) return false;
        parsed.push_back(std::move(f));
    }

    // Asks the cache at the moment of the call, so the adding loop below also sees names it has
    // just added. With onlyMissing the first use of a repeated name stays; without it the last one
    // replaces the others.
    auto wanted = [&](const std::string& name) { return !onlyMissing || !cache->hasSpriteFrame(name); };
    bool any = false;
    for (const ParsedFrame& f : parsed) {
        any = any || wanted(f.name);
        for (const std::string& alias : f.aliases) any = any || wanted(alias);
    }

    // Resolved before the early success return, so a refused texture name fails the sheet even
    // when no frame is wanted.
    const std::string texturePath = sheetTexturePath(root, plist, textureFile, placeholder);
    if (texturePath.empty()) return false;
    if (!any) return true;
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    // A blank texture needs a readable size in the metadata; without one the sheet fails like any
    // other with no picture.
    if (!texture && placeholder) {
        Size sheetSize;
        if (meta && PropertyList::parseSize((*meta)["size"], &sheetSize))
            texture = Texture2D::createPlaceholder(sheetSize, texturePath);
    }
    if (!texture) return false;

    for (const ParsedFrame& f : parsed) {
        const bool name = wanted(f.name);
        bool alias = false;
        for (const std::string& a : f.aliases) alias = alias || wanted(a);
        if (!name && !alias) continue;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.original);
        // createWithTexture fails only for a null texture, which was ruled out above, so this exit
        // does not leave a sheet half added.
        if (!frame) return false;
        // The name and its aliases share one frame object, and the cache takes a reference for
        // each name. A frame already cached under its main name is left there while a new one
        // serves the missing aliases.
        if (name) cache->addSpriteFrame(frame, f.name, plist);
        for (const std::string& a : f.aliases)
            if (wanted(a)) cache->addSpriteFrame(frame, a, plist);
    }
    return true;
}

}  // namespace sheets

// --- SpriteFrameCache members declared in SpriteFrame.h ---

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, {});
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (plist.empty()) return false;
    bool placeholder = false;
    const std::shared_ptr<const PlistValue> root = PropertyList::loadShared(plist, &placeholder);
    if (!root) return false;
    // A sheet read before only fills in frames removed since (removeUnusedSpriteFrames keeps the
    // sheet marked as read).
    if (!sheets::addFramesFromTree(*root, plist, textureFile, placeholder, isFileLoaded(plist))) return false;
    markFileLoaded(plist);
    return true;
}

}  // namespace engine
