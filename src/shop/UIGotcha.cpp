/*
 * Plays the reveal of one hero as a timeline of actions run on child sprites. AddNewHeroInfo
 * stores a sequence id, ShowGotcha clears what is on screen and OpenGotchaUI builds the stage,
 * whose flash sprite triggers the creature and then the card; the card's own action brings the
 * buttons. A tap on the opening stage jumps to the card through click_Gotcha. OK and a draw again
 * that passes its checks end in CloseGotchaUI, which empties the layer but leaves it attached for
 * the next show.
 */
#include "shop/UIGotcha.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "shop/DrawShowKit.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {
constexpr int kTopKind = 2;
constexpr int kGoldKind = 3;
constexpr int kJapanese = 9;
}  // namespace

UIGotcha* UIGotcha::create() {
    auto* show = new UIGotcha();
    if (!show->init()) {
        show->release();
        return nullptr;
    }
    show->autorelease();
    return show;
}

bool UIGotcha::init() {
    if (!Layer::init()) return false;
    m_nPendingSequence = 0;
    return true;
}

// Leaving the stage forgets the hero handed in, so a layer put back later shows nothing until
// AddNewHeroInfo is called again.
void UIGotcha::onExit() {
    m_nPendingSequence = 0;
    Layer::onExit();
}

void UIGotcha::sceneinit(Node* layer) {
    if (!layer) return;
    // A node has one parent at a time, so it leaves the old one first. That can run onExit, which
    // clears the pending id, as the end of this method also does; ShowGotcha therefore saves the
    // id around the call.
    if (getParent()) removeFromParentAndCleanup(false);
    setAnchorPoint(Point(0.f, 0.f));
    setPosition(Point(0.f, 0.f));
    layer->addChild(this, kZOrder);
    m_pParentLayer = layer;
    m_nPendingSequence = 0;
}

// A null record clears the pending id, so the next ShowGotcha shows nothing.
void UIGotcha::AddNewHeroInfo(stInvenCharacterInfo* record) {
    m_nPendingSequence = record ? record->nSequenceID : 0;
}

stInvenCharacterInfo* UIGotcha::hero() const {
    return GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nSequenceID);
}

// The creature table's kind wins; the record's own kind serves only when the table has no row for
// it. 0 means the hero is no longer in the inventory.
int UIGotcha::cardKind() const {
    const stInvenCharacterInfo* h = hero();
    if (!h) return 0;
    if (const TB_CREATURE* row = findInIntMap(TableMgr::getInstance()->m_mapCreature, h->nTableID))
        return row->nCardKind;
    return h->nCardKind;
}

void UIGotcha::ShowGotcha(Node* layer, int look) {
    if (layer) {
        // The move must not lose the hero it is asked to show.
        const int pending = m_nPendingSequence;
        sceneinit(layer);
        m_nPendingSequence = pending;
    }
    // The id is not used up by a show: until CloseGotchaUI, onExit or sceneinit clears it, another
    // call replays the same hero.
    if (!m_nPendingSequence) return;
    // One show at a time: a running one goes, children and actions, as a skip clears it.
    removeAllChildrenWithCleanup(true);
    // The background went with the children and is not retained, so the pointer must be cleared
    // with them; the later steps test it before they add anything.
    m_pBackground = nullptr;
    OpenGotchaUI(look, m_nPendingSequence);
}

// OpenGotchaUI passes true so that a tap can skip the opening; click_Gotcha passes false for the
// stage it rebuilds, as only the card is left to show.
bool UIGotcha::buildStage(bool catchTaps) {
    m_pBackground =
        drawshow::stage(this, this, menu_selector(UIGotcha::click_Gotcha), catchTaps, m_nLook == 1);
    return m_pBackground != nullptr;
}

void UIGotcha::OpenGotchaUI(int look, int sequenceId) {
    if (!m_pParentLayer) return;
    m_nLook = look;
    m_nSequenceID = sequenceId;
    if (!hero()) return;
    const int kind = cardKind();
    // These two kinds get the gold look whatever the caller asked for: kind 3 with look 0 ends
    // with look 1, while kind 1 with look 0 keeps 0.
    if (kind == kTopKind || kind == kGoldKind) m_nLook = 1;
    if (!buildStage(true)) return;
    const Size bg = m_pBackground->getContentSize();
    Sprite* flash = Sprite::create();
    if (!flash) return;
    flash->setAnchorPoint(Point(0.5f, 0.5f));
    flash->setPosition(Point(bg.width / 2, bg.height / 2 + 10.f));
    flash->setScale(5.56f);
    m_pBackground->addChild(flash, 3);
    // The flash carries the whole timeline: the creature at 2 s, the summon flash if it could be
    // made, 2 s more, then the card. Since it hangs under the background, removing the children
    // stops the sequence and no later step fires.
    std::vector<FiniteTimeAction*> steps{
        DelayTime::create(2.f), CallFunc::create(this, callfunc_selector(UIGotcha::CallbackCreateHero))};
    if (FiniteTimeAction* summon = drawshow::summonFlash(m_nLook != 0)) steps.push_back(summon);
    steps.push_back(DelayTime::create(2.f));
    steps.push_back(CallFunc::create(this, callfunc_selector(UIGotcha::CallbackCreateCard)));
    flash->runAction(Sequence::create(steps));
}

// A missing hero, table row or animation costs only the creature: the timeline runs on the flash
// sprite and goes on to the card.
void UIGotcha::CallbackCreateHero() {
    const stInvenCharacterInfo* h = hero();
    if (!h || !m_pBackground) return;
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, h->nTableID);
    const TB_ANIMATION* anim = row ? findInIntMap(tables->m_mapAnimation, row->nAnimation) : nullptr;
    if (!anim) return;
    SpriteAnim* creature = SpriteAnim::createCreature(anim);
    if (!creature) return;
    creature->setAnimation("idle_sw", true, true, true);
    creature->setAnchorPoint(Point(0.5f, row->fPortraitAnchorY));
    creature->setScale(2.25f);
    creature->setPosition(Point(m_pBackground->getContentSize().width / 2, 186.f));
    // Transparent from the start, so the creature is not seen at full strength before FadeIn takes
    // its first step.
    creature->setOpacity(0);
    m_pBackground->addChild(creature, 2);
    creature->runAction(FadeIn::create(2.5f));
    SndMgr::getInstance()->PlayEffect(drawshow::kCreatureEffect);
}

// Reached from the timeline or straight from a skip, so it relies on nothing but the stage and
// looks the hero up again.
void UIGotcha::CallbackCreateCard() {
    stInvenCharacterInfo* h = hero();
    if (!h || !m_pBackground) return;
    const Size bg = m_pBackground->getContentSize();
    if (SpriteHeroCard* card = SpriteHeroCard::createHerocard(h, false, nullptr, nullptr)) {
        card->setAnchorPoint(Point(0.5f, 0.f));
        card->setPosition(Point(bg.width / 2 + 140.f, 170.f));
        card->setScale(1.4f);
        m_pBackground->addChild(card, 4);
        // The buttons wait for the card: 0.1 s of fade and a 0.5 s pause put them 0.6 s after it
        // appears.
        card->runAction(
            Sequence::create(FadeIn::create(0.1f), DelayTime::create(0.5f),
                             CallFunc::create(this, callfunc_selector(UIGotcha::CallbackCreateBTN))));
    }
    if (Sprite* glow = drawshow::cardGlow()) {
        glow->setPosition(Point(bg.width / 2 - 4.f, bg.height / 2 - 1.f));
        glow->setScale(2.82f);
        m_pBackground->addChild(glow, 5);
    }
    SndMgr::getInstance()->PlayEffect(drawshow::kCardEffect);
    if (cardKind() == kTopKind) effectKelvorHero();
}

void UIGotcha::effectKelvorHero() {
    if (!m_pBackground) return;
    const bool japanese = GameDataMgr::getInstance()->m_nLanguage == kJapanese;
    const float step = japanese ? 75.f : 82.f;
    const float scale = japanese ? 3.3f : 4.f;
    // The nine letters use pictures 02 to 10, since 01 is the title. With a step of 82 they stand
    // at x 40 to 696, with the Japanese step of 75 at 40 to 640.
    for (int i = 0; i < 9; ++i) {
        Sprite* letter =
            Sprite::create(Common::GetPath(formatText("Images/lobby_ui/shop/in_txt_kelvor%02d.png", i + 2)));
        if (!letter) continue;
        letter->setAnchorPoint(Point(0.5f, 0.5f));
        letter->setVisible(false);
        letter->setPosition(Point(40.f + static_cast<float>(i) * step, 830.f));
        letter->setScale(scale);
        m_pBackground->addChild(letter, 2);
        // Each letter starts 0.2 s after the one before and drops 20 from y 830 to the title's
        // height of 810 while it shrinks to scale 1. The last starts at 0.3 + 0.2 * 8 = 1.9 s and
        // lands at 2.05 s, just before the title shows at 2.1 s.
        letter->runAction(Sequence::create(
            DelayTime::create(0.3f + 0.2f * static_cast<float>(i)), Show::create(),
            Spawn::create(MoveBy::create(0.15f, Point(0.f, -20.f)), ScaleTo::create(0.15f, 1.f)),
            CallFunc::create([] { SndMgr::getInstance()->PlayEffect(drawshow::kStampEffect); })));
    }
    if (Sprite* title = Sprite::create("Images/lobby_ui/shop/in_txt_kelvor01.png")) {
        title->setAnchorPoint(Point(0.5f, 0.5f));
        title->setPosition(Point(m_pBackground->getContentSize().width / 2, 810.f));
        title->setVisible(false);
        m_pBackground->addChild(title);
        title->runAction(Sequence::create(DelayTime::create(2.1f), Show::create()));
    }
    // Sent as the stamp is built, not when it ends, so closing the show early does not lose it.
    HttpMgr::getInstance()->UnlockAchieve(2);
}

// Clearing the children first stops the flash's timeline, which would otherwise add a second card.
// The creature is left out after a skip, and if the hero is gone the layer stays empty.
void UIGotcha::click_Gotcha(Ref*) {
    removeAllChildrenWithCleanup(true);
    m_pBackground = nullptr;
    if (!hero() || !buildStage(false)) return;
    CallbackCreateCard();
}

void UIGotcha::CallbackCreateBTN() {
    MenuItem* ok = drawshow::okButton(this, menu_selector(UIGotcha::CallbackOKBtn));
    const drawshow::AgainLook* again = m_nGotchaType == kKindPremium        ? &drawshow::kPremiumAgain
                                       : m_nGotchaType == kKindFriendPoints ? &drawshow::kFriendAgain
                                                                            : nullptr;
    Menu* menu = nullptr;
    if (again) {
        MenuItem* retry =
            drawshow::againButton(*again, againPrice(), this, menu_selector(UIGotcha::callbackContinueBtn));
        if (retry) retry->setPosition(Point(0.f, 0.f));
        if (ok) ok->setPosition(Point(300.f, 0.f));
        menu = Menu::create(retry, ok);
        // Item positions are relative to the menu, so draw again stands at x 225 and OK at 525;
        // without draw again, OK stands at 360.
        if (menu) menu->setPosition(Point(225.f, 158.f));
    } else {
        menu = Menu::create(ok);
        if (menu) menu->setPosition(Point(360.f, 158.f));
    }
    if (menu) addChild(menu);
}

void UIGotcha::popup(int text) {
    if (!m_pParentLayer) return;
    CustomPopup::Create_Popup(m_pParentLayer, nullptr, nullptr, nullptr, 1, "", Common::GetStr(text), "",
                              this);
}

int UIGotcha::againDrawId() const {
    if (m_nGotchaType == kKindPremium) return GameDataMgr::getInstance()->m_nMoreDrawHero;
    if (m_nGotchaType == kKindFriendPoints) return kFriendDrawId;
    return 0;
}

// Only meaningful for the two kinds with draw again: the button and the balance checks ask for it
// after testing the kind.
int UIGotcha::againPrice() const {
    const int fallback = m_nGotchaType == kKindPremium ? kPremiumAgainPrice : kFriendAgainPrice;
    return drawshow::drawPrice(againDrawId(), fallback);
}

void UIGotcha::callbackContinueBtn(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Each refusal returns before CloseGotchaUI, so the show and its buttons stay under the
    // message. A full inventory is tested before the currency, and a balance equal to the price is
    // enough.
    if (gd->getCreatureDataInventorySize() >= gd->m_nHeroInvenMax) return popup(5222);
    if (m_nGotchaType == kKindPremium) {
        if (gd->m_nGem < againPrice()) return popup(5223);
        HttpMgr::getInstance()->CSCardBuy(againDrawId(), 1);
    } else if (m_nGotchaType == kKindFriendPoints) {
        if (gd->m_nFriendPoint < againPrice()) return popup(5224);
        HttpMgr::getInstance()->CSCardBuy(againDrawId(), 1);
    }
    CloseGotchaUI();
}

void UIGotcha::CallbackOKBtn(Ref*) { CloseGotchaUI(); }

void UIGotcha::CloseGotchaUI() {
    // Cleared so that a later ShowGotcha without a new hero does not replay this one.
    m_nPendingSequence = 0;
    if (auto* lobby = dynamic_cast<LobbyLayer*>(m_pParentLayer)) lobby->initPromote_Party(true);
    removeAllChildrenWithCleanup(true);
    m_pBackground = nullptr;
    // A rebirth or evolution also asks the server for the inventory. The kind is not reset here,
    // so it must be set again before a show of another kind.
    if (m_nGotchaType == kKindRebirth) HttpMgr::getInstance()->CSInventoryUpdate();
}
