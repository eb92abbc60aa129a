/*
 * Builds a large hero card and turns taps on it into handler calls. The factories get a bare card
 * from make; buildBase then lays down the background with its frame, and the portrait, level, star
 * and enchant parts hang on that background, so buildBase must succeed before they are added.
 * bindRecord remembers the record shown, and changeCardInfo clears the card and builds it again. A
 * touch is tracked in m_press from began to ended, where clickEnd checks the release point and the
 * running layer before calling the target.
 */
#include "ui/widgets/SpriteBigHeroCard.h"

#include <string>

#include "core/BattleRecords.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

// Attributes outside 2 to 4 get the lcard_b frame, including the 0 passed for a card without a
// creature row.
const char* frameFor(int attribute) {
    switch (attribute) {
        case 2:
            return "Images/lobby_ui/common/lcard/lcard_r.png";
        case 3:
            return "Images/lobby_ui/common/lcard/lcard_y.png";
        case 4:
            return "Images/lobby_ui/common/lcard/lcard_g.png";
        default:
            return "Images/lobby_ui/common/lcard/lcard_b.png";
    }
}

Size scaled(const Node* n) {
    const Size s = n->getContentSize();
    return Size(s.width * n->getScaleX(), s.height * n->getScaleY());
}

// Distance at scale 1 from the number's right edge back to the caption's left edge; a second digit
// needs 26 points more.
float captionOffset(int level) { return level < 10 ? 74.f : 100.f; }

}  // namespace

// The content size stays empty until buildBase takes it from the background, so a card whose
// background cannot be loaded has no size.
SpriteBigHeroCard* SpriteBigHeroCard::make() {
    auto* c = new SpriteBigHeroCard();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    c->setContentSize(Size());
    return c;
}

SpriteBigHeroCard* SpriteBigHeroCard::createHerocard(stInvenCharacterInfo* record, eBIGHEROCARD_TYPE type,
                                                     bool popup) {
    (void)popup;
    SpriteBigHeroCard* card = make();
    if (!card) return nullptr;
    // The type decides between a walking figure and a still portrait. Of the three factories this
    // is the one that turns touches on.
    if (type == eBIGHEROCARD_TYPE_ANIMATION)
        card->setPopupCardinfo(record);
    else
        card->setcardinfo(record);
    card->setTouchEnabled(true);
    return card;
}

SpriteBigHeroCard* SpriteBigHeroCard::createHerocard_Image(const TB_CREATURE* row, int level, int enchant) {
    SpriteBigHeroCard* card = make();
    if (!card) return nullptr;
    // Without a table row the card is still returned, as a bare background and frame.
    if (!row) {
        card->buildBase(0, 1);
        return card;
    }
    if (!card->buildBase(row->nAttribute, row->nCardKind)) return card;
    card->fill(row, level, enchant, true);
    if (card->m_pEnchantGroup && card->m_pFrame) {
        const Size fs = scaled(card->m_pFrame);
        // The group starts at the card's origin and is moved here to the top right. Its label sits
        // 13 points inside it, so on a frame of 300 by 400 the group goes to (220, 347) and the
        // text starts at (233, 360).
        card->m_pEnchantGroup->setPosition(Point(fs.width - 80.f, fs.height - 53.f));
    }
    return card;
}

SpriteBigHeroCard* SpriteBigHeroCard::createHerocard_PvpImage(const stCreature* unit, bool showLevel) {
    // A null unit gives no card, while a unit whose creature row is missing gives a bare one.
    if (!unit) return nullptr;
    SpriteBigHeroCard* card = make();
    if (!card) return nullptr;
    const TB_CREATURE* row = findInIntMap(TableMgr::getInstance()->m_mapCreature, unit->nCreatureID);
    if (!row) {
        card->buildBase(0, 1);
        return card;
    }
    if (!card->buildBase(row->nAttribute, row->nCardKind)) return card;
    card->addPortrait(row, false);
    Size fs = card->m_pFrame ? scaled(card->m_pFrame) : scaled(card->m_pBackground);
    if (showLevel) {
        // Capped as addLv caps it, so the offset fits the digits that will be shown. addLv puts
        // the caption 1.25 offsets left of the number's right edge; adding the same amount to 5
        // pins the caption at x 5. Level 30 puts the number's edge at 130, level 7 at 97.5.
        const int level = unit->nLevel > 30 ? 30 : unit->nLevel;
        card->addLv(unit->nLevel, Point(5.f + 1.25f * captionOffset(level), fs.height - 40.f), 1.25f);
    }
    card->addEnchant(unit->nEnchant, 1.f);
    if (card->m_pEnchantGroup) card->m_pEnchantGroup->setPosition(Point(fs.width - 80.f, fs.height - 53.f));
    if (card->m_pFrame) {
        char path[128];
        // Card kind 2 has one fixed badge whatever its grade; otherwise the grade picks the file,
        // so grade 4 loads main_star4.png.
        if (row->nCardKind == 2)
            snprintf(path, sizeof path, "Images/lobby_ui/lobby/main_star6_kelvor.png");
        else
            snprintf(path, sizeof path, "Images/lobby_ui/lobby/main_star%d.png", row->nGrade);
        if (Sprite* badge = Sprite::create(path)) {
            badge->setScale(1.75f);
            badge->setPosition(Point(fs.width / 2.f, 50.f));
            card->m_pFrame->addChild(badge);
        }
    }
    return card;
}

void SpriteBigHeroCard::clear() {
    removeAllChildrenWithCleanup(true);
    // These all pointed into the children just removed. They must be null before a rebuild, since
    // buildBase may fail and the touch code tests them. The bound record and the click handler are
    // kept.
    m_pBackground = m_pFrame = nullptr;
    m_pLevelGroup = m_pStarGroup = m_pEnchantGroup = nullptr;
    m_pLevelNumber = nullptr;
    m_pLevelCaption = nullptr;
    setContentSize(Size());
}

void SpriteBigHeroCard::bindRecord(stInvenCharacterInfo* record) {
    m_pInfo = record;
    m_nInfoSequence = record ? record->nSequenceID : 0;
    // The addresses are compared, not just the ids: a record that merely shares its id with an
    // inventory one stays a plain pointer, and its owner must keep it alive for as long as the
    // card may hand it out.
    m_bInventoryRecord =
        record && GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nInfoSequence) == record;
}

// An inventory record is looked up again on each call, so the answer follows the inventory and not
// a stored address.
stInvenCharacterInfo* SpriteBigHeroCard::getCharacterInfo() const {
    if (m_bInventoryRecord)
        return GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nInfoSequence);
    return m_pInfo;
}

// False means there is no background to hang anything on. A missing frame still gives true with
// m_pFrame null, so callers test it, and such a card takes no taps.
bool SpriteBigHeroCard::buildBase(int attribute, int kind) {
    m_pBackground = Sprite::create(kind == 2 ? "Images/lobby_ui/common/lcard/lscard_bg2.png"
                                             : "Images/lobby_ui/common/lcard/lcard_bg.png");
    if (!m_pBackground) return false;
    m_pBackground->setAnchorPoint(Point(0.f, 0.f));
    m_pBackground->setPosition(Point(0.f, 0.f));
    addChild(m_pBackground, 1);
    setContentSize(scaled(m_pBackground));
    m_pFrame = Sprite::create(frameFor(attribute));
    if (m_pFrame) {
        m_pFrame->setAnchorPoint(Point(0.f, 0.f));
        m_pFrame->setPosition(Point(0.f, 0.f));
        m_pBackground->addChild(m_pFrame, 3, kTagFrame);
    }
    return true;
}

void SpriteBigHeroCard::addPortrait(const TB_CREATURE* creature, bool walking) {
    ClippingLayer* clip = ClippingLayer::create(Sprite::create("Images/lobby_ui/common/lcard/bigmask00.png"));
    if (!clip) return;
    clip->setPosition(Point(8.f, 8.f));
    // At z 2 the portrait lies under the frame at 3, the level and enchant groups at 5 and the
    // stars at 6.
    m_pBackground->addChild(clip, 2);
    // Given in the clip's coordinates, which start 8 points in: a background 300 wide gives x 142,
    // which is the card's middle at 150.
    const Point at(scaled(m_pBackground).width / 2.f - 8.f, 0.f);
    if (walking) {
        const TB_ANIMATION* anim =
            findInIntMap(TableMgr::getInstance()->m_mapAnimation, creature->nAnimation);
        SpriteAnim* walker = anim ? SpriteAnim::createCreature(anim) : nullptr;
        // A missing animation leaves the mask empty; the still portrait is not used in its place.
        if (!walker) return;
        walker->setAnchorPoint(Point(creature->fPortraitAnchorX, creature->fPortraitAnchorY));
        walker->setScale(2.5f);
        walker->setPosition(at);
        clip->addChild(walker, 2, kTagPortrait);
        walker->setAnimation("walk_sw", true, false, false);
        return;
    }
    if (Sprite* portrait = CommonUI::createPortrait(creature, 2.5f)) {
        portrait->setPosition(at);
        clip->addChild(portrait, 2, kTagPortrait);
    }
}

// The position is the number's bottom right corner, so digits grow to the left and the caption
// moves out of their way. At x 215 and scale 1, level 5 puts the caption at 141 and level 12 at
// 115; level 35 is shown as 30.
void SpriteBigHeroCard::addLv(int level, const Point& position, float scale) {
    const int shown = level > 30 ? 30 : level;
    m_pLevelGroup = Node::create();
    m_pBackground->addChild(m_pLevelGroup, 5);
    m_fLevelScale = scale;
    m_pLevelNumber = LabelAtlas::create(std::to_string(shown), "fonts/lcard_num_01.png", 23, 30, '+');
    if (m_pLevelNumber) {
        m_pLevelNumber->setAnchorPoint(Point(1.f, 0.f));
        m_pLevelNumber->setScale(scale);
        m_pLevelNumber->setPosition(position);
        m_pLevelGroup->addChild(m_pLevelNumber, 5, kTagLevel);
    }
    if (Sprite* caption = Sprite::create("Images/lobby_ui/common/herocard/lcard_text_lv.png")) {
        caption->setAnchorPoint(Point(0.f, 0.f));
        caption->setScale(scale);
        caption->setPosition(Point(position.x - scale * captionOffset(shown), position.y));
        m_pLevelGroup->addChild(caption, 2);
        m_pLevelCaption = caption;
    }
}

void SpriteBigHeroCard::addGrade(int grade, int kind) {
    m_pStarGroup = Node::create();
    m_pBackground->addChild(m_pStarGroup, 6);
    CommonUI::addStars(m_pStarGroup, grade, kind, 25.f, 22.f, 205.f, 6);
}

void SpriteBigHeroCard::addEnchant(int enchant, float scale) {
    m_pEnchantGroup = Node::create();
    m_pBackground->addChild(m_pEnchantGroup, 5);
    const std::string text = enchant >= 1 ? "+" + std::to_string(enchant) : "";
    // The glyph strip starts at '+' with cells of 23 by 30 and follows character order, so the
    // sign and the digits come from one picture.
    if (LabelAtlas* label = LabelAtlas::create(text, "fonts/lcard_num_02.png", 23, 30, '+')) {
        label->setScale(scale);
        label->setAnchorPoint(Point(0.f, 0.f));
        label->setPosition(Point(13.f, 13.f));
        m_pEnchantGroup->addChild(label, 5, kTagLevel);
    }
}

void SpriteBigHeroCard::fill(const TB_CREATURE* creature, int level, int enchant, bool walking) {
    addPortrait(creature, walking);
    addLv(level, Point(215.f, 13.f), 1.f);
    addGrade(creature->nGrade, creature->nCardKind);
    addEnchant(enchant, 1.f);
}

void SpriteBigHeroCard::setcardinfo(stInvenCharacterInfo* record) {
    // Bound before the table lookup, so a card whose creature row is missing still reports its
    // record.
    bindRecord(record);
    const TB_CREATURE* creature =
        record ? findInIntMap(TableMgr::getInstance()->m_mapCreature, record->nTableID) : nullptr;
    if (!creature) {
        buildBase(0, 1);
        return;
    }
    if (buildBase(creature->nAttribute, creature->nCardKind))
        fill(creature, record->nLevel, record->nEnchant, false);
}

// Differs from setcardinfo in the walking figure alone. Neither removes what is already there, so
// a card in use is changed through changeCardInfo.
void SpriteBigHeroCard::setPopupCardinfo(stInvenCharacterInfo* record) {
    bindRecord(record);
    const TB_CREATURE* creature =
        record ? findInIntMap(TableMgr::getInstance()->m_mapCreature, record->nTableID) : nullptr;
    if (!creature) {
        buildBase(0, 1);
        return;
    }
    if (buildBase(creature->nAttribute, creature->nCardKind))
        fill(creature, record->nLevel, record->nEnchant, true);
}

void SpriteBigHeroCard::changeCardInfo(stInvenCharacterInfo* record, eBIGHEROCARD_TYPE type) {
    // Needed first because buildBase adds a new background without taking the old one away.
    clear();
    if (type == eBIGHEROCARD_TYPE_ANIMATION)
        setPopupCardinfo(record);
    else
        setcardinfo(record);
}

void SpriteBigHeroCard::setclickHandler(Ref* target, SEL_MenuHandler selector) {
    m_pTarget = target;
    m_pSelector = selector;
    // Drops a press in progress, so a finger already down does not fire the new handler when it
    // lifts.
    m_press.release();
}

void SpriteBigHeroCard::setPopupFunc(bool on) {
    (void)on;
    setTouchEnabled(true);
}

void SpriteBigHeroCard::SetBigScaleMode() {
    for (Node* group : {m_pLevelGroup, m_pStarGroup}) {
        if (!group) continue;
        group->setScale(1.5f);
        group->setAnchorPoint(Point(0.f, 0.f));
    }
    // Scaling pushes the contents away from the group's origin and the offset pulls them back: the
    // number that fill puts at (215, 13) scales to (322.5, 19.5) and ends at (212.5, 14.5).
    if (m_pLevelGroup) m_pLevelGroup->setPosition(Point(-110.f, -5.f));
    if (m_pStarGroup) m_pStarGroup->setPosition(Point(-10.f, -107.f));
}

void SpriteBigHeroCard::setlvFont(int level) {
    // A card that was cleared or built without a number is left as it is.
    if (!m_pLevelNumber) return;
    const int shown = level > 30 ? 30 : level;
    m_pLevelNumber->setString(std::to_string(shown));
    if (!m_pLevelCaption) return;
    const Point at = m_pLevelNumber->getPosition();
    m_pLevelCaption->setPosition(Point(at.x - captionOffset(shown), at.y));
}

bool SpriteBigHeroCard::hitTest(const Point& world) const {
    if (!m_pBackground) return false;
    const Size s = m_pBackground->getContentSize();
    // The point is converted into the background's own space, which already undoes every scale
    // above it, so the unscaled content size is the right one here.
    return Rect(0.f, 0.f, s.width, s.height).containsPoint(m_pBackground->convertToNodeSpace(world));
}

void SpriteBigHeroCard::ccTouchesBegan(const TouchSet& touches, Event* event) {
    (void)event;
    // Only the first touch of the set is looked at, and a card hidden by itself or by an ancestor
    // starts no press.
    if (touches.empty() || !m_pFrame || !isVisibleInTree() || !m_pFrame->isVisible()) return;
    const Point p = touches.front()->getLocation();
    if (!hitTest(p)) return;
    m_press.down(p);
}

void SpriteBigHeroCard::ccTouchesMoved(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty() || !m_press.pressed) return;
    m_press.moveTo(touches.front()->getLocation(), kCancelDistance);
}

void SpriteBigHeroCard::ccTouchesEnded(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty() || !m_press.pressed) return;
    clickEnd(touches.front()->getLocation());
}

void SpriteBigHeroCard::ccTouchesCancelled(const TouchSet& touches, Event* event) {
    (void)touches;
    (void)event;
    m_press.release();
}

void SpriteBigHeroCard::clickEnd(const Point& point) {
    // Released before the checks, so no early return leaves the card pressed.
    m_press.release();
    if (!m_pFrame || !m_pFrame->isVisible() || !hitTest(point)) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    // A tap counts only while the running scene holds the layer registered as the current one.
    if (!scene || !scene->getChildByTag(GameDataMgr::getInstance()->getRunningLayerTag())) return;
    // The handler may remove this card from its parent; the guard keeps it alive until the call
    // returns.
    RefGuard self(this);
    callHandler(m_pTarget, m_pSelector, this);
}
