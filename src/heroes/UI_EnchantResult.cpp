// The enchant screen after a send: the wait for its own request's reply record, the fusion
// effects on the confirmation, the result popups, and the lesson of tutorial step 5.

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "heroes/HeroUiKit.h"
#include "heroes/UI_Enchant.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/LoadingMgr.h"
#include "ui/widgets/SpriteBigHeroCard.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {

// Tab indices for heroui::switchTab: a refused request goes back to kTabHero, the end of the
// lesson to kTabMain.
constexpr int kTabMain = 1;
constexpr int kTabHero = 3;
constexpr const char* kOrbPlist = "Images/fx/ui_fx/nurture_orblooping.plist";
constexpr const char* kFusionPlist = "Images/fx/ui_fx/nurture_basecardfusion.plist";
// Seconds per sheet frame. A 16-frame orb loop takes 1.32 s and the 24-frame fusion burst 1.98 s,
// so a change here shifts the sheets against the fixed delays in the effects below.
constexpr float kFrame = 0.0825f;
const Color3B kCream(250, 229, 178);
const Color3B kYellow(255, 255, 0);

// The order is attack, defence, HP. createUpgradeStatimage indexes this table together with its
// old values, new values and row heights, so all four must keep the same order.
constexpr const char* szUpgradeStatImage[3] = {
    "Images/lobby_ui/enchant/grow_atk.png",
    "Images/lobby_ui/enchant/grow_def.png",
    "Images/lobby_ui/enchant/grow_hp.png",
};

// An offset from the middle of the twinkle area, and the seconds a star stays dark before each
// flash.
struct Twinkle {
    float dx, dy, wait;
};
// The waits all differ, so the stars drift out of step instead of flashing together.
constexpr Twinkle kTwinkles[8] = {
    {170, 35, 3.0f},   {110, -75, 4.2f}, {75, -70, 6.5f}, {175, 0, 5.5f},
    {-200, -35, 4.5f}, {-60, 65, 2.5f},  {-169, 5, 3.5f}, {-95, -60, 2.0f},
};

// Sequence id 0 means no hero and gives null without a lookup. Callers test the result each time,
// because the hero may be gone after an inventory refresh.
stInvenCharacterInfo* heroOf(int seq) {
    return seq ? GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(seq) : nullptr;
}

// The frames of a sheet as an action, or null when the sheet is missing.
Animate* sheet(const char* plist, const char* prefix, int frames, float perFrame) {
    Animation* a = CommonUI::animatebyplist(plist, prefix, frames);
    if (!a) return nullptr;
    a->setDelayPerUnit(perFrame);
    return Animate::create(a);
}

// The sprite starts without a picture and shows nothing until an Animate gives it frames. If the
// sheet is missing it stays invisible, but its other actions, including the timed callbacks, still
// run.
Sprite* fxSprite(Node* on, const Point& at) {
    Sprite* s = Sprite::create();
    s->setAnchorPoint(Point(0.5f, 0.5f));
    s->setPosition(at);
    s->setScale(0.4f);
    on->addChild(s, 5);
    return s;
}

// An orb that loops its sheet twice and grows, then flies to `to` (the sound callback between, when given).
void runOrb(Sprite* orb, float grow, const Point& to, FiniteTimeAction* sound) {
    // Runs beside the movement below. Two loops last from 0.6 s to 3.24 s, longer than the flight,
    // so the orb is still animated when it arrives.
    if (Animate* loop = sheet(kOrbPlist, "orbfx_", 16, kFrame))
        orb->runAction(Sequence::create(DelayTime::create(0.6f), Repeat::create(loop, 2)));
    // 0.6 s of waiting, 1.2 s of growth and 0.7 s of holding put the take-off at 2.5 s and the
    // arrival at 2.9 s. The sound callback is instant, so passing one does not shift the flight.
    std::vector<FiniteTimeAction*> steps = {DelayTime::create(0.6f), ScaleTo::create(1.2f, grow),
                                            DelayTime::create(0.7f)};
    if (sound) steps.push_back(sound);
    steps.push_back(EaseOut::create(MoveTo::create(0.4f, to), 1.5f));
    orb->runAction(Sequence::create(steps));
}

// The card vanishes by scaling to zero and stays a child of the popup. 1080 degrees is three full
// turns, and the sign gives the direction; a null card is skipped.
void shrinkAndTurn(Node* card, float degrees) {
    if (card) card->runAction(Spawn::create(ScaleTo::create(0.7f, 0.f), RotateBy::create(0.7f, degrees)));
}

}  // namespace

// ---- Waiting ----

void UI_Enchant::update(float dt) {
    Layer::update(dt);
    if (!m_bWaiting || !m_wait.isActive()) return;
    // The reply is left unpolled while the loading overlay is up, so no effect or popup starts
    // underneath it.
    if (LoadingMgr::getInstance()->IsShow()) return;
    const net::WaitEnd end = m_wait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    // A refresh that failed, or a reply that could not be read, leaves the heroes stale: the
    // inventory is asked again before the screen goes on.
    if (heroui::askAgain(m_wait, end)) return;
    // Closed before the outcome is handled: the next frame then stops at the first test above, and
    // one reply starts one effect.
    m_bWaiting = false;
    m_wait.reset();
    if (!net::accepted(end)) {
        // Refused, dropped or unreadable: whatever an earlier reply left in the flags is not ours.
        GameDataMgr::getInstance()->setEnchantSuccess(false);
        clickBtnCloseOnPopup(nullptr);
        // Fetched before the tab switch, which may take this screen away. After the switch only
        // this local pointer is used, no member.
        LobbyLayer* lobby = heroui::runningLobby();
        heroui::switchTab(this, kTabHero);
        if (lobby) heroui::refusal(lobby, Common::GetStr(5157));
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The base card is redrawn from the new hero data first; the effect then plays on the
    // confirmation, which is still open.
    switch (m_nMode) {
        case eENCHANT_TYPE_STRENGTHEN:
            if (stInvenCharacterInfo* base = heroOf(m_nBaseSeq)) {
                // The doubled percent sign prints one: 35 points show as "(+35%)".
                if (m_pPointLabel) m_pPointLabel->setString(formatText("(+%d%%)", base->nEnchantPoint));
                if (m_pBaseCard) m_pBaseCard->changeCardInfo(base, eBIGHEROCARD_TYPE_ANIMATION);
            }
            // Played for a failed attempt as well. The success flag is not looked at until the
            // effect ends, in callbackStrengthenFx.
            createUIStrengthenFx();
            break;
        case eENCHANT_TYPE_COMPOSE:
            // Composing yields another hero, so the base id is replaced by the grown one's, and
            // the result popup later shows that hero. The id is zeroed once taken, so a later
            // compose cannot pick it up again. An id of 0 leaves the card as it was and the result
            // without card or text.
            m_nBaseSeq = gd->m_nGrowthHeroID;
            gd->m_nGrowthHeroID = 0;
            if (stInvenCharacterInfo* grown = heroOf(m_nBaseSeq))
                if (m_pBaseCard) m_pBaseCard->changeCardInfo(grown, eBIGHEROCARD_TYPE_ANIMATION);
            createUIComposeFx();
            break;
        case eENCHANT_TYPE_SPECIAL:
            if (stInvenCharacterInfo* base = heroOf(m_nBaseSeq))
                if (m_pBaseCard) m_pBaseCard->changeCardInfo(base, eBIGHEROCARD_TYPE_ANIMATION);
            // Special upgrade shares the effect and the result popup of strengthening; only
            // compose has its own.
            createUIStrengthenFx();
            break;
        default:
            break;
    }
}

// ---- Fusion effects ----

void UI_Enchant::createUIStrengthenFx() {
    // Needs the confirmation's background, since every effect node is added to it. Without it no
    // effect runs, and no result popup follows. Timeline: the material card shrinks until 0.7 s,
    // the orb grows from 0.6 s and flies from 2.5 s to 2.9 s, the fusion starts at 2.3 s, and the
    // result comes at 3.8 s.
    if (!m_pPopupBg) return;
    shrinkAndTurn(m_pPopupSmallCard, 1080.f);
    runOrb(fxSprite(m_pPopupBg, Point(415, 405)), 0.8f, Point(155, 405),
           CallFuncN::create(this, callfuncN_selector(UI_Enchant::CallbackStrengthenFxSound)));
    Sprite* fusion = fxSprite(m_pPopupBg, Point(155, 405));
    if (Animate* burst = sheet(kFusionPlist, "basecardfusion_", 24, kFrame))
        fusion->runAction(Sequence::create(DelayTime::create(2.3f), burst));
    // Grows from 0.4 to 5 between 2.3 s and 3.5 s, so it is already swelling when the orb reaches
    // it.
    fusion->runAction(Sequence::create(DelayTime::create(2.3f), ScaleTo::create(1.2f, 5.f)));
    // The timer runs on the fusion sprite itself, so removing that sprite with cleanup also
    // cancels the result callback.
    fusion->runAction(
        Sequence::create(DelayTime::create(kEffectTime),
                         CallFuncN::create(this, callfuncN_selector(UI_Enchant::callbackStrengthenFx))));
}

// The counterpart for two large cards: they shrink turning opposite ways, and an orb from each
// side flies to x 285, where the fusion grows. The timing matches createUIStrengthenFx, but the
// orbs carry no sound callback.
void UI_Enchant::createUIComposeFx() {
    if (!m_pPopupBg) return;
    shrinkAndTurn(m_pPopupMaterialCard, -1080.f);
    shrinkAndTurn(m_pPopupBaseCard, 1080.f);
    for (const Point& from : {Point(435, 405), Point(155, 405)})
        runOrb(fxSprite(m_pPopupBg, from), 1.5f, Point(285, 405), nullptr);
    Sprite* fusion = fxSprite(m_pPopupBg, Point(285, 405));
    if (Animate* burst = sheet(kFusionPlist, "basecardfusion_", 24, kFrame))
        fusion->runAction(Sequence::create(DelayTime::create(2.3f), burst));
    fusion->runAction(Sequence::create(DelayTime::create(2.3f), ScaleTo::create(1.2f, 5.f)));
    fusion->runAction(
        Sequence::create(DelayTime::create(kEffectTime),
                         CallFuncN::create(this, callfuncN_selector(UI_Enchant::callbackComposeFx))));
}

void UI_Enchant::CallbackStrengthenFxSound(Node*) { SndMgr::getInstance()->PlayEffect(25); }

// The success flag is used up here: read for the popup, then cleared so that the next request does
// not inherit it.
void UI_Enchant::callbackStrengthenFx(Node*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    createUIStrengthenSuccess(gd->getEnchantSuccess());
    gd->setEnchantSuccess(false);
}

void UI_Enchant::callbackComposeFx(Node*) { createUIComposeSuccess(); }

// ---- Result popups ----

Sprite* UI_Enchant::newResultPopup(int titleText) {
    // The effect's nodes belong to the confirmation being closed: keep it alive for this frame.
    if (m_pPopupLayer) {
        m_pPopupLayer->retain();
        m_pPopupLayer->autorelease();
    }
    clickBtnCloseOnPopup(nullptr);
    // The result takes over m_pPopupLayer and m_pPopupBg from the confirmation, so the old layer
    // has to be closed before these are assigned.
    m_pPopupLayer = Layer::create();
    addChild(m_pPopupLayer, 50);
    setBackGround(m_pPopupLayer);
    m_pPopupBg = Sprite::create("Images/lobby_ui/enchant/grow_pop_bg.png");
    if (!m_pPopupBg) return nullptr;
    m_pPopupBg->setAnchorPoint(Point(0.5f, 0.5f));
    m_pPopupBg->setPosition(Point(0, 0));
    m_pPopupLayer->addChild(m_pPopupBg);
    const Size s = m_pPopupBg->getContentSize();
    LabelTTF* title =
        CommonUI::makeLabel(Common::GetStr(titleText), 40, Size(400, 50), kTextAlignmentCenter, kYellow);
    title->setPosition(Point(s.width / 2.f, s.height - 40.f));
    CommonUI::addStroke(title, 3, Color3B(0, 0, 0));
    m_pPopupBg->addChild(title, 3);
    // Looked up again by id. After a compose this is the grown hero, because update has already
    // replaced m_nBaseSeq.
    if (stInvenCharacterInfo* base = heroOf(m_nBaseSeq))
        if (SpriteBigHeroCard* card =
                SpriteBigHeroCard::createHerocard(base, eBIGHEROCARD_TYPE_ANIMATION, false)) {
            card->setAnchorPoint(Point(0, 0));
            card->setPosition(Point(195, 300));
            // The scale comes from the last fitLargeCard call and is 1 if there was none.
            card->setScaleX(m_fCardScaleX);
            card->setScaleY(m_fCardScaleY);
            // Drawing order in the result: glow 1, card and twinkles 2, texts 3, OK button 4. The
            // twinkles are added after the card at the same depth, so they show on top of it.
            m_pPopupBg->addChild(card, 2);
        }
    return m_pPopupBg;
}

namespace {

void addGlowAndTwinkles(Sprite* bg) {
    if (Sprite* glow = Sprite::create("Images/lobby_ui/enchant/grow_pop_eff01.png")) {
        glow->setPosition(Point(285, 390));
        // One and a half turns every 5 seconds. RotateBy is relative, so each repeat goes on from
        // the last angle without a jump.
        glow->runAction(RepeatForever::create(RotateBy::create(5.f, 540.f)));
        bg->addChild(glow, 1);
    }
    const Size s = bg->getContentSize();
    // The middle of the area above y 284, which leaves the text zone below out. For a picture 800
    // high this is 284 + 258 = 542.
    const float m = 284.f + (s.height - 284.f) / 2.f;
    for (const Twinkle& t : kTwinkles)
        UI_Enchant::twinkleEffect(bg, Point(s.width / 2.f + t.dx, m + t.dy), 0.5f, t.wait);
}

// `at` is the lower left corner of a 500 by 80 box and the text is centred inside it, so the
// position does not depend on the text's length.
LabelTTF* resultText(Sprite* bg, const std::string& text, float size, const Point& at) {
    LabelTTF* label = CommonUI::makeLabel(text, size, Size(500, 80), kTextAlignmentCenter, kCream);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(at);
    bg->addChild(label, 3);
    return label;
}

void resultOk(Sprite* bg, const Point& at, Ref* target, SEL_MenuHandler selector) {
    Menu* menu = heroui::imageButton(bg, "Images/lobby_ui/enchant/btn_ok_01.png",
                                     "Images/lobby_ui/enchant/btn_ok_02.png", at, 4, target, selector);
    // imageButton hands back the menu, so the button to caption is its first child. The caption
    // goes on the button, which lets it be placed in the button's own coordinates.
    auto* item = menu ? dynamic_cast<MenuItem*>(menu->getChildren().front()) : nullptr;
    if (!item) return;
    LabelTTF* caption =
        CommonUI::makeLabel(Common::GetStr(1), 38, Size(), kTextAlignmentCenter, Color3B(255, 255, 255));
    caption->setPosition(
        Point(item->getContentSize().width / 2.f, item->getContentSize().height / 2.f + 5.f));
    item->addChild(caption, 5);
}

}  // namespace

// Shared by strengthen and special upgrade. OK is bound to clickBtnCloseOnPopup here, while the
// compose result binds clickBtnExit.
void UI_Enchant::createUIStrengthenSuccess(bool success) {
    SndMgr::getInstance()->PlayEffect(success ? 21 : 22);
    Sprite* bg = newResultPopup(104);
    if (!bg) return;
    resultOk(bg, Point(160, 25), this, menu_selector(UI_Enchant::clickBtnCloseOnPopup));
    stInvenCharacterInfo* base = heroOf(m_nBaseSeq);
    if (success) {
        addGlowAndTwinkles(bg);
        // The OK button is already in place, so a hero that cannot be found costs only the texts
        // and not the way out.
        if (!base) return;
        resultText(bg, Common::GetStrFormat(5254, base->nEnchant), 26, Point(45, 215));
        // The old values were stored when the request was sent; the new ones are read from the
        // refreshed hero. The comparison is right only if the inventory was renewed before the
        // effect began, which update sees to.
        Node* stats = createUpgradeStatimage(m_nOldATT, m_nOldDEF, m_nOldHP, base->getBasicATT(),
                                             base->getBasicDEF(), base->getBasicHP());
        stats->setAnchorPoint(Point(0, 0));
        stats->setPosition(Point(30, 105));
        bg->addChild(stats, 3);
    } else if (base) {
        resultText(bg, Common::GetStrFormat(5255, base->nEnchantPoint), 30, Point(45, 165));
    }
}

// There is no failure branch, because update ends a refused request before any effect starts. No
// stats are compared either, since the send keeps none in this mode.
void UI_Enchant::createUIComposeSuccess() {
    Sprite* bg = newResultPopup(101);
    if (!bg) return;
    addGlowAndTwinkles(bg);
    resultOk(bg, Point(160, 12), this, menu_selector(UI_Enchant::clickBtnExit));
    const stInvenCharacterInfo* hero = heroOf(m_nBaseSeq);
    const TB_CREATURE* row = hero ? heroui::creatureRow(hero->nTableID) : nullptr;
    if (!row) return;
    std::string second, name;
    // The helper fills `second` before `name`, while the text below takes `name` first.
    heroui::creatureNames(row, second, name);
    resultText(bg, Common::GetStrFormat(5421, name, second), 30, Point(35, 165));
}

void UI_Enchant::twinkleEffect(Sprite* sprite, const Point& point, float hold, float wait) {
    Sprite* star = sprite ? Sprite::create("Images/lobby_ui/enchant/grow_pop_eff02.png") : nullptr;
    if (!star) return;
    star->setAnchorPoint(Point(0.5f, 0.5f));
    star->setPosition(point);
    // Starts invisible, as each cycle opens with the wait and not with the fade-in.
    star->setOpacity(0);
    sprite->addChild(star, 2);
    // One cycle lasts wait + hold + 0.4 s: a wait of 3.0 and a hold of 0.5 give a flash every 3.9
    // s.
    star->runAction(RepeatForever::create(Sequence::create(DelayTime::create(wait), FadeIn::create(0.2f),
                                                           DelayTime::create(hold), FadeOut::create(0.2f))));
}

// Builds three rows of icon, old value and new value. The panel is returned without a parent, so
// the caller has to place and add it.
Node* UI_Enchant::createUpgradeStatimage(int oldAtt, int oldDef, int oldHp, int newAtt, int newDef,
                                         int newHp) {
    Node* panel = Node::create();
    const int olds[3] = {oldAtt, oldDef, oldHp};
    const int news[3] = {newAtt, newDef, newHp};
    const float ys[3] = {120, 85, 50};
    const Color3B colour(248, 249, 32);
    for (int i = 0; i < 3; ++i) {
        Sprite* icon = Sprite::create(Common::GetPath(szUpgradeStatImage[i]));
        if (icon) {
            icon->setPosition(Point(80, ys[i]));
            panel->addChild(icon);
        }
        for (int column = 0; column < 2; ++column) {
            if (column == 0 && !icon) continue;  // no icon: no old value
            LabelTTF* value = CommonUI::makeLabel(formatText("%d", column == 0 ? olds[i] : news[i]), 23,
                                                  Size(120, 33), kTextAlignmentRight, colour);
            // Anchored at the right edge so that the digits line up in columns ending at x 220
            // (old) and x 380 (new), with the arrow between them.
            value->setAnchorPoint(Point(1, 0.5f));
            value->setPosition(Point(column == 0 ? 220.f : 380.f, ys[i]));
            panel->addChild(value);
        }
    }
    if (Sprite* arrow = Sprite::create("Images/lobby_ui/enchant/grow_change.png")) {
        arrow->setPosition(Point(280, 80));
        panel->addChild(arrow);
    }
    return panel;
}

// ---- The lesson ----

void UI_Enchant::addTutorialFinger(bool show, float x, float y) {
    // The tag allows one finger at a time. A second show leaves the first where it is, so moving
    // it takes a hide and then a show.
    if (!m_pPanel) return;
    if (!show) {
        if (m_pPanel->getChildByTag(kFingerTag)) m_pPanel->removeChildByTag(kFingerTag, true);
        return;
    }
    if (m_pPanel->getChildByTag(kFingerTag)) return;
    if (Sprite* finger = heroui::finger(0.8f)) {
        finger->setPosition(Point(x, y));
        m_pPanel->addChild(finger, 10, kFingerTag);
    }
}

void UI_Enchant::showTutorialGuide() {
    // The guide hangs on this screen's parent, not on the screen. The tag test stops a second
    // guide from being stacked there and keeps the page from being reset halfway through the
    // lesson.
    addTutorialFinger(false, 0, 0);
    Node* parent = getParent();
    if (!parent || parent->getChildByTag(kGuideTag)) return;
    m_nTutorialPage = 0;
    m_pGuide =
        heroui::tutorialGuide(parent, Director::getInstance()->getWinSize().width / 2.f, 5251, kGuideTag,
                              kGuideLabelTag, this, menu_selector(UI_Enchant::callbackClickTutorialText));
    // Held: the lobby's tab switch may take it off the parent before this screen leaves.
    if (m_pGuide) m_pGuide->retain();
}

void UI_Enchant::removeTutorialGuide() {
    // Balances the retain in showTutorialGuide. If the guide has already lost its parent, only
    // this screen's own reference is dropped; a repeated call finds null and does nothing.
    if (!m_pGuide) return;
    if (m_pGuide->getParent()) {
        m_pGuide->retain();
        m_pGuide->autorelease();  // its item may be running the tap that removes it
        m_pGuide->removeFromParentAndCleanup(true);
    }
    m_pGuide->release();
    m_pGuide = nullptr;
}

void UI_Enchant::callbackClickTutorialText(Ref* sender) {
    LobbyLayer* lobby = heroui::runningLobby();
    if (lobby) lobby->removeTutorialTextBox();
    auto* item = dynamic_cast<Node*>(sender);
    auto* text = item ? dynamic_cast<LabelTTF*>(item->getChildByTag(kGuideLabelTag)) : nullptr;
    static constexpr int kPages[4] = {5256, 5257, 5258, 5259};
    // The guide opens with text 5251. Taps one to four show 5256 to 5259 and raise the page from 0
    // to 4; the fifth tap falls through to the end of the lesson.
    if (m_nTutorialPage >= 0 && m_nTutorialPage < 4) {
        if (text) text->setString(Common::GetStr(kPages[m_nTutorialPage]));
        ++m_nTutorialPage;
        return;
    }
    if (m_nTutorialPage != 4) return;
    removeTutorialGuide();
    // Set before the tab switch, so the tab that opens already finds step 6.
    GameDataMgr::getInstance()->m_nTutorialStep = 6;
    if (lobby) lobby->addEnchantTutorialFinger(false, 0, 0);
    UserDefault::getInstance()->setBoolForKey("tutorial_creature_strengthen", true);
    // Written out at once, so the finished lesson is still known if the app is closed right
    // afterwards.
    UserDefault::getInstance()->flush();
    // Kept last because the switch may remove this screen.
    heroui::switchTab(this, kTabMain);
}
