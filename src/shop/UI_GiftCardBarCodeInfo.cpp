/*
 * Looks up a won card and its gift-event row, then lays both out on one background picture over a
 * touch blocker. The checks that can fail come before the first child is added, so a false result
 * leaves the layer empty. Text and pictures come from the row, while the barcode image and PIN
 * come from the card; the close button removes the whole layer.
 */
#include "shop/UI_GiftCardBarCodeInfo.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

// Centres the child on the given point. A null parent or child is skipped, so callers can pass the
// result of a create call straight in and a missing picture just leaves a gap.
void place(Node* parent, Node* child, const Point& at, int z = 0) {
    if (!parent || !child) return;
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(at);
    parent->addChild(child, z);
}

}  // namespace

UI_GiftCardBarCodeInfo* UI_GiftCardBarCodeInfo::createUI() {
    auto* popup = new UI_GiftCardBarCodeInfo();
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

std::string UI_GiftCardBarCodeInfo::groupPin(const std::string& pin) {
    std::string out;
    // The last group may be shorter than four, since substr stops at the end: "1234567890" gives
    // "1234 5678 90 ". An empty PIN gives an empty string.
    for (size_t i = 0; i < pin.size(); i += 4) out += pin.substr(i, 4) + " ";
    return out;
}

bool UI_GiftCardBarCodeInfo::showUI(int entry, const Point& centre) {
    const BarcodeInfo card = GameDataMgr::getInstance()->getGiftCardBarcodeInfo(entry);
    const TB_GIFTEVENT* row = findInIntMap(TableMgr::getInstance()->m_mapGiftEvent, card.nGiftIdx);
    if (!row) return false;  // no row: no popup at all rather than an empty one
    // Without its background the popup would have no close button: a blocker alone would hold the
    // screen for good.
    Sprite* bg = Sprite::create("Images/lobby_ui/eventbox/event_bg03.png");
    if (!bg) return false;
    m_nIndex = entry;
    // At z -1 the blocker lies behind the background, which is added at z 0.
    if (BlockLayer* block = BlockLayer::create()) addChild(block, -1);
    place(this, bg, centre);
    MenuItemImage* close = MenuItemImage::create("Images/lobby_ui/common/common_btn_close_01.png",
                                                 "Images/lobby_ui/common/common_btn_close_01.png", this,
                                                 menu_selector(UI_GiftCardBarCodeInfo::clickExitBtn));
    if (Menu* menu = close ? Menu::createWithItem(close) : nullptr) {
        close->setAnchorPoint(Point(0.f, 0.f));
        menu->setAnchorPoint(Point(0.f, 0.f));
        menu->setPosition(Point(525.f, 810.f));
        bg->addChild(menu);
    }
    if (Sprite* glow = Sprite::create("Images/lobby_ui/eventbox/event_bg03_eff.png")) {
        place(bg, glow, Point(130.f, 800.f));
        glow->runAction(RepeatForever::create(RotateBy::create(4.f, 360.f)));
    }
    // Shares its centre with the turning glow; z 2 keeps it in front of the glow at z 0.
    if (Sprite* picture = Sprite::create(row->szText[2])) {
        picture->setScale(0.3f);
        place(bg, picture, Point(130.f, 800.f), 2);
    }
    // These two cards get a smaller font in a higher box, 34 in 76 instead of 40 in 44, which
    // leaves room for a second line of the name.
    const bool tall = card.nGiftIdx == 2 || card.nGiftIdx == 5;
    place(bg,
          CommonUI::makeLabel(row->szText[1], tall ? 34.f : 40.f, Size(280.f, tall ? 76.f : 44.f),
                              kTextAlignmentCenter, Color3B::WHITE),
          Point(tall ? 360.f : 345.f, 802.f));
    // The pin helper leaves the path empty for a pin that is no plain file name.
    if (!card.strImage.empty()) place(bg, Sprite::create(card.strImage), Point(313.f, 626.f));
    place(bg,
          CommonUI::makeLabel(groupPin(card.strPin), 34.f, Size(480.f, 44.f), kTextAlignmentCenter,
                              Color3B::BLACK),
          Point(306.5f, 538.f), 2);
    if (LabelTTF* note = LabelTTF::create(row->szText[6], Common::GetStr(1000), 24.f, Size(280.f, 34.f),
                                          kTextAlignmentLeft, kVerticalTextAlignmentCenter)) {
        // Anchored at the middle of its left edge, so x 160 is where the text box begins.
        note->setAnchorPoint(Point(0.f, 0.5f));
        note->setPosition(Point(160.f, 448.f));
        bg->addChild(note);
    }
    place(bg, Sprite::create(row->szText[4]), Point(306.5f, 270.f));
    place(bg, Sprite::create(row->szText[5]), Point(306.5f, 95.f));
    return true;
}

// The blocker is a child of this layer and goes with it, which frees the screen again.
void UI_GiftCardBarCodeInfo::clickExitBtn(Ref*) { removeFromParentAndCleanup(true); }
