#pragma once
// A sprite wrapping one skeletal-animation node, optionally as a button. The skeleton stands with
// its origin at the bottom centre of a width x height box; as a button the box is the picture of a
// one-item menu whose handler gets the menu item (tagged like the sprite) as sender. The sprite
// advances the skeleton itself every frame.

#include <string>

#include "engine/Sprite.h"

namespace engine {
class MenuItemSprite;
class SkeletonAnimation;
}  // namespace engine

class SpineSprite : public engine::Sprite {
public:
    // Returned autoreleased; null when the skeleton or a container cannot be made.
    static SpineSprite* createWithSpine(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale, engine::Ref* target, engine::SEL_MenuHandler selector,
                                        float width, float height);

    const char* getTypeName() const override { return "SpineSprite"; }

    engine::SkeletonAnimation* GetSpineData() const { return m_pSkeleton; }
    engine::MenuItemSprite* getMenuItem() const { return m_pMenuItem; }
    // Nothing without a skeleton.
    void setAnimation(const std::string& name, bool loop, int track);
    // The sprite's tag and its menu item's, so a tap handler sees the same tag on its sender.
    void setTag(int tag);

    void onEnter() override;
    void update(float dt) override;

private:
    engine::SkeletonAnimation* m_pSkeleton = nullptr;  // a descendant, not retained separately
    engine::MenuItemSprite* m_pMenuItem = nullptr;     // a descendant, null when not a button
};
