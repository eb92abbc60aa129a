#pragma once
// The asset manifest (`manifest.tsv` in the asset root): the assets the code names, with their shape,
// so a listed asset that has no file can be stood in for by a placeholder. One entry a line:
//   path<TAB>kind<TAB>shape
// '#' starts a comment line; blank and malformed lines are skipped. Kinds are open-ended strings
// ("image" with shape "WxH"; loaders of other kinds read their own shape text through the field
// parser of AssetEntry). The manifest is read on first use and again when the asset root or the file
// changes.
//
// Shapes of the other kinds (tokens key=value; an unknown key or a bad value makes the entry's
// placeholder fail, as a missing file would):
//   frames      a sprite-sheet property list. One or more frame groups, each
//                 names=A,B,...                 frames named exactly so, or
//                 prefix=P count=N [start=S] [digits=D] [ext=E]
//                                               P + number + E for numbers S..S+N-1 (start 1,
//                                               digits 0 = no padding, ext ".png"; "ext=" none),
//               size=WxH (source size; before any group the default, after a group's first token
//               that group's), texture=PATH (from the asset root; default the list's path with
//               ".png"; a blank texture of the sheet's size when that has no file either);
//               a delay= is allowed and ignored.
//               e.g. "prefix=effect_ count=12 size=96x96" gives effect_1.png .. effect_12.png.
//   animations  an animation property list. anim=NAME starts an animation, followed by its frame
//               groups (as above) and delay=SECONDS per unit (0.1), units=U1,U2,... per frame (1),
//               loops=N (1), restore=0|1 (0). sheet=P1,P2 names frame lists loaded first; with a
//               size= the list carries its own frames for names no loaded sheet has (texture= as
//               above). e.g. "sheet=fx/hit.plist anim=hit prefix=hit_ count=4 digits=2 delay=0.05".
//   skeleton    a skeleton file: anims=NAME[:SECONDS],... (1 s when no time is given), size=WxH.
//               e.g. "anims=idle:1.0,attack:0.8 size=200x300".
//   atlas       a skeleton's atlas; the shape is not read.

#include <map>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

// One manifest line. The shape text is kept raw; fields() splits it on spaces, tabs and ';' into
// tokens, and tokens of the form key=value are also available by key.
struct AssetEntry {
    std::string path;
    std::string kind;
    std::string shape;

    bool isKind(const char* k) const { return kind == k; }
    // Every token of the shape, in order (key=value tokens included as they are written).
    std::vector<std::string> fields() const;
    // The value of the first key=value token with this key; `fallback` when absent.
    std::string value(const std::string& key, const std::string& fallback = {}) const;
    bool hasValue(const std::string& key) const;
    int intValue(const std::string& key, int fallback = 0) const;
    float floatValue(const std::string& key, float fallback = 0.f) const;
    // For kind "image": the size in the first token, "WxH". False when it does not parse.
    bool imageSize(Size* out) const;
};

class AssetManifest {
public:
    static AssetManifest* getInstance();

    // The entry for `path` (relative to the asset root as the code names it; an absolute path inside
    // the asset root and a leading "./" are accepted); null when unlisted.
    const AssetEntry* find(const std::string& path);
    // The listed pixel size of an "image" entry; false when unlisted, of another kind or malformed.
    bool imageSize(const std::string& path, Size* out);
    // Entries of one kind, in file order.
    std::vector<const AssetEntry*> entriesOfKind(const std::string& kind);
    size_t size();

    // Reads the manifest again now.
    void reload();
    // Parses manifest text (for tests and tools); replaces the current entries, which then stay until
    // reload() is called.
    void loadFromString(const std::string& text);

    // Small parsers shared with other loaders.
    // "WxH" with positive finite numbers.
    static bool parseSize(const std::string& text, Size* out);
    // Splits on any of `separators`, dropping empty pieces.
    static std::vector<std::string> split(const std::string& text, const char* separators);
    static bool parseInt(const std::string& text, int* out);
    static bool parseFloat(const std::string& text, float* out);

private:
    AssetManifest() = default;
    void refreshIfStale();
    void parse(const std::string& text);
    std::string normalize(const std::string& path) const;

    std::vector<AssetEntry> entries_;
    std::map<std::string, size_t> byPath_;
    std::string loadedRoot_;
    std::string loadedStamp_;
    bool loaded_ = false;
    bool fromString_ = false;
};

}  // namespace engine
