#pragma once
// Pieces shared by the three draw shows: the summon flash, the card glow, the OK button and the
// draw-again buttons with their multiply sign and atlas price.

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class FiniteTimeAction;
class MenuItem;
class Node;
class Sprite;
}  // namespace engine

namespace drawshow {

inline constexpr float kFrameDelay = 0.0825f;
inline constexpr int kSummonFrames = 30;
inline constexpr int kGlowFrames = 16;
inline constexpr int kStampEffect = 22;
inline constexpr int kCreatureEffect = 23;
inline constexpr int kCardEffect = 24;

// The stage of a hero or equipment show on `show`: a tap catcher running `click` on `target` while
// the show plays (a plain touch-swallowing block once it is skipped), the gold or silver
// background centred 150 points below the window's middle, and the focus light behind it. Returns
// the background, null when it cannot be made.
engine::Sprite* stage(engine::Node* show, engine::Ref* target, engine::SEL_MenuHandler click, bool catchTaps,
                      bool gold);

// The one-shot summon flash, gold or silver; null when its frames are missing.
engine::FiniteTimeAction* summonFlash(bool gold);
// An empty sprite playing the card glow for ever; null when its frames are missing.
engine::Sprite* cardGlow();
// "Images/popup/button_ok_001.png" captioned with text 1; null when the picture is missing.
engine::MenuItem* okButton(engine::Ref* target, engine::SEL_MenuHandler selector, float scale = 1.f);

// The look of a draw-again button: two state pictures each carrying the multiply sign and the
// price at their own offsets, a caption and an optional discount badge. `fallbackPrice` stands
// for the draw's price when its table row is missing.
struct AgainLook {
    const char* images[2];
    float signX[2];
    float priceX[2];
    int fallbackPrice;
    int caption;
    float scale;
    bool badge;
};
inline constexpr AgainLook kPremiumAgain{
    {"Images/lobby_ui/shop/btn_call_01.png", "Images/lobby_ui/shop/btn_call_02.png"},
    {76.f, 88.f},
    {104.f, 110.f},
    25,
    164,
    0.77f,
    true};
inline constexpr AgainLook kFriendAgain{
    {"Images/lobby_ui/shop/btn_call02_01.png", "Images/lobby_ui/shop/btn_call02_02.png"},
    {76.f, 88.f},
    {104.f, 110.f},
    30,
    164,
    0.77f,
    false};
inline constexpr AgainLook kElevenAgain{
    {"Images/lobby_ui/shop/pick_btn_pick_01.png", "Images/lobby_ui/shop/pick_btn_pick_02.png"},
    {72.f, 84.f},
    {96.f, 106.f},
    250,
    29,
    1.f,
    false};
// The button shows `price`: the callers pass the price of the draw it sends (drawPrice), the
// same number their balance check reads.
engine::MenuItem* againButton(const AgainLook& look, int price, engine::Ref* target,
                              engine::SEL_MenuHandler selector);
// The price column of the TB_RANDOM row `drawId`; `fallback` when there is no such row.
int drawPrice(int drawId, int fallback);

// A caption label (text-1000 font, white) added to `item` at z 5.
void caption(engine::Node* item, int text, float fontSize, const engine::Size& box, bool leftAligned,
             const engine::Point& at);

}  // namespace drawshow
