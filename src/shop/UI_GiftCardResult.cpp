/*
 * Plays the result of a draw: a closed box shakes, bursts open and gives way to the gift. showUI
 * builds the whole scene at once, with the gift already in place at a lower z than the box. The
 * box's action then calls openTreasure, which in turn schedules showgift to remove the box and add
 * the OK button. m_pBackground and m_pBoxHolder carry the scene between these steps.
 */
#include "shop/UI_GiftCardResult.h"

#include <string>

#include "core/Common.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

// Shared by the gift picture and its glow, so both keep the same centre.
constexpr Point kGiftAt(305.f, 380.f);

// Skips a null parent or child, so a picture that fails to load is left out without a check at the
// call.
void place(Node* parent, Node* child, const Point& anchor, const Point& at, int z = 0) {
    if (!parent || !child) return;
    child->setAnchorPoint(anchor);
    child->setPosition(at);
    parent->addChild(child, z);
}

// What to show for a gift: picture path, scale and caption. The defaults, an empty path and text,
// stand for a gift with nothing to show.
struct GiftLook {
    std::string picture;
    float scale = 1.f;
    std::string text;
};

// Kinds 1, 3 and 5 put nAmount into their caption and enlarge their picture three times; kinds 4
// and 11 have a fixed caption, ignore the amount and show their picture at its own size. Kind 1
// with amount 500 gives the coin picture at scale 3 and string 5380 formatted with 500. An
// unlisted kind gives an empty look.
GiftLook lookOf(const TB_GIFT& gift) {
    switch (gift.nKind) {
        case 1:
            return {"Images/lobby_ui/attendance/attendance_gift_coin.png", 3.f,
                    Common::GetStrFormat(5380, gift.nAmount)};
        case 3:
            return {"Images/lobby_ui/attendance/attendance_gift_zerul.png", 3.f,
                    Common::GetStrFormat(5381, gift.nAmount)};
        case 4:
            return {Common::GetPath("Images/lobby_ui/eventbox/coupon_character.png"), 1.f,
                    Common::GetStr(5383)};
        case 5:
            return {"Images/lobby_ui/attendance/attendance_gift_star.png", 3.f,
                    Common::GetStrFormat(5382, gift.nAmount)};
        case 11:
            return {Common::GetPath("Images/lobby_ui/eventbox/coupon_item.png"), 1.f, Common::GetStr(5384)};
        default:
            return {};
    }
}

}  // namespace

UI_GiftCardResult* UI_GiftCardResult::createUI() {
    auto* popup = new UI_GiftCardResult();
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void UI_GiftCardResult::showUI(bool won, int value, const Point& centre) {
    TableMgr* tables = TableMgr::getInstance();
    // value is a key into one of two tables, chosen by won: gift events for a win, plain gifts
    // otherwise. Without a matching row the popup still opens, just with no gift picture and an
    // empty caption.
    const TB_GIFTEVENT* event = won ? findInIntMap(tables->m_mapGiftEvent, value) : nullptr;
    const TB_GIFT* gift = won ? nullptr : findInIntMap(tables->m_mapGift, value);
    if (BlockLayer* block = BlockLayer::create()) addChild(block, -1);
    m_pBackground = Sprite::create("Images/lobby_ui/eventbox/event_bg02.png");
    if (!m_pBackground) return;
    place(this, m_pBackground, Point(0.5f, 0.5f), centre);
    MenuItemImage* close = MenuItemImage::create("Images/lobby_ui/common/common_btn_close_01.png",
                                                 "Images/lobby_ui/common/common_btn_close_01.png", this,
                                                 menu_selector(UI_GiftCardResult::clickExitBtn));
    if (Menu* menu = close ? Menu::createWithItem(close) : nullptr) {
        close->setAnchorPoint(Point(0.f, 0.f));
        place(m_pBackground, menu, Point(0.f, 0.f), Point(515.f, 600.f));
    }
    m_pBoxHolder = Sprite::create("Images/lobby_ui/eventbox/box.png");
    if (m_pBoxHolder) {
        // At z 5 the box lies over the gift at z 3. Its anchor is the lower left corner, which
        // openTreasure allows for when it works out the centre.
        place(m_pBackground, m_pBoxHolder, Point(0.f, 0.f), Point(57.f, 130.f), 5);
        if (Sprite* box = Sprite::create("Images/lobby_ui/eventbox/event_box01.png")) {
            const Size hs = m_pBoxHolder->getContentSize();
            place(m_pBoxHolder, box, Point(0.5f, 0.5f), Point(hs.width / 2.f, hs.height / 2.f));
            box->setTag(kBoxTag);
            // Wider, back to normal, then taller: 0.6 seconds a round, so two rounds take 1.2
            // seconds before openTreasure runs. The lambda holds a bare this; closing the popup
            // early removes the box with cleanup, which stops the action before it could call into
            // a dead object.
            auto* shake = Sequence::create(ScaleTo::create(0.2f, 1.05f, 1.f), ScaleTo::create(0.2f, 1.f),
                                           ScaleTo::create(0.2f, 1.f, 1.2f));
            box->runAction(
                Sequence::create(Repeat::create(shake, 2), CallFunc::create([this] { openTreasure(); })));
        }
    }
    std::string text;
    if (won) {
        place(m_pBackground, Sprite::create("Images/gift_event/event_txt01.png"), Point(0.5f, 0.5f),
              Point(305.f, 150.f));
        if (event) {
            text = event->szText[1];
            if (Sprite* picture = Sprite::create(event->szText[2])) {
                picture->setScale(0.7f);
                place(m_pBackground, picture, Point(0.5f, 0.5f), kGiftAt, 3);
            }
        }
    } else {
        place(m_pBackground, Sprite::create("Images/gift_event/event_txt02.png"), Point(0.5f, 0.5f),
              Point(305.f, 160.f));
        if (gift) {
            const GiftLook look = lookOf(*gift);
            text = look.text;
            // An empty path means an unlisted kind, so no sprite is tried.
            if (Sprite* picture = look.picture.empty() ? nullptr : Sprite::create(look.picture)) {
                picture->setScale(look.scale);
                place(m_pBackground, picture, Point(0.5f, 0.5f), kGiftAt, 3);
            }
        }
    }
    if (Sprite* glow = Sprite::create("Images/lobby_ui/rewardbox/wmap_reward_eff.png")) {
        glow->setScale(1.5f);
        // Added at z 0, so it turns behind the gift.
        place(m_pBackground, glow, Point(0.5f, 0.5f), kGiftAt);
        glow->runAction(RepeatForever::create(RotateBy::create(4.f, 360.f)));
    }
    place(m_pBackground,
          CommonUI::makeLabel(text, 30.f, Size(240.f, 40.f), kTextAlignmentCenter, Color3B::WHITE),
          Point(0.5f, 0.5f), Point(165.f, 208.f));
}

void UI_GiftCardResult::clickExitBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(20);
    removeFromParentAndCleanup(true);
}

void UI_GiftCardResult::openTreasure() {
    if (!m_pBoxHolder || !m_pBackground) return;
    // Only the texture is swapped, so the box keeps its place and scale. If the open picture
    // cannot be loaded, the closed one stays.
    if (auto* box = dynamic_cast<Sprite*>(m_pBoxHolder->getChildByTag(kBoxTag)))
        if (Texture2D* open =
                TextureCache::getInstance()->addImage("Images/lobby_ui/eventbox/event_box02.png"))
            box->setTexture(open);
    SndMgr::getInstance()->PlayEffect(21);
    Sprite* burst = Sprite::create();
    if (!burst) return;
    burst->setScale(0.5f);
    // The holder's position is its lower left corner, so half its size is added to reach the
    // centre. A holder of 500 x 400 at (57, 130) would give (307, 330).
    const Point at = m_pBoxHolder->getPosition() + Point(m_pBoxHolder->getContentSize().width / 2.f,
                                                         m_pBoxHolder->getContentSize().height / 2.f);
    place(m_pBackground, burst, Point(0.5f, 0.5f), at, 10);
    if (Animation* frames =
            CommonUI::animatebyplist("Images/fx/ui_fx/nurture_basecardfusion.plist", "basecardfusion_", 24)) {
        frames->setDelayPerUnit(0.0825f);
        burst->runAction(Sequence::create(DelayTime::create(0.1f), Animate::create(frames)));
    }
    // Runs alongside the frame animation on the same sprite. The burst waits 0.1 seconds, grows
    // from 0.5 to 10 within one second, holds for 0.3 and removes itself after 1.4 seconds in all,
    // which also ends any frames still playing.
    burst->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(1.f, 10.f),
                                      DelayTime::create(0.3f), RemoveSelf::create()));
    // Runs on the popup, not on the box, because showgift destroys the box. At 0.8 seconds the
    // burst has grown for 0.7 seconds to a scale of about 7, and at z 10 it is drawn over the box
    // as that disappears.
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this] { showgift(); })));
}

void UI_GiftCardResult::showgift() {
    if (!m_pBackground) return;
    if (m_pBoxHolder) {
        m_pBoxHolder->removeFromParentAndCleanup(true);
        // Cleared because the node is gone; openTreasure tests this pointer before it uses the
        // box.
        m_pBoxHolder = nullptr;
    }
    // OK appears only after the box has gone and shares its handler with the close button, which
    // is there from the start.
    MenuItemImage* ok =
        MenuItemImage::create("Images/lobby_ui/exit/btn_ok_01.png", "Images/lobby_ui/exit/btn_ok_02.png",
                              this, menu_selector(UI_GiftCardResult::clickExitBtn));
    if (Menu* menu = ok ? Menu::createWithItem(ok) : nullptr) {
        ok->setAnchorPoint(Point(0.5f, 0.5f));
        place(m_pBackground, menu, Point(0.5f, 0.5f), Point(305.f, 65.f));
    }
}
