#pragma once
// A node that shows part of a sprite as a dial (radial) or a bar. The sprite is held (retained), not
// a child; the timer's content size is the sprite's, anchor (0.5, 0.5). Nothing is drawn headless:
// what would be shown is readable (getBarRect, getRadialSweep).
//
// Bar: per axis, the shown extent is (1 - rate) + rate x percentage / 100 of the sprite, centred on
// the midpoint and pushed back inside the sprite. Midpoint (0, 0) with rate (1, 0) fills from the
// left, midpoint (1, 0) from the right. Radial: percentage x 3.6 degrees swept clockwise from
// twelve o'clock around the midpoint, counter-clockwise when reversed.

#include "engine/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Returned autoreleased; null when `sprite` is null.
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    const char* getTypeName() const override { return "ProgressTimer"; }

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to [0, 100]; NaN counts as 0.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Both clamped to [0, 1] per axis.
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return barChangeRate_; }
    // Radial only: sweep counter-clockwise.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // Retains the new sprite (null is ignored); the content size follows it.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    // Colour and opacity go to the sprite as well.
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    // Bar: the part of the sprite shown, in the timer's space ((0, 0) to the content size).
    Rect getBarRect() const;
    // Radial: degrees swept from twelve o'clock, negative when reversed.
    float getRadialSweep() const;
    // Radial: the centre of the dial in the timer's space.
    Point getRadialCenter() const;

private:
    Sprite* sprite_ = nullptr;
    Type type_ = Type::Radial;
    float percentage_ = 0.f;
    Point midpoint_ = Point(0.5f, 0.5f);
    Point barChangeRate_ = Point(1.f, 1.f);
    bool reverse_ = false;
};

}  // namespace engine
