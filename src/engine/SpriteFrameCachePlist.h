#pragma once
// Sprite sheets from property lists: the reader behind SpriteFrameCache::addSpriteFramesWithFile
// (declared in SpriteFrame.h). Layout: a "frames" dict of frame entries and an optional
// "metadata" dict. Entries of any of the common formats are accepted, judged per entry:
//   format 0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight (numbers);
//   format 1/2: frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}", rotated (2 only);
//   format 3: textureRect, spriteOffset, spriteSourceSize, textureRotated, aliases.
// The texture is the one given, else metadata "textureFileName" next to the property list, else
// the list's own path with ".png". A sheet placeholder from the manifest names its texture from
// the asset root, and gets a blank texture of the sheet's size when that picture has no file
// either.

#include <string>

namespace engine {

class PlistValue;

namespace sheets {

// Adds the frames of an already read sheet under `plist` (used as the sheet's name in the cache).
// With `onlyMissing`, names the cache already has are left alone. All or nothing: a malformed
// entry, an unsafe texture name or a texture that cannot be had adds no frame and returns false.
// With `onlyMissing` and every name already there (no aliases), nothing is read: the sheet's tree was
// checked when its frames came, and its frames hold their texture.
bool addFramesFromTree(const PlistValue& root, const std::string& plist, const std::string& textureFile,
                       bool placeholder, bool onlyMissing);

// The texture path a sheet's frames use (see above); empty when the name is refused.
std::string sheetTexturePath(const PlistValue& root, const std::string& plist, const std::string& textureFile,
                             bool placeholder);

}  // namespace sheets
}  // namespace engine
