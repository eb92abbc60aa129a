/*
 * Keeps the strip's cards in parallel arrays indexed by slot, so a slot's card, unit, skill,
 * colour and centre are set together in placeCard and forgotten together in clearSlot.
 * setContentsUI has to run first, since it computes the base point and touch area and starts the
 * tick that charges the cards. A touch or autoSkill that passes its checks ends in castCard, which
 * starts the banner and spends the card; the skill itself goes out in useSkill, after the banner
 * or at once when there is none. m_bBannerRunning holds back further casts meanwhile.
 */
#include "battle/hud/UI_SkillCardLayer.h"

#include <cstring>
#include <string>

#include "battle/combat/Creature.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/SkillMgr.h"
#include "battle/hud/SkillUIManager.h"
#include "battle/hud/UISkillCard.h"
#include "battle/scene/InGameAutoModeLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

// Indexed directly by nAttribute; placeCard refuses attributes outside 1..4 before it reads this
// table.
const char* const UI_SkillCardLayer::szImg_SkillCardLcard[5] = {
    "",
    "Images/play/skillframe/gem_b_1.png",
    "Images/play/skillframe/gem_r_1.png",
    "Images/play/skillframe/gem_y_1.png",
    "Images/play/skillframe/gem_g_1.png",
};

// setContentsUI loads entries 1..4 into m_pBannerTexture shifted down by one, so colour 3 ends up
// at index 2.
const char* const UI_SkillCardLayer::szImg_SkillCard_SkillPopup[5] = {
    "",
    "Images/skill_name/play_skillpopup_bluebg.png",
    "Images/skill_name/play_skillpopup_redbg.png",
    "Images/skill_name/play_skillpopup_yellowbg.png",
    "Images/skill_name/play_skillpopup_greenbg.png",
};

namespace {

constexpr int kSpellSound = 56;
constexpr int kBannerSound = 68;
constexpr int kSkillNameOption = 4;
constexpr float kCardStep = 116.f;
// Equal to five card steps (5 * 116), so the helper's card stands exactly one step to the right of
// slot 4.
constexpr float kHelperOffset = 580.f;
// Added to a card's position on both axes to get the centre, where the spell flash is placed.
constexpr float kCardHalf = 55.5f;

bool isAttribute(int colour) { return colour >= 1 && colour <= 4; }

Color3B outlineColour(int colour) {
    switch (colour) {
        case 1:
            return Color3B(0, 255, 246);
        case 2:
            return Color3B(255, 0, 0);
        case 3:
            return Color3B(255, 209, 23);
        case 4:
            return Color3B(0, 255, 24);
        default:
            return Color3B(255, 255, 255);
    }
}

// Both flags must be set; the cards then charge twice as fast and the auto mode overlay is kept in
// step with them.
bool doubleSpeed() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    return gd->m_bNonePuzzleOffered && gd->m_bNonePuzzleActive;
}

// A battle unit of that sequence id exists and is aiming at nobody.
bool unitWithoutTarget(int seq) {
    const Creature* unit = Creature::findBySequenceID(seq);
    // A unit that is not found gives false, so a missing unit does not hold the cast back; only a
    // unit known to have no target does.
    return unit && unit->getStCreature() && !unit->getStCreature()->pTarget;
}

}  // namespace

UI_SkillCardLayer* UI_SkillCardLayer::createSkillUI() {
    auto* strip = new UI_SkillCardLayer();
    if (!strip->init()) {
        // Deleted directly, because the object has not been handed to the autorelease pool yet.
        delete strip;
        return nullptr;
    }
    strip->autorelease();
    return strip;
}

UI_SkillCardLayer::~UI_SkillCardLayer() { releaseBanner(); }

// Gives back the retains taken in setContentsUI. The pointers are nulled, so a second call
// releases nothing twice.
void UI_SkillCardLayer::releaseBanner() {
    for (Texture2D*& t : m_pBannerTexture) {
        if (t) t->release();
        t = nullptr;
    }
}

// Looked up again on each use instead of being stored; null when there is no battle layer, so
// callers test the result.
InGameAutoModeLayer* UI_SkillCardLayer::autoModeLayer() {
    IBattleLayer* layer = GameDataMgr::getInstance()->getRefGamemainLayer();
    return layer ? layer->getInGameAutoModeLayer() : nullptr;
}

// Forgets the card without detaching it. A card that is still a child has to be removed by the
// caller first, or it would stay on screen with nothing pointing to it.
void UI_SkillCardLayer::clearSlot(int slot) {
    m_pSkillCard[slot] = nullptr;
    m_nSeqID[slot] = 0;
    m_nColor[slot] = 0;
    m_nSkillID[slot] = 0;
    m_ptCardCenter[slot] = Point();
}

bool UI_SkillCardLayer::placeCard(int slot, const TB_CREATURE* creature, const TB_SKILL* skill, int seq,
                                  const Point& at) {
    // The attribute is checked before it indexes the frame table. The slot is written only once
    // the card exists, so a false return leaves it as it was.
    if (!creature || !skill || !isAttribute(creature->nAttribute)) return false;
    UISkillCard* card = UISkillCard::createUISkillCard(szImg_SkillCardLcard[creature->nAttribute]);
    if (!card) return false;
    card->setContents(creature, skill);
    card->setPosition(at);
    card->m_ptHome = at;
    addChild(card);
    m_pSkillCard[slot] = card;
    m_nSeqID[slot] = seq;
    m_nSkillID[slot] = skill->nID;
    m_nColor[slot] = creature->nAttribute;
    card->startCard();
    // With the base at (6, 655), the card of slot 0 has its centre at (61.5, 710.5).
    m_ptCardCenter[slot] = at + Point(kCardHalf, kCardHalf);
    return true;
}

void UI_SkillCardLayer::setContentsUI() {
    schedule(schedule_selector(UI_SkillCardLayer::updateCoolTime), kTick);
    setPosition(Point(0.f, 0.f));
    Director* director = Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Size win = director->getWinSize();
    m_ptBase = Point(6.f, 655.f) + origin;
    // The touch area is as wide as the visible screen, so it also covers the gaps between cards;
    // hitting a card is a separate isInCard test.
    m_rtSkillUI = Rect(m_ptBase.x, m_ptBase.y, visible.width, 120.f);

    GameDataMgr* gd = GameDataMgr::getInstance();
    TableMgr* tables = TableMgr::getInstance();
    // The slot number is the party index. An empty party place or a missing table row leaves a gap
    // instead of moving later cards to the left: slot 2 stands at 6 + 2 * 116 = 238 plus the
    // origin, whoever is before it.
    for (int i = 0; i < 5; ++i) {
        clearSlot(i);
        const stInvenCharacterInfo* hero = gd->getMyTeamPartyInfo(i);
        if (!hero) continue;
        const TB_CREATURE* creature = findInIntMap(tables->m_mapCreature, hero->nTableID);
        const TB_SKILL* skill = findInIntMap(tables->m_mapSkill, hero->spell1);
        placeCard(i, creature, skill, hero->nSequenceID,
                  Point(m_ptBase.x + kCardStep * static_cast<float>(i), m_ptBase.y));
    }
    clearSlot(kHelperSlot);

    m_bBannerRunning = false;
    // Drawn at z 100, over the cards; the spell flash goes to 101 so that it stays visible above
    // the backdrop.
    if ((m_pBannerBack = Sprite::create("Images/skill_name/play_popup_blackbottom.png"))) {
        m_pBannerBack->setAnchorPoint(Point(0.5f, 0.5f));
        m_pBannerBack->setPosition(Point(win.width * 0.5f, win.height * 0.5f));
        m_pBannerBack->setVisible(false);
        addChild(m_pBannerBack, 100);
    }
    // Drops textures held from an earlier call before the array is overwritten, which would
    // otherwise lose their retains.
    releaseBanner();
    for (int c = 1; c <= 4; ++c) {
        Texture2D* t = TextureCache::getInstance()->addImage(szImg_SkillCard_SkillPopup[c]);
        // The layer's own reference keeps the four pictures alive while the strip shows just one
        // of them.
        if (t) t->retain();
        m_pBannerTexture[c - 1] = t;
    }
    // The strip starts with the picture of colour 1. If that or the backdrop is missing, m_pBanner
    // is not made here and actionSkillName casts without a banner.
    if (m_pBannerBack && m_pBannerTexture[0] &&
        (m_pBanner = Sprite::createWithTexture(m_pBannerTexture[0]))) {
        m_pBanner->setPosition(Point(visible.width * 0.5f, 700.f + (win.height - 700.f) * 0.5f));
        m_pBannerBack->addChild(m_pBanner);
    }
}

void UI_SkillCardLayer::updateCoolTime(float dt) {
    const bool doubled = doubleSpeed();
    // At double speed a tick of 0.5 s charges the cards by 1 s.
    const float t = doubled ? 2.f * dt : dt;
    for (UISkillCard* card : m_pSkillCard)
        if (card) card->updateCoolTime(t);
    if (!doubled) return;
    InGameAutoModeLayer* overlay = autoModeLayer();
    if (!overlay) return;
    // Party slots only; the helper's card charges above but is not reported to the overlay.
    for (int i = 0; i < 5; ++i) {
        const UISkillCard* card = m_pSkillCard[i];
        if (!card) continue;
        if (card->m_nState == eSKILLCARD_CHARGING || card->m_nState == eSKILLCARD_FULL)
            overlay->updateCoolTime(m_nSeqID[i], kTick, card->getCurCoolTimePercenatage());
        else if (card->m_nState == eSKILLCARD_READY)
            overlay->maxCoolTime(m_nSeqID[i]);
    }
}

bool UI_SkillCardLayer::MoveGemStart(const Point& p) {
    // A new touch: a press left from an earlier one (released outside the strip) no longer counts.
    for (UISkillCard* card : m_pSkillCard)
        if (card) card->m_bPressed = false;
    // The old presses are cleared before this test, so a touch that begins outside the strip
    // cancels them too.
    if (!m_rtSkillUI.containsPoint(p)) return false;
    for (UISkillCard* card : m_pSkillCard) {
        if (card && card->m_nState == eSKILLCARD_READY && card->isInCard(p)) {
            card->m_bPressed = true;
            return true;
        }
    }
    return false;
}

bool UI_SkillCardLayer::MoveGem(const Point& p) { return m_rtSkillUI.containsPoint(p); }

// A cast needs the same card to be ready, pressed at touch down and under the finger at touch up,
// with no banner running and its unit not in a no-skill state.
bool UI_SkillCardLayer::MoveGemEnded(const Point& p) {
    bool cast = false;
    if (m_rtSkillUI.containsPoint(p)) {
        for (int i = 0; i < kSlots; ++i) {
            UISkillCard* card = m_pSkillCard[i];
            if (!card) continue;
            if (card->m_nState == eSKILLCARD_READY && card->m_bPressed && card->isInCard(p) &&
                !m_bBannerRunning && !SkillUIManager::getInstance()->getState_NoSkill(m_nSeqID[i])) {
                // A unit without a target keeps its card ready: the touch is used up, but nothing
                // is cast and false is returned.
                if (!unitWithoutTarget(m_nSeqID[i])) {
                    castCard(i);
                    cast = true;
                }
                break;
            }
            card->m_bPressed = false;
        }
    }
    // The touch is over: no card stays pressed for the next one.
    for (UISkillCard* card : m_pSkillCard)
        if (card) card->m_bPressed = false;
    return cast;
}

int UI_SkillCardLayer::autoSkill(int slot) {
    if (!validSlot(slot)) return 0;
    UISkillCard* card = m_pSkillCard[slot];
    if (!card || card->m_nState != eSKILLCARD_READY || m_bBannerRunning) return 0;
    // Tested before the target, so a unit that is both barred from skills and without a target
    // reports 1, not 0.
    if (SkillUIManager::getInstance()->getState_NoSkill(m_nSeqID[slot])) return 1;
    if (unitWithoutTarget(m_nSeqID[slot])) return 0;
    castCard(slot);
    return 1;
}

// Makes no checks of its own: the callers have made sure that the slot holds a ready card and that
// no banner runs. With a banner the card is spent here at once, while its skill follows when the
// banner ends.
void UI_SkillCardLayer::castCard(int slot) {
    playSpellFlash(slot);
    actionSkillName(slot, m_nColor[slot], m_nSkillID[slot]);
    m_pSkillCard[slot]->clickedCard(false);
    m_pSkillCard[slot]->m_bPressed = false;
    reSetAutoModeCoolTime(slot);
}

void UI_SkillCardLayer::playSpellFlash(int slot) {
    // The sound comes first, so it is heard even when the animation cannot be loaded.
    SndMgr::getInstance()->PlayEffect(kSpellSound);
    Animation* animation = CommonUI::animatebyplist("Images/fx/spell/activespell.plist", "sb_", 10);
    if (!animation) return;
    animation->setDelayPerUnit(1.f / 28.f);
    Sprite* flash = Sprite::create();
    if (!flash) return;
    flash->setScale(1.5f);
    flash->setPosition(m_ptCardCenter[slot]);
    addChild(flash, 101);
    // The flash removes itself after its last frame, so no pointer to it has to be kept.
    flash->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create()));
}

void UI_SkillCardLayer::actionSkillName(int slot, int colour, int skillId) {
    // Read now and carried through the banner by value, so the skill still belongs to this unit if
    // the slot changes in the meantime.
    const int seq = validSlot(slot) ? m_nSeqID[slot] : 0;
    const TB_SKILL* row = findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId);
    // Without the banner's parts the card is still cast, only without its banner.
    if (!GameDataMgr::getInstance()->getGameSetupData(kSkillNameOption) || !m_pBannerBack || !m_pBanner ||
        !row) {
        useSkill(skillId, seq);
        return;
    }
    SndMgr::getInstance()->PlayEffect(kBannerSound);
    const TB_SKILL_TEXT* text = Common::SkillText(skillId);
    const char* name = text ? text->szName : row->szName;
    // The length is capped at the size of the field the name came from, so a name that fills its
    // field without a closing zero is not read past its end.
    const size_t cap = text ? sizeof(text->szName) : sizeof(row->szName);
    LabelTTF* label = LabelTTF::create(std::string(name, strnlen(name, cap)), Common::GetStr(1000), 65.f,
                                       Size(450.f, 75.f), kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    if (!label) {
        useSkill(skillId, seq);
        return;
    }
    // Raised only once the label exists: it is the end of the label's actions that lowers the
    // flag, and without them further casts would stay blocked.
    m_bBannerRunning = true;
    CommonUI::addStroke(label, 3.f, outlineColour(colour));
    label->setAnchorPoint(Point(0.5f, 0.5f));
    // The label starts centred on the strip's left edge. Two moves of half the visible width carry
    // it to the middle and on to the right: on a width of 720, from 0 to 360 in 0.15 s, a rest of
    // 0.3 s, then to 720 in 0.1 s.
    label->setPosition(Point(0.f, m_pBanner->getContentSize().height * 0.5f));
    m_pBanner->addChild(label, 0, slot);

    const float half = Director::getInstance()->getVisibleSize().width * 0.5f;
    label->runAction(Sequence::create(
        MoveBy::create(0.15f, Point(half, 0.f)), DelayTime::create(0.3f),
        MoveBy::create(0.1f, Point(half, 0.f)),
        CallFuncN::create([this, skillId, seq](Node* n) { finishSkillName(n, skillId, seq); })));

    // A colour outside 1..4, or one whose picture failed to load, keeps the picture of the banner
    // before.
    if (isAttribute(colour) && m_pBannerTexture[colour - 1])
        m_pBanner->setTexture(m_pBannerTexture[colour - 1]);
    m_pBannerBack->setVisible(true);
    m_pBannerBack->runAction(FadeIn::create(0.1f));
}

// Ends the banner before the skill goes out, so the flag is already down while useSkill runs. The
// ids arrive as plain values and do not depend on the label removed here.
void UI_SkillCardLayer::finishSkillName(Node* label, int skillId, int seq) {
    if (m_pBannerBack) m_pBannerBack->setVisible(false);
    m_bBannerRunning = false;
    if (label) label->removeFromParentAndCleanup(true);
    useSkill(skillId, seq);
}

void UI_SkillCardLayer::useSkill(int skillId, int seq) {
    const TB_SKILL* row = findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId);
    if (!row) return;
    // Cast mode 1 hands the skill to the unit with this sequence id; other modes go straight to
    // SkillMgr, and seq plays no part.
    if (row->nCastMode == 1)
        CreatureAI::setSkillData(seq, 1, skillId, static_cast<eSKILL_TYPE>(row->nKind), 1.f);
    else
        SkillMgr::getInstance()->useSkillDirect(1, skillId, 0, 1.f);
}

// True once the card is ready to cast; a charging card and an empty slot give false.
bool UI_SkillCardLayer::isCardCoolTime(int slot) const {
    const UISkillCard* card = getCard(slot);
    return card && card->m_nState == eSKILLCARD_READY;
}

bool UI_SkillCardLayer::isActiveSkillCard(int slot) const {
    const UISkillCard* card = getCard(slot);
    return card && card->m_nState != eSKILLCARD_DEAD;
}

int UI_SkillCardLayer::getSkillCardSeqID(int slot) const { return validSlot(slot) ? m_nSeqID[slot] : 0; }

// The centre stored when the card was placed; it does not follow a card that has moved since.
Point UI_SkillCardLayer::getCardCenterPos(int slot) const {
    return getCard(slot) ? m_ptCardCenter[slot] : Point(0.f, 0.f);
}

void UI_SkillCardLayer::deathSkillCard(int slot) {
    UISkillCard* card = getCard(slot);
    if (!card) return;
    if (InGameAutoModeLayer* overlay = autoModeLayer()) {
        // Taken before deathCard runs, so that reviveSkillCard can bring back the charge the card
        // had at death.
        card->m_fSaveCoolTime = card->m_fCurCoolTime;
        overlay->updateCoolTime(m_nSeqID[slot], 0.5f, 0.f);
    }
    card->deathCard();
}

void UI_SkillCardLayer::reviveSkillCard(int slot) {
    UISkillCard* card = getCard(slot);
    if (!card) return;
    card->reviveCard();
    // Refreshes the HP bars of the whole strip, not just the revived card's. A unit with 50 of 200
    // HP shows 25, and a maximum of 0 shows 0 instead of dividing by it.
    for (int i = 0; i < kSlots; ++i) {
        UISkillCard* c = m_pSkillCard[i];
        const Creature* unit = c ? Creature::findBySequenceID(m_nSeqID[i]) : nullptr;
        if (!unit || !unit->getStCreature() || !c->m_pHpBar) continue;
        const stCreature* rec = unit->getStCreature();
        const int max = rec->getMaxHP();
        c->m_pHpBar->setPercentage(
            max > 0 ? static_cast<float>(rec->getCurHP()) * 100.f / static_cast<float>(max) : 0.f);
    }
    InGameAutoModeLayer* overlay = autoModeLayer();
    if (!overlay) return;
    const TB_SKILL* skill = findInIntMap(TableMgr::getInstance()->m_mapSkill, m_nSkillID[slot]);
    // A card whose own skill is a revive takes up its saved charge again: with a maximum of 20 and
    // 12 saved, the overlay is given the remaining 8. This comes after reviveCard so that the
    // saved value is the one that stays.
    if (skill && skill->nKind == eSKILL_TYPE_REVIVE) {
        overlay->updateCoolTime(m_nSeqID[slot], card->m_fMaxCoolTime - card->m_fSaveCoolTime, 0.f);
        card->m_fCurCoolTime = card->m_fSaveCoolTime;
    } else {
        overlay->updateCoolTime(m_nSeqID[slot], 0.1f, 0.f);
    }
}

void UI_SkillCardLayer::addHelperSkillCard(int creatureId, int skillId, int seq) {
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* creature = findInIntMap(tables->m_mapCreature, creatureId);
    const TB_SKILL* skill = findInIntMap(tables->m_mapSkill, skillId);
    // Checked before the present helper is removed, so an unknown id leaves that card in place.
    if (!creature || !skill) return;
    removeHelperSkillCard();
    placeCard(kHelperSlot, creature, skill, seq, Point(m_ptBase.x + kHelperOffset, m_ptBase.y));
}

void UI_SkillCardLayer::removeHelperSkillCard() {
    if (!m_pSkillCard[kHelperSlot]) return;
    // Detached while the pointer is still held; clearSlot then drops the pointer, which could
    // otherwise outlive the card.
    m_pSkillCard[kHelperSlot]->removeFromParentAndCleanup(true);
    clearSlot(kHelperSlot);
}

void UI_SkillCardLayer::addAllCoolTime(float t) {
    for (UISkillCard* card : m_pSkillCard)
        if (card) card->addCoolTime(t);
}

void UI_SkillCardLayer::setCardHPProgressbar(int seq, float percent) {
    for (int i = 0; i < kSlots; ++i) {
        UISkillCard* card = m_pSkillCard[i];
        // A dead card's bar is left alone until reviveSkillCard refreshes it.
        if (card && m_nSeqID[i] == seq && card->m_nState != eSKILLCARD_DEAD && card->m_pHpBar)
            card->m_pHpBar->setPercentage(percent);
    }
}

void UI_SkillCardLayer::setNoSkillImage(const NoSkillImageInfo& info) {
    for (int i = 0; i < kSlots; ++i) {
        UISkillCard* card = m_pSkillCard[i];
        if (!card || m_nSeqID[i] != info.nSequenceID) continue;
        card->addNoSkillImage(
            SkillUIManager::getInstance()->getState_NoSkillImage(card, info.nSubState, info.fDuration));
    }
}

void UI_SkillCardLayer::reSetAutoModeCoolTime(int slot) {
    if (!validSlot(slot)) return;
    if (InGameAutoModeLayer* overlay = autoModeLayer()) overlay->initCoolTime(m_nSeqID[slot]);
}

void UI_SkillCardLayer::onExit() {
    Layer::onExit();
    // The cleanup also stops a running banner label, so its skill is no longer cast. The pointers
    // to the children are cleared below because the children may be gone; the banner textures stay
    // retained until the destructor.
    removeAllChildrenWithCleanup(true);
    unscheduleAllSelectors();
    for (int i = 0; i < kSlots; ++i) clearSlot(i);
    m_pBannerBack = nullptr;
    m_pBanner = nullptr;
    m_bBannerRunning = false;
}
