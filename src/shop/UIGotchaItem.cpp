/*
 * Reveals one drawn equipment item, looked up by its inventory sequence id whenever its grade or
 * table id is needed. showUI builds the stage and starts a flash whose last action calls
 * CallbackCreateCard, which adds card, glow and buttons together; a tap on the opening goes there
 * at once through click_Gotcha. The layer must already be a child of the lobby for the buttons to
 * change its content. Both buttons end by removing the layer from its parent.
 */
#include "shop/UIGotchaItem.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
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
#include "ui/widgets/RewardCard.h"

using namespace engine;

namespace {
constexpr int kPremium = 3;
constexpr int kEquipmentCard = 7;
}  // namespace

UIGotchaItem* UIGotchaItem::create() {
    auto* show = new UIGotchaItem();
    if (!show->init()) {
        show->release();
        return nullptr;
    }
    show->autorelease();
    return show;
}

// Falls back to 0 when the item is no longer in the inventory, as tableId does.
int UIGotchaItem::grade() const {
    const stInvenItemInfo* item = GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(m_nSequenceID);
    return item ? item->nGrade : 0;
}

int UIGotchaItem::tableId() const {
    const stInvenItemInfo* item = GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(m_nSequenceID);
    return item ? item->nTableID : 0;
}

// Found through the parent, so it is null once the layer is detached or when it hangs under
// another kind of node; the button handlers fetch it before they remove the layer.
LobbyLayer* UIGotchaItem::lobby() const { return dynamic_cast<LobbyLayer*>(getParent()); }

bool UIGotchaItem::buildStage(bool catchTaps) {
    m_pBackground = drawshow::stage(this, this, menu_selector(UIGotchaItem::click_Gotcha), catchTaps,
                                    grade() >= kTopGrade);
    return m_pBackground != nullptr;
}

UIGotchaItem* UIGotchaItem::showUI(int itemSequence) {
    // Must be set before buildStage, which reads the grade through this id to choose the look.
    m_nSequenceID = itemSequence;
    if (!GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(itemSequence)) return nullptr;
    if (!buildStage(true)) {
        removeAllChildrenWithCleanup(true);  // the tap catcher made before the background failed
        return nullptr;
    }
    const Size bg = m_pBackground->getContentSize();
    if (Sprite* flash = Sprite::create()) {
        flash->setAnchorPoint(Point(0.5f, 0.5f));
        flash->setPosition(Point(bg.width / 2, bg.height / 2 + 10.f));
        flash->setScale(5.56f);
        m_pBackground->addChild(flash, 3);
        // One second of waiting, the summon flash if it could be made, then the card. The sequence
        // dies with the flash, so a skip cannot bring a second card.
        std::vector<FiniteTimeAction*> steps{DelayTime::create(1.f)};
        if (FiniteTimeAction* summon = drawshow::summonFlash(grade() >= kTopGrade)) steps.push_back(summon);
        steps.push_back(CallFunc::create(this, callfunc_selector(UIGotchaItem::CallbackCreateCard)));
        flash->runAction(Sequence::create(steps));
    }
    return this;
}

void UIGotchaItem::CallbackCreateCard() {
    if (!m_pBackground) return;
    const Size bg = m_pBackground->getContentSize();
    const Point middle(bg.width / 2 - 4.f, bg.height / 2 - 1.f);
    // A card that cannot be made is left out, but the buttons below are still built, so the player
    // can close the show.
    if (RewardCard* card = RewardCard::createRewardCard(tableId(), kEquipmentCard)) {
        card->setAnchorPoint(Point(0.5f, 0.5f));
        card->setPosition(middle);
        card->setScale(1.4f);
        m_pBackground->addChild(card, 4);
    }
    if (Sprite* glow = drawshow::cardGlow()) {
        glow->setPosition(middle);
        glow->setScale(2.82f);
        m_pBackground->addChild(glow, 5);
    }
    SndMgr::getInstance()->PlayEffect(drawshow::kCardEffect);

    MenuItem* ok = drawshow::okButton(this, menu_selector(UIGotchaItem::CallbackOKBtn));
    Menu* menu = nullptr;
    // Follows the currency of the last single equipment draw, whoever opened the show.
    if (GameDataMgr::getInstance()->m_nItemDrawCurrency == kPremium) {
        // The balance is the server's to check; the label names the price of the draw sent.
        const int price = drawshow::drawPrice(GameDataMgr::getInstance()->m_nMoreDrawItem,
                                              drawshow::kPremiumAgain.fallbackPrice);
        MenuItem* again = drawshow::againButton(drawshow::kPremiumAgain, price, this,
                                                menu_selector(UIGotchaItem::callbackContinueBtn));
        // The menu is centred on the background, so the pair stands 150 to each side of the middle
        // and a lone OK exactly there; y -30 puts the row below the picture's lower edge.
        if (again) again->setPosition(Point(-150.f, 0.f));
        if (ok) ok->setPosition(Point(150.f, 0.f));
        menu = Menu::create(again, ok);
    } else {
        if (ok) ok->setPosition(Point(0.f, 0.f));
        menu = Menu::create(ok);
    }
    if (!menu) return;
    menu->setPosition(Point(bg.width / 2, -30.f));
    m_pBackground->addChild(menu);
    m_pOkButton = ok;
}

void UIGotchaItem::click_Gotcha(Ref*) {
    removeAllChildrenWithCleanup(true);
    // Both pointers are to children just removed and must not outlive them; CallbackCreateCard
    // sets the OK button anew.
    m_pBackground = nullptr;
    m_pOkButton = nullptr;
    if (!buildStage(false)) return;
    CallbackCreateCard();
}

// Common end of both buttons. It empties the layer but does not detach it, which the callers do
// last, after the lobby has changed its content.
void UIGotchaItem::finish() {
    removeAllChildrenWithCleanup(true);
    m_pBackground = nullptr;
    m_pOkButton = nullptr;
    GameDataMgr::getInstance()->setItemGotchaID(0);
}

void UIGotchaItem::CallbackOKBtn(Ref*) {
    LobbyLayer* l = lobby();
    finish();
    if (l) {
        // The marker serves one show: it is copied and set back to -1 before the lobby moves, so
        // the next show does not return to the same box. Without a known marker the lobby goes to
        // menu 4.
        const int marker = l->m_nItemGotchaReturnTab;
        l->m_nItemGotchaReturnTab = -1;
        if (marker == kReturnStarBox)
            l->changeContentLayerWithMenuIndex(2, -1);
        else if (marker == kReturnMailBox)
            l->changeContentLayerWithMenuIndex(10, 2);
        else
            l->changeContentLayerWithMenuIndex(4, 0);
    }
    // Kept last, because losing its parent may free this layer.
    removeFromParentAndCleanup(true);
}

void UIGotchaItem::callbackContinueBtn(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    LobbyLayer* l = lobby();
    // With no free slot nothing is sent and the show stays open under the message; 50 items of 50
    // is already full.
    if (gd->getItemInvenSize() >= gd->getMaxItemInvenSize()) {
        if (getParent())
            CustomPopup::Create_Popup(getParent(), nullptr, nullptr, nullptr, 1, "", Common::GetStr(5222), "",
                                      this);
        return;
    }
    HttpMgr::getInstance()->CSItemBuy2(gd->m_nMoreDrawItem, 1);
    finish();
    if (l) {
        // Drawing again gives up the way back to the star box or mailbox, so OK on the next show
        // leads to menu 4 unless the marker is set anew.
        l->m_nItemGotchaReturnTab = -1;
        l->changeContentLayerWithMenuIndex(4, 0);
    }
    removeFromParentAndCleanup(true);
}
