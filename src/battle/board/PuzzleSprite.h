#pragma once
// One gem on the board: a layer holding the gem image (its child, placed at the gem's position on
// the board) with the masked gem type and the count (ice layers, or a bomb's fuse). The image's
// children by tag: 11 the fuse label, 12 the ice, 15 the bomb animation.

#include "engine/Layer.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class PuzzleSprite : public engine::Layer {
public:
    static constexpr int kTagCount = 11;
    static constexpr int kTagShield = 12;
    static constexpr int kTagBoomAni = 15;

    // A gem of the masked type and count drawn with `texture` (must not be null). Autoreleased.
    static PuzzleSprite* create(engine::Texture2D* texture, int maskedType, int count);
    const char* getTypeName() const override { return "PuzzleSprite"; }

    engine::Sprite* getImage() const { return m_pImage; }
    int getType() const { return m_nType; }  // masked
    void setType(int maskedType) { m_nType = maskedType; }
    int getCount() const { return m_nCount; }
    void setCount(int count) { m_nCount = count; }

    // n >= 1 adds the ice if there is none, 0 removes it, below 0 keeps it; the count becomes n.
    void setShieldCount(int n);
    void addShieldImage(int layers);
    void removeShieldImage();
    // Creates the fuse label or sets its text.
    void addCountImage(int n);
    void removeCountImage();
    // Replaces the bomb animation by a new one looping the "booms" frames.
    void addBoomAniImage(engine::Sprite* image);
    void removeBoomAniImage();

private:
    bool initWithTexture(engine::Texture2D* texture, int maskedType, int count);

    engine::Sprite* m_pImage = nullptr;  // child
    int m_nType = 0;
    int m_nCount = 0;
};
