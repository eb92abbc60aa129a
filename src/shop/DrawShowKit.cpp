/*
 * Builds the pictures, animations and buttons that a draw show puts on its own node. The functions
 * keep no state: each makes engine objects and returns them or adds them to the node it was given,
 * and a missing picture gives null or a show without that part. Both button makers write their
 * text through caption, so a label that cannot be made leaves the button usable but bare.
 */
#include "shop/DrawShowKit.h"

#include <string>

#include "core/Common.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace drawshow {

Sprite* stage(Node* show, Ref* target, SEL_MenuHandler click, bool catchTaps, bool gold) {
    if (catchTaps) {
        if (clickBlockLayer* catcher = clickBlockLayer::createUI()) {
            catcher->setClickFunc(target, click);
            show->addChild(catcher);
        }
    } else if (BlockLayer* block = BlockLayer::create()) {
        show->addChild(block);
    }
    Sprite* background =
        Sprite::create(gold ? "Images/lobby_ui/shop/gotchabg01.png" : "Images/lobby_ui/shop/gotchabg00.png");
    // The tap layer is already on `show` here, so a null result still leaves the touches caught.
    if (!background) return nullptr;
    const Size win = Director::getInstance()->getVisibleSize();
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(Point(win.width / 2, win.height / 2 - 150.f));
    show->addChild(background);
    const Size bg = background->getContentSize();
    // Placed in the background's own coordinates: 250 above its middle, which itself sits 150
    // below the window's, so the light ends up 100 above the window's middle while nothing is
    // scaled. The z of -1 draws it behind its parent.
    if (Sprite* focus = Sprite::create("Images/lobby_ui/shop/store_focus_01.png")) {
        focus->setAnchorPoint(Point(0.5f, 0.5f));
        focus->setPosition(Point(bg.width / 2, bg.height / 2 + 250.f));
        background->addChild(focus, -1);
    }
    return background;
}

// Thirty frames of 0.0825 seconds make a flash of about 2.5 seconds. The two frame prefixes differ
// in the case of one letter, so one cannot be made from the other by swapping the metal's name.
FiniteTimeAction* summonFlash(bool gold) {
    Animation* flash = gold ? CommonUI::animatebyplist("Images/fx/ui_fx/summonhero_gold.plist",
                                                       "summonHero_gold_", kSummonFrames)
                            : CommonUI::animatebyplist("Images/fx/ui_fx/summonhero_silver.plist",
                                                       "summonhero_silver_", kSummonFrames);
    if (!flash) return nullptr;
    flash->setDelayPerUnit(kFrameDelay);
    return Animate::create(flash);
}

Sprite* cardGlow() {
    Animation* glow =
        CommonUI::animatebyplist("Images/fx/ui_fx/summonhero_cardglow.plist", "cardglow_", kGlowFrames);
    if (!glow) return nullptr;
    glow->setDelayPerUnit(kFrameDelay);
    // The sprite starts without a picture and takes its frames from the animation, one round of 16
    // frames lasting 1.32 seconds. The anchor is a fraction of the size, so it stays centred
    // whatever size a frame has.
    Sprite* sprite = Sprite::create();
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    sprite->runAction(RepeatForever::create(Animate::create(glow)));
    return sprite;
}

void caption(Node* item, int text, float fontSize, const Size& box, bool leftAligned, const Point& at) {
    if (!item) return;
    LabelTTF* label =
        CommonUI::makeLabel(Common::GetStr(text), fontSize, box,
                            leftAligned ? kTextAlignmentLeft : kTextAlignmentCenter, Color3B::WHITE);
    if (!label) return;
    label->setPosition(at);
    item->addChild(label, 5);
}

MenuItem* okButton(Ref* target, SEL_MenuHandler selector, float scale) {
    MenuItemImage* ok = MenuItemImage::create("Images/popup/button_ok_001.png",
                                              "Images/popup/button_ok_001.png", target, selector);
    if (!ok) return nullptr;
    ok->setAnchorPoint(Point(0.5f, 0.5f));
    ok->setScale(scale);
    // The content size ignores the scale set above, so the caption is placed in unscaled points
    // and shrinks or grows with the button.
    const Size s = ok->getContentSize();
    caption(ok, 1, 38.f, Size(400.f, 48.f), false, Point(s.width / 2, s.height / 2 + 5.f));
    return ok;
}

namespace {

// `state` is 0 for the normal face and 1 for the pressed one, and picks the matching entry of each
// pair here and in `look`.
Sprite* againState(const AgainLook& look, int price, int state) {
    Sprite* face = Sprite::create(look.images[state]);
    if (!face) return nullptr;
    static constexpr const char* kSign[2] = {"Images/lobby_ui/shop/pick_txt_x.png",
                                             "Images/lobby_ui/shop/pick_txt_x_02.png"};
    static constexpr const char* kFont[2] = {"Images/lobby_ui/shop/pick_font_01.png",
                                             "Images/lobby_ui/shop/pick_font_02.png"};
    if (Sprite* sign = Sprite::create(kSign[state])) {
        sign->setAnchorPoint(Point(0.f, 0.f));
        sign->setPosition(Point(look.signX[state], 35.f));
        face->addChild(sign, 100);
    }
    // The atlas finds a glyph by its distance from '+', so '0' is cell 5 of the 23 by 32 grid.
    // "000" is only the starting text and is replaced by the price at once.
    if (LabelAtlas* label = LabelAtlas::create("000", kFont[state], 23, 32, '+')) {
        label->setString(std::to_string(price));
        label->setAnchorPoint(Point(0.f, 0.f));
        label->setPosition(Point(look.priceX[state], 35.f));
        face->addChild(label, 100);
    }
    return face;
}

}  // namespace

MenuItem* againButton(const AgainLook& look, int price, Ref* target, SEL_MenuHandler selector) {
    Sprite* normal = againState(look, price, 0);
    Sprite* pressed = againState(look, price, 1);
    if (!normal || !pressed) return nullptr;
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, target, selector);
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0.5f, 0.5f));
    item->setScale(look.scale);
    const Size s = item->getContentSize();
    caption(item, look.caption, 34.f, Size(400.f, 44.f), true,
            Point(s.width / 2 + 175.f, s.height / 2 + 2.f));
    if (look.badge) {
        if (Sprite* badge = Sprite::create(Common::GetPath("Images/lobby_ui/shop/btn_discount.png"))) {
            badge->setAnchorPoint(Point(0.f, 0.f));
            badge->setPosition(Point(20.f, 80.f));
            badge->setScale(1.3f);
            item->addChild(badge);
        }
    }
    return item;
}

int drawPrice(int drawId, int fallback) {
    // Only a missing row gives the fallback: a row whose price is 0 returns 0.
    const TB_RANDOM* row = findInIntMap(TableMgr::getInstance()->m_mapRandom, drawId);
    return row ? row->nPrice : fallback;
}

}  // namespace drawshow
