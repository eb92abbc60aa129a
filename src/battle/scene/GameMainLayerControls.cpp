// The stage battle's controls beside the board: auto skill, the 2x (no-puzzle) switch and its
// overlay, the pause popup and the options, the scene's touches and back key, and the aids the
// lesson battles put on screen.
#include <string>

#include "battle/board/NewGemBoard.h"
#include "battle/combat/Creature.h"
#include "battle/hud/UI_BattleMission.h"
#include "battle/hud/UI_SkillCardLayer.h"
#include "battle/scene/GameMainLayer.h"
#include "battle/scene/InGameAutoModeLayer.h"
#include "battle/scene/Tutorial_Battle.h"
#include "battle/scene/UIPlayPopup.h"
#include "battle/scene/UI_GameOption.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/SpriteAnim.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {
GameDataMgr* gd() { return GameDataMgr::getInstance(); }
Point origin() { return Director::getInstance()->getVisibleOrigin(); }
Size visible() { return Director::getInstance()->getVisibleSize(); }

// Turns two pictures into a two-frame blink. If both start visible, the first call leaves only the
// second shown, the next only the first, and from then on exactly one shows. With either sprite
// missing nothing changes, so the remaining picture keeps its state instead of flashing alone.
void swapBlink(Sprite* first, Sprite* second) {
    if (!first || !second) return;
    const bool firstShown = first->isVisible();
    second->setVisible(firstShown);
    first->setVisible(!firstShown);
}

// A lesson's full-screen picture at the visible origin (z 104): put once, or taken away.
void toggleScreen(Node* layer, int tag, const char* image, bool on) {
    // Both directions check the tag first, so repeated calls with the same value are harmless: no
    // second copy is stacked, and nothing is removed twice.
    if (!on) {
        if (layer->getChildByTag(tag)) layer->removeChildByTag(tag, true);
        return;
    }
    if (layer->getChildByTag(tag)) return;
    if (Sprite* screen = Sprite::create(image)) {
        screen->setAnchorPoint(Point(0.f, 0.f));
        screen->setPosition(origin());
        layer->addChild(screen, 104, tag);
    }
}

// The tooltip may still be in the middle of its delayed entrance, so its actions are stopped
// before the node goes. Without a tooltip on the layer this does nothing.
void removeTooltip(Node* layer) {
    if (Node* tip = layer->getChildByTag(GameMainLayer::kTagTooltip)) {
        tip->stopAllActions();
        layer->removeChildByTag(GameMainLayer::kTagTooltip, true);
    }
}
}  // namespace

// ---- Auto skill ----

void GameMainLayer::autoPlay() {
    // This is a toggle, not a setter: callers that want a definite state have to know the current
    // one.
    m_bAutoOn = !m_bAutoOn;
    // Picture 0 stands for off, and pictures 1 and 2 are the two blink frames for on. Frame 2
    // starts hidden so that swapBlink alternates from a state with one frame shown. If one of the
    // three is missing the pictures are left alone, but the mode itself still changes.
    if (m_pAutoImage[0] && m_pAutoImage[1] && m_pAutoImage[2]) {
        m_pAutoImage[0]->setVisible(!m_bAutoOn);
        m_pAutoImage[1]->setVisible(m_bAutoOn);
        m_pAutoImage[2]->setVisible(false);
    }
    if (m_bAutoOn)
        schedule(schedule_selector(GameMainLayer::autoClickSkillBtn), 1.f);
    else
        unschedule(schedule_selector(GameMainLayer::autoClickSkillBtn));
    // In lesson step 8 initAutoUI leaves auto off, so the first call comes from the player's tap,
    // which is what the tooltip was asking for.
    if (gd()->m_nTutorialStep == 8) removeTooltip(this);
}

// Runs once a second while auto is on.
void GameMainLayer::autoClickSkillBtn(float dt) {
    (void)dt;
    // The tick stays scheduled after the fight ends and merely idles. A granted continue clears
    // m_bFightFinish, so auto skill then picks up again without being scheduled anew.
    if (gd()->m_bFightFinish) return;
    swapBlink(m_pAutoImage[1], m_pAutoImage[2]);
    checkAutoSkill(m_nNextAutoCard);
}

// Searches the card slots in a ring from start and tries at most one card per call. Starting at 2,
// it looks at 2, 3 and so on to the last slot, then at 0 and 1.
void GameMainLayer::checkAutoSkill(int start) {
    if (!m_pSkillCardLayer) return;
    constexpr int kSlots = UI_SkillCardLayer::kSlots;
    // The stored next slot can equal kSlots after the last card was used; this wraps it back to 0.
    if (start < 0 || start >= kSlots) start = 0;
    for (int k = 0; k < kSlots; ++k) {
        const int slot = (start + k) % kSlots;
        if (!m_pSkillCardLayer->isCardCoolTime(slot)) continue;
        // The start moves on only when the skill was really used, which gives the cards their
        // turns. After a refusal the search still ends for this tick, and the next one begins from
        // the same slot as before.
        if (m_pSkillCardLayer->autoSkill(slot)) m_nNextAutoCard = slot + 1;
        return;
    }
}

// ---- 2x switch and the no-puzzle mode ----

void GameMainLayer::initNonePuzzleModeUI(const Point& point, bool enabled) {
    // Must be set before the set_2XMode call at the end, which returns at once while the mode is
    // not offered.
    gd()->m_bNonePuzzleOffered = enabled;
    if (!enabled) {
        // The toggle and the blink pictures live under the menu and go with it, so their pointers
        // are cleared together; the null checks elsewhere then make the later calls harmless.
        if (m_p2xMenu) m_p2xMenu->removeFromParent();
        m_p2xMenu = nullptr;
        m_p2xToggle = nullptr;
        m_p2xBlink[0] = m_p2xBlink[1] = nullptr;
        m_pAutoModeLayer = nullptr;
        return;
    }
    MenuItemImage* normal =
        MenuItemImage::create("Images/play/in_fight_btn_2x_02.png", "Images/play/in_fight_btn_2x_02.png");
    MenuItemImage* auto2x =
        MenuItemImage::create("Images/play/in_fight_btn_2x_01.png", "Images/play/in_fight_btn_2x_01.png");
    if (normal && auto2x) {
        // The order of the items fixes the meaning of the index: 0 is the mode off, 1 is the mode
        // on. click2Xmode and the lines below rely on it.
        m_p2xToggle =
            MenuItemToggle::createWithTarget(this, menu_selector(GameMainLayer::click2Xmode), normal, auto2x);
        m_p2xToggle->setAnchorPoint(Point(0.f, 0.f));
        m_p2xMenu = Menu::create(m_p2xToggle);
        m_p2xMenu->setAnchorPoint(Point(0.f, 0.f));
        m_p2xMenu->setPosition(point);
        addChild(m_p2xMenu, kHudZ);
        // Here the switch is built but kept hidden, because further down the same condition forces
        // the mode on, and the player gets no button for leaving it.
        if (!gd()->get_LimitPuzzleMode()) {
            m_p2xMenu->setVisible(false);
        } else if (gd()->m_nTutorialStep == 9) {
            // The menu is locked, not the toggle. set_2XMode unlocks only the toggle when its
            // animation ends, so the button stays dead until enable2XMode(true) is called.
            m_p2xMenu->setEnabled(false);
            if (Sprite* tip = Sprite::create(Common::GetPath("Images/play/in_tuto02.png"))) {
                // The tooltip waits hidden at a tenth of its size. After one second
                // startTutorialTooltip shows it, and it then grows to full size in 0.3 seconds.
                tip->setScale(0.1f);
                tip->setVisible(false);
                tip->setAnchorPoint(Point(1.f, 1.f));
                tip->setPosition(Point(point.x + 65.f, point.y - 10.f));
                addChild(tip, 10, kTagTooltip);
                tip->runAction(Sequence::create(
                    DelayTime::create(1.f),
                    CallFuncN::create(this, callfuncN_selector(GameMainLayer::startTutorialTooltip)),
                    ScaleTo::create(0.3f, 1.f)));
            }
        }
        static const char* const kBlink[2] = {"Images/play/in_fight_btn_2x_02.png",
                                              "Images/play/in_fight_btn_2x_03.png"};
        for (int i = 0; i < 2; ++i) {
            m_p2xBlink[i] = Sprite::create(kBlink[i]);
            if (!m_p2xBlink[i]) continue;
            m_p2xBlink[i]->setAnchorPoint(Point(0.f, 0.f));
            m_p2xBlink[i]->setVisible(false);
            // As children of the toggle the blink frames cover its own picture and follow its
            // position. They stay hidden until the mode is off and callbackNonePuzzleHideAnifin
            // shows them.
            m_p2xToggle->addChild(m_p2xBlink[i]);
        }
        m_p2xToggle->setSelectedIndex(0);
    }
    m_pAutoModeLayer = nullptr;
    if (!gd()->get_LimitPuzzleMode()) gd()->setNonePuzzleModeActive(true);
    // The mode can already be active from the shared game data, so the toggle's picture is brought
    // into line before set_2XMode applies the state.
    if (gd()->m_bNonePuzzleActive && m_p2xToggle) m_p2xToggle->setSelectedIndex(1);
    set_2XMode(gd()->m_bNonePuzzleActive);
}

// Applies the mode in both directions: the overlay comes or goes by animation, while turn numbers,
// the stored flag and the mission display change at once, without waiting for it.
void GameMainLayer::set_2XMode(bool on) {
    if (!gd()->m_bNonePuzzleOffered) return;
    // Locked for the length of the animation, so a second tap cannot start the opposite one
    // midway. Each path below has to lead to an unlock, through a callback or directly.
    if (m_p2xToggle) m_p2xToggle->setEnabled(false);
    if (on) {
        // The blink belongs to the off state. Its frames lie over the toggle and would hide the
        // picture for on if they stayed visible.
        unschedule(schedule_selector(GameMainLayer::schedule_2XmodeAuto));
        for (Sprite* blink : m_p2xBlink)
            if (blink) blink->setVisible(false);
        // Switching on twice in a row would otherwise leave the earlier overlay on the layer with
        // no pointer to it.
        if (m_pAutoModeLayer) m_pAutoModeLayer->removeFromParent();
        m_pAutoModeLayer = InGameAutoModeLayer::createUI();
        if (m_pAutoModeLayer) {
            addChild(m_pAutoModeLayer, kHudZ);
            m_pAutoModeLayer->showUI();
            m_pAutoModeLayer->showAnimation([this] { callbackNonePuzzleStartAnifin(); });
            m_pAutoModeLayer->reSetNoSkillImage(gd()->getPlayTime());
        } else if (m_p2xToggle) {
            // Without an overlay no animation will end and call back, so the switch is unlocked
            // here.
            m_p2xToggle->setEnabled(true);
        }
    } else if (m_pAutoModeLayer) {
        m_pAutoModeLayer->hideAnimation([this] { callbackNonePuzzleHideAnifin(); });
    } else {
        // With no overlay to hide, as when a battle starts with the mode off, the end-of-animation
        // step runs directly to unlock the switch and start the blink.
        callbackNonePuzzleHideAnifin();
    }
    visibleTurnFont(!on);
    gd()->setNonePuzzleModeActive(on);
    UI_BattleMission::getInstance()->missionVisible(!on);
}

void GameMainLayer::callbackNonePuzzleStartAnifin() {
    if (m_p2xToggle) m_p2xToggle->setEnabled(true);
}

void GameMainLayer::callbackNonePuzzleHideAnifin() {
    if (m_p2xToggle) m_p2xToggle->setEnabled(true);
    schedule(schedule_selector(GameMainLayer::schedule_2XmodeAuto), 0.5f);
    // Both frames are made visible together; the first swapBlink, half a second later, hides frame
    // 0 and the alternation starts from there.
    for (Sprite* blink : m_p2xBlink)
        if (blink) blink->setVisible(true);
    if (m_pAutoModeLayer) m_pAutoModeLayer->removeFromParent();
    m_pAutoModeLayer = nullptr;
}

void GameMainLayer::schedule_2XmodeAuto(float dt) {
    (void)dt;
    swapBlink(m_p2xBlink[0], m_p2xBlink[1]);
}

void GameMainLayer::click2Xmode(Ref* sender) {
    (void)sender;
    // The board's timeOver is called with the last touch point before the mode changes.
    if (m_pGemBoard) m_pGemBoard->timeOver(m_ptLastTouch, false);
    const bool on = m_p2xToggle && m_p2xToggle->getSelectedIndex() == 1;
    Tutorial_Battle* tutorial = Tutorial_Battle::getInstance();
    // The lesson in step 9 is completed by switching the mode off; switching it on does not count.
    if (gd()->m_nTutorialStep == 9 && !on && tutorial->is_2xModeTutorial()) {
        tutorial->successTutorial();
        removeTooltip(this);
    }
    set_2XMode(on);
}

void GameMainLayer::enable2XMode(bool enabled) {
    // Works on the menu, while set_2XMode works on the toggle inside it. The two locks are
    // independent, and a tap needs both open.
    if (m_p2xMenu) m_p2xMenu->setEnabled(enabled);
}

void GameMainLayer::visibleTurnFont(bool visible) {
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        const stCreature* r = c ? c->getStCreature() : nullptr;
        // Team 1, dead creatures and those whose sprite is missing or hidden are passed over, so
        // showing the numbers again does not bring one back over an empty place.
        if (!r || c->isDead() || r->nTeam == 1 || !r->pSprite || !r->pSprite->isVisible()) continue;
        c->setSkillTurnFontVisible(visible);
    }
}

// ---- Pause and options ----

void GameMainLayer::openPausePopup() {
    // The data-error popup is the battle's last word: no pause over it.
    if (m_nGameState == eGAMESTATE_END || m_bDataError || Tutorial_Battle::getInstance()->isActive() ||
        getChildByTag(kTagPausePopup))
        return;
    UIPlayPopup* popup = UIPlayPopup::createPopup();
    if (!popup) return;
    // The guard above finds an open popup by this tag; without it a second press would stack
    // another pause on the first.
    popup->setTag(kTagPausePopup);
    const Point o = origin();
    const Size v = visible();
    popup->createUI(this, Point(o.x + v.width / 2.f, o.y + v.height / 2.f));
}

void GameMainLayer::keyBackClicked() {
    // The options panel replaced the pause popup: a second pause would resume under its shield.
    if (UI_GameOption::isOpenOn(this)) return;
    openPausePopup();
}

void GameMainLayer::visibleUIPlayPopup(Ref* sender) {
    (void)sender;
    // The same conditions as in openPausePopup, tested here first so that a refused pause does not
    // reach timeOver and disturb the board.
    if (m_nGameState == eGAMESTATE_END || m_bDataError || Tutorial_Battle::getInstance()->isActive() ||
        getChildByTag(kTagPausePopup))
        return;
    if (m_pGemBoard) m_pGemBoard->timeOver(m_ptLastTouch, false);
    openPausePopup();
}

void GameMainLayer::option(Ref* sender) {
    (void)sender;
    UI_GameOption::openFromPause(this);
}

// Leaving the options resumes the game and reads the settings again, so a changed skill message or
// element diagram option takes effect at once.
void GameMainLayer::exitGameOption() {
    Director::getInstance()->resume();
    viewSkillMessage();
    viewElementDiagram();
}

// ---- Touches ----

void GameMainLayer::ccTouchesBegan(const TouchSet& touches, Event* event) {
    (void)event;
    if (touches.empty()) return;
    // Remembered for visibleUIPlayPopup and click2Xmode, which pass it to the board. An empty
    // touch set keeps the previous point.
    m_ptLastTouch = touches.front()->getLocation();
    if (Tutorial_Battle::getInstance()->isActive() || !m_pAutoImage[0]) return;
    // Picture 0 serves as the tap area in both states. It is hidden while auto is on, but its
    // bounding box does not depend on visibility and the three pictures share one position.
    if (m_pAutoImage[0]->boundingBox().containsPoint(m_ptLastTouch)) autoPlay();
}

void GameMainLayer::ccTouchesMoved(const TouchSet& touches, Event* event) {
    (void)event;
    if (!touches.empty()) m_ptLastTouch = touches.front()->getLocation();
}

void GameMainLayer::ccTouchesEnded(const TouchSet& touches, Event* event) {
    (void)event;
    if (!touches.empty()) m_ptLastTouch = touches.front()->getLocation();
}

void GameMainLayer::ccTouchesCancelled(const TouchSet& touches, Event* event) { (void)touches, (void)event; }

// ---- Lesson aids ----

Node* GameMainLayer::makeFinger(float x, float y) {
    // The finger is returned without a parent: the caller adds it to the layer and gives it the
    // tag it is later removed by. Without the frame animation it is still returned, as a still
    // picture.
    Sprite* finger = Sprite::create("Images/finger_click.png");
    if (!finger) return nullptr;
    finger->setPosition(Point(x, y));
    if (Animation* frames =
            CommonUI::animatebyplist("Images/fx/finger_click/finger_click.plist", "finger_click_", 5)) {
        frames->setDelayPerUnit(0.2f);
        finger->runAction(RepeatForever::create(Animate::create(frames)));
    }
    return finger;
}

// The first call builds the box, and later calls only replace its text. atCards and touchIcon
// therefore count only on that first call; to move the box, call removeTutorailInformMessage
// before showing it again.
void GameMainLayer::viewTutorailInformMessage(const std::string& text, bool atCards, bool touchIcon) {
    const Point o = origin();
    const Size v = visible();
    auto* box = static_cast<Sprite*>(getChildByTag(kTagTutorialMessage));
    if (!box) {
        box = Sprite::create("Images/tutorial_guide.png");
        if (!box) return;
        box->setAnchorPoint(Point(0.f, 0.f));
        // Centres the box: a 600 wide box on a 640 wide screen gets 20 on the left. A box wider
        // than the screen would give a negative value and is put at the left edge instead.
        const float spare = (v.width - box->getContentSize().width) / 2.f;
        box->setPosition(Point(o.x + (spare > 0.f ? spare : 0.f), o.y + (atCards ? 655.f : 100.f)));
        addChild(box, 105, kTagTutorialMessage);
        if (touchIcon) {
            if (Sprite* touch = Sprite::create("Images/tutorial_touch.png")) {
                touch->setAnchorPoint(Point(1.f, 0.f));
                touch->setPosition(Point(box->getContentSize().width - 20.f, 10.f));
                box->addChild(touch, 4);
                if (Animation* frames = CommonUI::animatebyplist(
                        "Images/fx/tutorial_touch/tutorial_touch.plist", "tutorial_touch", 3)) {
                    frames->setDelayPerUnit(0.3f);
                    touch->runAction(RepeatForever::create(Animate::create(frames)));
                }
            }
        }
        LabelTTF* label = LabelTTF::create("", Common::GetStr(1000), 30.f, box->getContentSize(),
                                           kTextAlignmentCenter, kVerticalTextAlignmentCenter);
        if (label) {
            label->setColor(Color3B(47, 14, 0));
            label->setPosition(Point(box->getContentSize().width / 2.f, 106.f));
            // Tag 11 is how the line at the end finds the label again when the box already exists.
            box->addChild(label, 0, 11);
        }
    }
    if (auto* label = dynamic_cast<LabelTTF*>(box->getChildByTag(11))) label->setString(text);
}

void GameMainLayer::removeTutorailInformMessage() {
    if (getChildByTag(kTagTutorialMessage)) removeChildByTag(kTagTutorialMessage, true);
}

// Shares its tag with create2xMode_SkillCardFinger, so while one of the two fingers is up the
// other is not made, and removeSkillCardFinger takes away whichever is there.
void GameMainLayer::createSkillCardFinger() {
    if (getChildByTag(kTagSkillCardFinger)) return;
    if (Node* finger = makeFinger(origin().x + 70.5f, origin().y + 711.f))
        addChild(finger, 104, kTagSkillCardFinger);
}

void GameMainLayer::create2xMode_SkillCardFinger() {
    if (getChildByTag(kTagSkillCardFinger)) return;
    const Point o = origin();
    const Size v = visible();
    // Measured from the top right corner, so the finger keeps its distance to that corner on
    // screens of different sizes.
    if (Node* finger = makeFinger(o.x + v.width - 92.f, o.y + v.height - 82.f)) {
        finger->setRotation(90.f);
        addChild(finger, 104, kTagSkillCardFinger);
    }
}

void GameMainLayer::removeSkillCardFinger() {
    if (getChildByTag(kTagSkillCardFinger)) removeChildByTag(kTagSkillCardFinger, true);
}

void GameMainLayer::FullSkillCardGage() {
    if (m_pSkillCardLayer) m_pSkillCardLayer->addAllCoolTime(99.f);
}

void GameMainLayer::createCretureTurnFinger() {
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        const stCreature* r = c ? c->getStCreature() : nullptr;
        if (!r || r->nTeam == 1 || !r->pSprite || !r->pSkillTurnLabel) continue;
        // The finger is a child of the layer, not of the label, so the label's corner is converted
        // to world coordinates first. That equals a layer position as long as the layer itself is
        // neither moved nor scaled.
        const Point at = r->pSkillTurnLabel->convertToWorldSpace(Point()) + Point(-20.f, 50.f);
        if (Node* finger = makeFinger(at.x, at.y)) {
            finger->setAnchorPoint(Point(0.f, 1.f));
            // One finger per creature, all under the same tag, which is why
            // removeCreatureTurnFinger loops until the tag is no longer found.
            addChild(finger, 104, kTagCreatureTurnFinger);
        }
    }
}

void GameMainLayer::removeCreatureTurnFinger() {
    while (getChildByTag(kTagCreatureTurnFinger)) removeChildByTag(kTagCreatureTurnFinger, true);
}

// This only puts up or removes a picture; no touch setting is changed here.
void GameMainLayer::setPuzzleDisableScreen(bool on) {
    toggleScreen(this, kTagPuzzleDisable, "Images/stoppuzzlescreen.png", on);
}

void GameMainLayer::setGameDisableScreen(bool on) {
    toggleScreen(this, kTagGameDisable, "Images/popup/back.png", on);
}

void GameMainLayer::startTutorialTooltip(Node* node) {
    (void)node;
    // Looked up by tag instead of using the node passed in, so a tooltip already removed is simply
    // not found.
    if (Node* tip = getChildByTag(kTagTooltip)) tip->setVisible(true);
}
