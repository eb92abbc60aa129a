/*
 * Builds a small card from a value and a type number. build first settles the picture paths and
 * the text, from the creature table, the equipment table or the fixed choices of amountLook, and
 * then hangs background, masked picture, caption and stars on one frame sprite. createRewardCard
 * and changeCard both rely on its result: false means the table row was missing and the card is
 * given up, while an unknown type still counts as success.
 */
#include "ui/widgets/RewardCard.h"

#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/TableMgr.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

constexpr const char* kCard = "Images/lobby_ui/common/scard/";
constexpr const char* kStoneIcon = "Images/lobby_ui/common/infopopup/evol_icon_";

// The length is bounded by the array, so a field filled to its last byte without a terminator is
// read as N characters and no further.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string card(const char* name) { return std::string(kCard) + name + ".png"; }

// Attributes outside 2 to 4 share the scard_b frame, so an unexpected table value still names a
// picture.
std::string heroFrame(int attribute) {
    switch (attribute) {
        case 2:
            return card("scard_r");
        case 3:
            return card("scard_y");
        case 4:
            return card("scard_g");
        default:
            return card("scard_b");
    }
}

Size scaled(const Node* n) {
    const Size s = n->getContentSize();
    return Size(s.width * n->getScaleX(), s.height * n->getScaleY());
}

// What a type shows: frame, background, amount picture and amount text.
struct Look {
    std::string frame;
    std::string back;
    std::string icon;
    std::string amount;
};

// Fills the look for an amount type and leaves it untouched when it returns false. A value of 500
// reads "500G" for type 1, "x500" for types 3 and 16, and plain "500" for 12 to 15.
bool amountLook(int value, int type, Look* look) {
    const std::string v = std::to_string(value);
    switch (type) {
        case 1:
            *look = {card("scard_y"), card("scard_bg"), "Images/lobby_ui/shop/store_icon_gold_02.png",
                     v + "G"};
            return true;
        case 3:
            *look = {card("scard_r"), card("scard_bg"), "Images/lobby_ui/shop/store_icon_zerul_01.png",
                     "x" + v};
            return true;
        case 12:
            *look = {card("scard_b"), card("scard_bg"), std::string(kStoneIcon) + "b.png", v};
            return true;
        case 13:
            *look = {card("scard_r"), card("scard_bg"), std::string(kStoneIcon) + "r.png", v};
            return true;
        case 14:
            *look = {card("scard_y"), card("scard_bg"), std::string(kStoneIcon) + "y.png", v};
            return true;
        case 15:
            *look = {card("scard_g"), card("scard_bg"), std::string(kStoneIcon) + "g.png", v};
            return true;
        case 16:
            *look = {card("scard_ticket"), card("scard_bg4"), card("loser_icon_ticket"), "x" + v};
            return true;
        default:
            return false;
    }
}

LabelTTF* outlinedLabel(const std::string& text, const Size& box) {
    LabelTTF* label = CommonUI::makeLabel(text, 19.5f, box, kTextAlignmentCenter, Color3B::WHITE);
    if (label) CommonUI::addStroke(label, 2.f, Color3B::BLACK);
    return label;
}

}  // namespace

RewardCard* RewardCard::createRewardCard(int value, int type) {
    auto* c = new RewardCard();
    // A failed card is deleted directly, which is right only because autorelease has not been
    // called on it yet.
    if (!c->init() || !c->build(value, type)) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

void RewardCard::changeCard(int value, int type) {
    removeAllChildrenWithCleanup(true);
    // The frame was one of the children just removed. It has to be nulled here because build can
    // return true without setting it, for an unknown type.
    m_pFrame = nullptr;
    if (build(value, type)) return;
    // The parent may hold the last reference, so the guard keeps the card alive until the removal
    // has returned. A caller without a reference of its own must not use the card after a failed
    // change.
    RefGuard self(this);
    removeFromParentAndCleanup(true);
}

bool RewardCard::build(int value, int type) {
    TableMgr* tables = TableMgr::getInstance();
    Look look;
    const TB_CREATURE* creature = nullptr;
    const TB_EQUIP* item = nullptr;
    // Both table lookups can return false before any child is added, so a failed build leaves
    // nothing half made.
    if (type == 6) {
        creature = findInIntMap(tables->m_mapCreature, value);
        if (!creature) return false;
        look.frame = heroFrame(creature->nAttribute);
        look.back = card(creature->nCardKind == 2 ? "scard_bg2" : "scard_bg");
    } else if (type == 7) {
        item = findInIntMap(tables->m_mapEquip, value);
        if (!item) return false;
        look.frame = card(item->nKind == 2 ? "scard_o2" : item->nKind == 3 ? "scard_o3" : "scard_o1");
        look.back = card(item->nCardBack == 1 ? "scard_bg4" : "scard_bg3");
    } else if (!amountLook(value, type, &look)) {
        return true;  // an unknown type: an empty card
    }

    m_pFrame = Sprite::create(look.frame);
    if (!m_pFrame) return true;  // pictures that cannot be loaded are left out
    m_pFrame->setPosition(Point(0.f, 0.f));
    addChild(m_pFrame);
    const Size fs = scaled(m_pFrame);
    if (Sprite* back = Sprite::create(look.back)) {
        // Children of the frame are placed from its bottom left corner, so half its size is the
        // middle.
        back->setPosition(Point(fs.width / 2.f, fs.height / 2.f));
        m_pFrame->addChild(back, -1);
    }

    ClippingLayer* clip = ClippingLayer::create(Sprite::create(card("mask00")));
    if (clip) {
        clip->setPosition(Point(8.f, 30.f));
        m_pFrame->addChild(clip);
    }
    // The mask's size places item and stone pictures. Without a clip it is empty, which does no
    // harm because the picture is then not added at all.
    const Size mask = clip && clip->getSprite() ? clip->getSprite()->getContentSize() : Size();
    Sprite* picture = nullptr;
    if (creature) {
        picture = CommonUI::createPortrait(creature, 1.5f);
        // The clip starts 8 points in from the frame's left edge, so 8 is taken off to centre on
        // the frame: with a frame 120 wide, x 52 in the clip is x 60 in the frame.
        if (picture) picture->setPosition(Point(fs.width / 2.f - 8.f, 0.f));
    } else if (item) {
        // The picture is a table text: a patched table must not reach outside the assets.
        const std::string path = fieldText(item->szText2);
        picture = FileUtils::isSafeRelativePath(path) ? Sprite::create(path) : nullptr;
        if (picture) {
            picture->setScale(1.5f);
            picture->setPosition(Point(fs.width / 2.f - 8.f, mask.height / 2.f));
        }
    } else {
        picture = Sprite::create(look.icon);
        if (picture) {
            picture->setScale(0.75f);
            // Soul stones sit in the middle of the mask; the other amount pictures are anchored at
            // its bottom left corner, tickets 15 points higher.
            if (type >= 12 && type <= 15) {
                picture->setPosition(Point(mask.width / 2.f, mask.height / 2.f));
            } else {
                picture->setAnchorPoint(Point(0.f, 0.f));
                picture->setPosition(Point(0.f, type == 16 ? 15.f : 0.f));
            }
        }
    }
    if (picture && clip) clip->addChild(picture);

    std::string text = look.amount;
    Size box(130.f, 28.f);
    if (creature) {
        text = CommonUI::creatureName(creature);
        box = Size(130.f, 29.f);
    } else if (item) {
        const TB_EQUIP_TEXT* local = Common::EquipText(item->nID);
        // The separate text row wins when there is one; otherwise the item's own text is shown.
        text = local ? fieldText(local->szText1) : fieldText(item->szText1);
    }
    if (LabelTTF* label = outlinedLabel(text, box)) {
        label->setPosition(Point(fs.width / 2.f, 18.f));
        m_pFrame->addChild(label, 4);
    }
    // Equipment passes a fixed 1 where a hero passes its card kind. Amount cards get no stars.
    if (creature) CommonUI::addStars(m_pFrame, creature->nGrade, creature->nCardKind, 20.f, 9.f, 45.f, 3);
    if (item) CommonUI::addStars(m_pFrame, item->nGrade, 1, 20.f, 9.f, 45.f, 3);
    return true;
}
