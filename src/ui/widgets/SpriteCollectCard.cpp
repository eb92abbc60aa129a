/*
 * Builds a picture card for one creature from its table row and a record filled in at a fixed
 * level, and opens the collection popup on a tap. createCollectHerocard fills the record and the
 * base sprites first, because the dark cover and the medal both hang on the background sprite.
 * Touches run from began through moved to ended and share m_press, and clickEnd hands the popup a
 * pointer to the card's own record.
 */
#include "ui/widgets/SpriteCollectCard.h"

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "heroes/UICollectionPopup.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

constexpr int kSampleLevel = 30;

// Attributes other than 1 to 3 get the scard_g frame, so the result is never null.
const char* frameFor(int attribute) {
    switch (attribute) {
        case 1:
            return "Images/lobby_ui/common/scard/scard_b.png";
        case 2:
            return "Images/lobby_ui/common/scard/scard_r.png";
        case 3:
            return "Images/lobby_ui/common/scard/scard_y.png";
        default:
            return "Images/lobby_ui/common/scard/scard_g.png";
    }
}

// Size as drawn in the parent's units: content of 100 by 140 at scale 0.5 gives 50 by 70.
Size scaled(const Node* n) {
    const Size s = n->getContentSize();
    return Size(s.width * n->getScaleX(), s.height * n->getScaleY());
}

}  // namespace

SpriteCollectCard* SpriteCollectCard::createCollectHerocard(int creatureId, bool owned, bool mastered) {
    auto* card = new SpriteCollectCard();
    // Until autorelease the card belongs to this function alone, so a failed build has to be
    // deleted by hand.
    if (!card->init() || !card->setCollectCardInfo(creatureId)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    card->setGrayColorImage(!owned);
    card->addMasterImage(mastered);
    card->setTouchEnabled(true);
    return card;
}

bool SpriteCollectCard::setCollectCardInfo(int creatureId) {
    const TB_CREATURE* row = findInIntMap(TableMgr::getInstance()->m_mapCreature, creatureId);
    if (!row) return false;
    // Fields not set below keep the defaults of a fresh record.
    m_info = stInvenCharacterInfo();
    m_info.nTableID = creatureId;
    m_info.nLevel = kSampleLevel;
    m_info.spell1 = row->nDefaultSkill[0];
    m_info.spell2 = row->nDefaultSkill[1];
    m_info.nGrade = row->nGrade;
    m_info.nCardKind = row->nCardKind;
    const int att = Common::caculate_Attack(row, kSampleLevel, true, 0);
    const int def = Common::caculate_defnece(row, kSampleLevel, true, 0);
    const int hp = Common::caculate_HP(row, kSampleLevel, true, 0);
    // The same three figures go in as basic and as current stats, so the two sets are equal in the
    // sample hero.
    m_info.setBasicATT(att);
    m_info.setBasicDEF(def);
    m_info.setBasicHP(hp);
    m_info.setATT(att);
    m_info.setDEF(def);
    m_info.setHP(hp);
    m_bPopupOnTap = true;

    setContentSize(Size());
    m_pBackground = Sprite::create(row->nCardKind == 2 ? "Images/lobby_ui/common/scard/scard_bg2.png"
                                                       : "Images/lobby_ui/common/scard/scard_bg.png");
    // A missing picture does not fail the card: the record is ready, and the methods that draw or
    // take touches test m_pBackground or m_pFrame first.
    if (!m_pBackground) return true;
    m_pBackground->setAnchorPoint(Point(0.f, 0.f));
    m_pBackground->setPosition(Point(0.f, 0.f));
    addChild(m_pBackground, 1);
    setContentSize(scaled(m_pBackground));
    m_pFrame = Sprite::create(frameFor(row->nAttribute));
    if (m_pFrame) {
        m_pFrame->setAnchorPoint(Point(0.f, 0.f));
        m_pFrame->setPosition(Point(0.f, 0.f));
        m_pBackground->addChild(m_pFrame, 3, kTagFrame);
    }
    if (ClippingLayer* clip =
            ClippingLayer::create(Sprite::create("Images/lobby_ui/common/scard/mask00.png"))) {
        clip->setPosition(Point(8.f, 30.f));
        m_pBackground->addChild(clip, 2);
        if (Sprite* portrait = CommonUI::createPortrait(row, 1.5f)) {
            // The clip layer already sits 8 points in, so 8 comes off here: a background 120 wide
            // gives 60 - 8 = 52, which is 60 again on the background.
            portrait->setPosition(Point(scaled(m_pBackground).width / 2.f - 8.f, 0.f));
            clip->addChild(portrait, 0, kTagPortrait);
        }
    }
    CommonUI::addStars(m_pBackground, row->nGrade, row->nCardKind, 20.f, 15.f, 22.f, 6);
    return true;
}

void SpriteCollectCard::setGrayColorImage(bool on) {
    if (!m_pBackground) return;
    // Removing the old cover first keeps repeated calls from stacking covers.
    m_pBackground->removeChildByTag(kTagDark, true);
    if (!on) return;
    if (Sprite* dark = Sprite::create("Images/lobby_ui/common/scard/dark.png")) {
        const Size s = scaled(m_pBackground);
        dark->setPosition(Point(s.width / 2.f, s.height / 2.f));
        m_pBackground->addChild(dark, 8, kTagDark);
    }
}

void SpriteCollectCard::addMasterImage(bool on) {
    if (!m_pBackground) return;
    m_pBackground->removeChildByTag(kTagMedal, true);
    if (!on) return;
    if (Sprite* medal = Sprite::create("Images/lobby_ui/collection/icon_medal.png")) {
        const Size s = scaled(m_pBackground);
        medal->setAnchorPoint(Point(1.f, 1.f));
        medal->setScale(0.65f);
        medal->setPosition(Point(s.width - 5.f, s.height));
        // Order 9 puts the medal above the dark cover at 8, so it is not darkened on a greyed
        // card.
        m_pBackground->addChild(medal, 9, kTagMedal);
    }
}

void SpriteCollectCard::setPopupFunc(bool on) {
    (void)on;
    setTouchEnabled(true);
}

bool SpriteCollectCard::hitTest(const Point& world) const {
    if (!m_pBackground) return false;
    const Size s = m_pBackground->getContentSize();
    return Rect(0.f, 0.f, s.width, s.height).containsPoint(m_pBackground->convertToNodeSpace(world));
}

void SpriteCollectCard::ccTouchesBegan(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty() || !m_pFrame || !isVisibleInTree() || !m_pFrame->isVisible()) return;
    // The flag is read only when a press begins.
    if (!GameDataMgr::getInstance()->m_bCollectTouch) return;
    const Point p = touches.front()->getLocation();
    if (!hitTest(p)) return;
    m_press.down(p);
}

void SpriteCollectCard::ccTouchesMoved(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty() || !m_press.pressed) return;
    m_press.moveTo(touches.front()->getLocation(), kCancelDistance);
}

void SpriteCollectCard::ccTouchesEnded(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty() || !m_press.pressed) return;
    clickEnd(touches.front()->getLocation());
}

void SpriteCollectCard::ccTouchesCancelled(const TouchSet& touches, Event* event) {
    (void)touches;
    (void)event;
    m_press.release();
}

// The press is released before the checks, so an early return cannot leave the card pressed. The
// release point is tested again because the finger may have slid off the edge within the allowed
// distance.
void SpriteCollectCard::clickEnd(const Point& point) {
    m_press.release();
    if (!m_pFrame || !m_pFrame->isVisible() || !hitTest(point)) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* layer = scene ? scene->getChildByTag(GameDataMgr::getInstance()->getRunningLayerTag()) : nullptr;
    if (!layer || !m_bPopupOnTap) return;
    ++m_nPopupRequests;
    UICollectionPopup::create_Popup(layer, &m_info);
}
