/*
 * Draws a hero card from a record, or a plain or blocked card when there is no creature to show,
 * and turns taps into selection, a handler call or the hero popup. setcardinfo binds the record,
 * builds the background and frame, then the hero details; everything added later hangs on the
 * background sprite and is found again by tag. The selection lives in GameDataMgr under the
 * record's sequence id, so it outlasts the card, while m_bToggled and the check mark mirror it.
 * changeCardInfo tears the sprites down and goes through setcardinfo again.
 */
#include "ui/widgets/SpriteHeroCard.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

constexpr int kLobbyTag = 10002;
constexpr int kLimitTextGrave = 5088;
constexpr int kLimitText = 5089;
const Color3B kSelectedTint(166, 166, 166);

// Null means a card without a frame. buildBase then uses the scard_q background, and setcardinfo
// starts no glow.
const char* frameFor(int attribute) {
    switch (attribute) {
        case 1:
            return "Images/lobby_ui/common/scard/scard_b.png";
        case 2:
            return "Images/lobby_ui/common/scard/scard_r.png";
        case 3:
            return "Images/lobby_ui/common/scard/scard_y.png";
        case 4:
            return "Images/lobby_ui/common/scard/scard_g.png";
        case 21:
            return "Images/lobby_ui/grave/loser_card_blocked.png";
        default:
            return nullptr;
    }
}

// Half the drawn size, in the parent's units: content of 120 by 160 at scale 0.5 gives (30, 40).
Point centreOf(const Node* n) {
    const Size s = n->getContentSize();
    return Point(s.width * n->getScaleX() / 2.f, s.height * n->getScaleY() / 2.f);
}

// The badge is created once and hidden; refreshBadges and the setters only switch its visibility
// through the tag.
Sprite* hiddenBadge(Node* parent, const std::string& path, int tag, int z) {
    Sprite* s = Sprite::create(path);
    if (!s) return nullptr;
    s->setPosition(centreOf(parent));
    s->setVisible(false);
    parent->addChild(s, z, tag);
    return s;
}

}  // namespace

SpriteHeroCard* SpriteHeroCard::create() {
    auto* c = new SpriteHeroCard();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

SpriteHeroCard::~SpriteHeroCard() = default;

bool SpriteHeroCard::init() {
    if (!Layer::init()) return false;
    setContentSize(Size());
    return true;
}

SpriteHeroCard* SpriteHeroCard::createHerocard(stInvenCharacterInfo* record, bool toggleMode, Ref* target,
                                               SEL_MenuHandler selector) {
    SpriteHeroCard* card = create();
    if (!card) return nullptr;
    // Attribute 0 has no frame, so a null record or an unknown creature ends up as the scard_q
    // card.
    card->setcardinfo(record, toggleMode, 0);
    card->setclickHandler(target, selector);
    return card;
}

SpriteHeroCard* SpriteHeroCard::createHerocardWithCopy(const stInvenCharacterInfo& record, bool toggleMode,
                                                       Ref* target, SEL_MenuHandler selector) {
    SpriteHeroCard* card = create();
    if (!card) return nullptr;
    // The copy has to be in m_pOwnedInfo before setcardinfo runs, because bindRecord compares
    // against it. The card then no longer depends on the caller's record.
    card->m_pOwnedInfo = std::make_unique<stInvenCharacterInfo>(record);
    card->setcardinfo(card->m_pOwnedInfo.get(), toggleMode, 0);
    card->setclickHandler(target, selector);
    return card;
}

// A record counts as an inventory record only if the inventory returns this very pointer for its
// sequence id. A copy of hero 12 fails the test, since looking up 12 gives the original and not
// the copy, so the card keeps using the copy.
void SpriteHeroCard::bindRecord(stInvenCharacterInfo* record) {
    m_pInfo = record;
    m_nInfoSequence = record ? record->nSequenceID : 0;
    m_bInventoryRecord =
        record && record != m_pOwnedInfo.get() &&
        GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nInfoSequence) == record;
}

// An inventory record is looked up on each call instead of trusting m_pInfo, which could point at
// a hero that has since left the inventory. Callers must handle null.
stInvenCharacterInfo* SpriteHeroCard::getCharacterInfo() const {
    if (m_bInventoryRecord)
        return GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nInfoSequence);
    return m_pInfo;
}

void SpriteHeroCard::buildBase(int attribute, int kind) {
    const char* framePath = frameFor(attribute);
    std::string backPath;
    Point backAt(0.f, 0.f);
    if (attribute == 21) {
        backPath = "Images/lobby_ui/grave/loser_icon_die01.png";
        backAt = Point(0.f, 5.f);
    } else if (framePath) {
        backPath = kind == 2 ? "Images/lobby_ui/common/scard/scard_bg2.png"
                             : "Images/lobby_ui/common/scard/scard_bg.png";
    } else {
        backPath = "Images/lobby_ui/common/herocard/scard_q.png";
    }
    m_pBackground = Sprite::create(backPath);
    if (!m_pBackground) return;
    m_pBackground->setAnchorPoint(Point(0.f, 0.f));
    m_pBackground->setPosition(backAt);
    addChild(m_pBackground, 0);
    const Size bs = m_pBackground->getContentSize();
    // The card takes the drawn size of its background; if the background failed to load, the size
    // stays as it was before the call.
    setContentSize(Size(bs.width * m_pBackground->getScaleX(), bs.height * m_pBackground->getScaleY()));
    if (!framePath) return;
    m_pFrame = Sprite::create(framePath);
    if (!m_pFrame) return;
    m_pFrame->setAnchorPoint(Point(0.f, 0.f));
    m_pFrame->setPosition(Point(0.f, 0.f));
    m_pBackground->addChild(m_pFrame, 2, kTagFrame);
}

// Needs a bound, non-null record and a finished buildBase, as setcardinfo arranges. The details
// are children of the background, so they move and scale with it.
void SpriteHeroCard::buildHero() {
    stInvenCharacterInfo* record = m_pInfo;
    const TB_CREATURE* creature = findInIntMap(TableMgr::getInstance()->m_mapCreature, record->nTableID);
    Sprite* bg = m_pBackground;
    if (!bg || !creature) return;
    const Point centre = centreOf(bg);

    if (ClippingLayer* clip =
            ClippingLayer::create(Sprite::create("Images/lobby_ui/common/scard/mask00.png"))) {
        clip->setPosition(Point(8.f, 30.f));
        bg->addChild(clip, 1);
        if (Sprite* portrait = CommonUI::createPortrait(creature, 1.5f)) {
            // The clip layer's own offset of 8 is taken off so the portrait is centred on the
            // background: with centre.x at 60 it sits at 52 in the clip, which is 60 outside.
            portrait->setPosition(Point(centre.x - 8.f, 0.f));
            clip->addChild(portrait, 0, kTagPortrait);
        }
    }
    if (LabelTTF* name = CommonUI::makeLabel(CommonUI::creatureName(creature), 19.5f, Size(130.f, 28.f),
                                             kTextAlignmentCenter, Color3B::WHITE)) {
        CommonUI::addStroke(name, 2.f, Color3B::BLACK);
        name->setPosition(Point(centre.x, 18.f));
        bg->addChild(name, 3, kTagName);
    }
    // The cap affects the number shown only: a record at level 35 reads 30 and keeps its 35.
    const int level = record->nLevel > 30 ? 30 : record->nLevel;
    if (LabelAtlas* lv =
            LabelAtlas::create(std::to_string(level), "fonts/font_user_gold_002.png", 16, 23, '+')) {
        lv->setAnchorPoint(Point(0.f, 0.f));
        lv->setScale(0.85f);
        lv->setPosition(Point(42.f, 113.f));
        bg->addChild(lv, 4, kTagLevel);
    }
    if (Sprite* caption = Sprite::create("Images/lobby_ui/common/herocard/card_text_lv.png")) {
        caption->setAnchorPoint(Point(0.f, 0.f));
        caption->setPosition(Point(10.f, 113.f));
        bg->addChild(caption, 2);
    }
    // Grade and kind come from the creature's table row, not from the record.
    CommonUI::addStars(bg, creature->nGrade, creature->nCardKind, 20.f, 9.f, 45.f, 5);
    const std::string enchant = record->nEnchant >= 1 ? "+" + std::to_string(record->nEnchant) : "";
    if (LabelAtlas* en =
            LabelAtlas::create(enchant, "Images/lobby_ui/common/scard/scard_num_01.png", 16, 21, '+')) {
        // Anchored at its right edge, so a longer value such as "+12" grows to the left and still
        // ends at x 108.
        en->setAnchorPoint(Point(1.f, 0.f));
        en->setPosition(Point(108.f, 33.f));
        bg->addChild(en, 6, kTagEnchant);
    }
    m_pCheck = Sprite::create("Images/lobby_ui/hero/select_sell/warrior_icon_check.png");
    if (m_pCheck) {
        m_pCheck->setVisible(false);
        m_pCheck->setPosition(m_pFrame ? centreOf(m_pFrame) : centre);
        // Order 12 keeps the check mark above an overlay from addExternalImage, which goes in at
        // 11.
        bg->addChild(m_pCheck, 12);
    }
    hiddenBadge(bg, Common::GetPath("Images/lobby_ui/common/herocard/scard_icon_party.png"), kTagParty, 10);
    hiddenBadge(bg, Common::GetPath("Images/lobby_ui/common/herocard/scard_icon_use.png"), kTagUse, 9);
}

// Adds sprites without removing old ones, so a card that already shows something must go through
// changeCardInfo. The toggle state and the selection limit are reset here each time. The attribute
// counts only when no creature is found; otherwise the table row decides.
void SpriteHeroCard::setcardinfo(stInvenCharacterInfo* record, bool toggleMode, int attribute) {
    bindRecord(record);
    const TB_CREATURE* creature =
        record ? findInIntMap(TableMgr::getInstance()->m_mapCreature, record->nTableID) : nullptr;
    if (creature) {
        buildBase(creature->nAttribute, creature->nCardKind);
        buildHero();
    } else {
        buildBase(attribute, 1);
    }
    // A press begun on the earlier picture must not end as a tap on the new one.
    m_press.release();
    setTouchEnabled(true);
    m_nSelectLimit = kDefaultSelectLimit;
    m_bToggleMode = toggleMode;
    m_bToggled = false;
    // The game state remembers selected heroes, so a card rebuilt for one of them gets its check
    // mark and tint back.
    if (record && GameDataMgr::getInstance()->findToggleInvenCreature(record->nSequenceID)) {
        m_bToggled = true;
        showSelected(true);
    }
    if (m_pFrame) schedule(schedule_selector(SpriteHeroCard::glowTick), kGlowInterval);
}

// The glow timer stops first because it works on the frame that is about to go; setcardinfo starts
// it again if the new card has one.
void SpriteHeroCard::changeCardInfo(stInvenCharacterInfo* record, int attribute) {
    unschedule(schedule_selector(SpriteHeroCard::glowTick));
    removeAllChildrenWithCleanup(true);
    // These pointers must be cleared by hand: buildBase returns early for a card without a frame
    // and buildHero may not run, and either would leave a pointer to a removed sprite.
    m_pBackground = m_pFrame = m_pCheck = m_pGlow = nullptr;
    setContentSize(Size());
    // A copy the card kept stays alive until the card goes, in case the caller passes it back.
    setcardinfo(record, m_bToggleMode, attribute);
}

void SpriteHeroCard::glowTick(float dt) {
    (void)dt;
    // With the frame faded to opacity 0 no new glow starts; the timer keeps running, so the glow
    // returns once the frame is visible again.
    if (!m_pFrame || m_pFrame->getOpacity() < 1) return;
    // One effect sprite replays the glow; a new sprite per tick would pile up on the frame.
    if (!m_pGlow) {
        m_pGlow = Sprite::create();
        if (!m_pGlow) return;
        m_pGlow->setAnchorPoint(Point(0.f, 0.f));
        m_pGlow->setPosition(Point(-37.f, -24.f));
        m_pGlow->setScale(2.96f);
        m_pFrame->addChild(m_pGlow);
    }
    Animation* glow =
        CommonUI::animatebyplist("Images/fx/ui_fx/cardfx_normal_elite.plist", "cardfx_normal_Elite_", 16);
    if (!glow) return;
    glow->setDelayPerUnit(0.0825f);
    // Ends the previous run first, so two animations never drive the same sprite.
    m_pGlow->stopAllActions();
    m_pGlow->runAction(Animate::create(glow));
}

// A null target also clears the selector, which brings back the hero popup on a tap outside toggle
// mode.
void SpriteHeroCard::setclickHandler(Ref* target, SEL_MenuHandler selector) {
    m_pTarget = target;
    // A card with a handler never falls back to the hero popup, even once its screen is gone.
    m_pSelector = target ? selector : nullptr;
}

// Changes the look only, not the selection itself. It overwrites the frame's colour in both
// directions, so a colour given through setFrameColor is lost at the next call.
void SpriteHeroCard::showSelected(bool on) {
    if (m_pCheck) m_pCheck->setVisible(on);
    const Color3B tint = on ? kSelectedTint : Color3B::WHITE;
    if (m_pFrame) m_pFrame->setColor(tint);
    if (m_pBackground) m_pBackground->setColor(tint);
}

// Sets the selection from code: unlike a tap, it does not test m_nSelectLimit and does not call
// the click handler.
void SpriteHeroCard::setToggleImage(bool on) {
    m_bToggled = on;
    if (stInvenCharacterInfo* record = getCharacterInfo()) {
        GameDataMgr* game = GameDataMgr::getInstance();
        if (on)
            game->setToggleInvenCreature(record->nSequenceID);
        else
            game->removeToggleInvenCreature(record->nSequenceID);
    }
    showSelected(on);
}

// Recomputes both badges from the record, and hides both while an overlay is on the card. Without
// a record they are hidden too.
void SpriteHeroCard::refreshBadges() {
    if (!m_pBackground) return;
    stInvenCharacterInfo* record = getCharacterInfo();
    const bool overlay = m_pBackground->getChildByTag(kTagExternal) != nullptr;
    if (Node* party = m_pBackground->getChildByTag(kTagParty))
        party->setVisible(record && record->bParty && !overlay);
    if (Node* use = m_pBackground->getChildByTag(kTagUse))
        use->setVisible(record && record->bUse && !overlay);
}

// Each setter shows its own badge as the record says, overlay or not, and leaves the other alone:
// the record's other flag may be stale (the in-party flag outlives a hero's leaving the party).
void SpriteHeroCard::setOnParty(bool inParty, int slot) {
    (void)slot;
    stInvenCharacterInfo* record = getCharacterInfo();
    // This writes to the bound record itself: for an inventory hero the inventory changes, for a
    // card made with a copy only the copy does.
    if (record) record->bParty = inParty;
    if (Node* badge = m_pBackground ? m_pBackground->getChildByTag(kTagParty) : nullptr)
        badge->setVisible(record && record->bParty);
}

void SpriteHeroCard::setOnUse(bool inUse) {
    stInvenCharacterInfo* record = getCharacterInfo();
    if (record) record->bUse = inUse;
    if (Node* badge = m_pBackground ? m_pBackground->getChildByTag(kTagUse) : nullptr)
        badge->setVisible(record && record->bUse);
}

// The badge is made the first time it is switched on and afterwards only shown or hidden, so
// repeated calls add no further sprites.
void SpriteHeroCard::addNewImage(bool on) {
    if (!m_pBackground) return;
    Node* badge = m_pBackground->getChildByTag(kTagNew);
    if (!on) {
        if (badge) badge->setVisible(false);
        return;
    }
    if (badge) {
        badge->setVisible(true);
        return;
    }
    if (Sprite* s = Sprite::create("Images/lobby_ui/common/herocard/scard_icon_new.png")) {
        s->setPosition(centreOf(m_pBackground));
        m_pBackground->addChild(s, 8, kTagNew);
    }
}

void SpriteHeroCard::addMasterImage(bool on) {
    if (!m_pBackground) return;
    Node* medal = m_pBackground->getChildByTag(kTagMaster);
    if (!on) {
        if (medal) medal->setVisible(false);
        return;
    }
    if (medal) {
        medal->setVisible(true);
        return;
    }
    if (Sprite* s = Sprite::create("Images/lobby_ui/collection/icon_medal.png")) {
        const Size bs = m_pBackground->getContentSize();
        s->setScale(0.5f);
        s->setAnchorPoint(Point(1.f, 1.f));
        // The medal hangs by its top right corner: on an unscaled background of 120 by 160 that
        // corner lies at (118, 160).
        s->setPosition(
            Point(bs.width * m_pBackground->getScaleX() - 2.f, bs.height * m_pBackground->getScaleY()));
        m_pBackground->addChild(s, 7, kTagMaster);
    }
}

// One overlay at a time: the old one is removed before the new one takes its tag. A null sprite
// leaves the present overlay in place.
void SpriteHeroCard::addExternalImage(Sprite* sprite) {
    if (!m_pBackground || !sprite) return;
    m_pBackground->removeChildByTag(kTagExternal, true);
    sprite->setPosition(centreOf(m_pBackground));
    m_pBackground->addChild(sprite, 11, kTagExternal);
    refreshBadges();
}

void SpriteHeroCard::deleteExternalImage() {
    if (!m_pBackground) return;
    m_pBackground->removeChildByTag(kTagExternal, true);
    // Has to follow the removal, since refreshBadges decides by whether the overlay's tag is still
    // found.
    refreshBadges();
}

// Nothing is replaced here, so nodes added under the same tag pile up. The tag should differ from
// the card's own ones, because the badges and the overlay are looked up by tag on the same parent.
void SpriteHeroCard::setAddNode(Node* node, int tag, int z) {
    if (!m_pBackground || !node) return;
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(centreOf(m_pBackground));
    m_pBackground->addChild(node, z, tag);
}

void SpriteHeroCard::setFrameColor(const Color3B& colour) {
    if (m_pFrame) m_pFrame->setColor(colour);
}

// Fades the frame alone; background, portrait and badges keep their opacity.
void SpriteHeroCard::setOpacity(uint8_t opacity) {
    if (m_pFrame) m_pFrame->setOpacity(opacity);
}

void SpriteHeroCard::changeTexture(Texture2D* texture) {
    if (m_pFrame && texture) m_pFrame->setTexture(texture);
}

void SpriteHeroCard::setAnchorPoint(const Point& p) {
    Layer::setAnchorPoint(p);
    // The picture is a child with its own anchor, so the anchor is passed on to shift what is
    // drawn.
    if (m_pBackground) m_pBackground->setAnchorPoint(p);
}

bool SpriteHeroCard::hitTest(const Point& world) const {
    if (!m_pBackground) return false;
    // Tested on the background itself, so an anchored card is hit where its picture is.
    const Size s = m_pBackground->getContentSize();
    // The conversion undoes the scale, so the rectangle uses the unscaled size: on a 120 wide
    // background drawn at 0.5, a touch 50 points in becomes 100 and is a hit.
    return Rect(0.f, 0.f, s.width, s.height).containsPoint(m_pBackground->convertToNodeSpace(world));
}

void SpriteHeroCard::ccTouchesBegan(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty() || !m_pBackground) return;
    // The whole parent chain is checked as well, so a card on a hidden screen does not take a
    // press.
    if (!isVisibleInTree() || !m_pBackground->isVisible()) return;
    const Point p = touches.front()->getLocation();
    if (!hitTest(p)) return;
    m_press.down(p);
}

void SpriteHeroCard::ccTouchesMoved(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty() || !m_press.pressed) return;
    // A finger that travels too far drops the press, so dragging across a card is not taken as a
    // tap.
    m_press.moveTo(touches.front()->getLocation(), kCancelDistance);
}

void SpriteHeroCard::ccTouchesEnded(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty() || !m_press.pressed) return;
    clickEnd(touches.front()->getLocation());
}

void SpriteHeroCard::ccTouchesCancelled(const TouchSet& touches, Event* event) {
    (void)touches;
    (void)event;
    m_press.release();
}

// Runs in a fixed order: the selection changes first, then the handler is called, so the handler
// already sees the new state. With no handler, the hero popup opens only outside toggle mode and
// with a record. In toggle mode without a record the selection step is skipped but the handler
// still runs.
void SpriteHeroCard::clickEnd(const Point& point) {
    m_press.release();
    if (!m_pBackground || !m_pBackground->isVisible() || !hitTest(point)) return;
    // The handler may remove this card from its screen; the guard keeps it alive until the
    // function returns.
    RefGuard self(this);
    stInvenCharacterInfo* record = getCharacterInfo();
    GameDataMgr* game = GameDataMgr::getInstance();
    if (m_bToggleMode && record) {
        m_bToggled = !m_bToggled;
        if (m_bToggled) {
            // The count is taken before this hero is added: with a limit of 5, the fifth pick
            // passes as 4 < 5 and the sixth is refused as 5 < 5 fails.
            if (game->getToggleInvenCreatureSize() < m_nSelectLimit) {
                game->setToggleInvenCreature(record->nSequenceID);
                showSelected(true);
            } else {
                // A refused pick undoes the flip above and returns without calling the handler.
                // The message appears only if the running scene has the lobby node, but the pick
                // is refused either way.
                m_bToggled = false;
                Scene* scene = Director::getInstance()->getRunningScene();
                if (Node* lobby = scene ? scene->getChildByTag(kLobbyTag) : nullptr) {
                    const int text =
                        m_eToggleKind == eHEROCARD_TOGGLESTATE_GRAVE ? kLimitTextGrave : kLimitText;
                    CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStr(text),
                                              "", nullptr);
                }
                return;
            }
        } else {
            game->removeToggleInvenCreature(record->nSequenceID);
            showSelected(false);
        }
    }
    if (m_pSelector) {
        callHandler(m_pTarget, m_pSelector, this);
        return;
    }
    if (m_bToggleMode || !record) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (Node* layer = scene ? scene->getChildByTag(game->getRunningLayerTag()) : nullptr)
        HeroPopup::Create_Popup(layer, record, nullptr, nullptr, 1);
}
