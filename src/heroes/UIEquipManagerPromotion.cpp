// The equipment screen's promotion of +5 items, its enchant and unlock entries and its navigation.

#include <cstdint>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "heroes/UIEquipManager.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/RewardCard.h"

using namespace engine;

namespace {

// These numbers are the menu indices that goToTab hands to the lobby's
// changeContentLayerWithMenuIndex, so they have to follow the lobby's own numbering.
constexpr int kTabHeroes = 3;
constexpr int kTabEquipUpgrade = 27;
constexpr int kTabItemSell = 28;
constexpr int kTabUnlockSlot = 31;
constexpr int kPromotionGoldRow = 6;  // the enchant gold row a promotion costs
constexpr int kPromotionZ = 10;
// Equals the 0.3 s delay plus the 1.2 s zoom in show_PromotionEffect, so the card replaces the
// popup just as the zoom ends. Change the three together.
constexpr float kPromotionEffectSeconds = 1.5f;

// Returns null when the button picture can't be made, so callers test the result before building a
// menu. A missing label is tolerated and leaves a bare button. The caption sits 5 points above the
// centre of the picture.
MenuItem* okButton(int text, Ref* target, SEL_MenuHandler selector) {
    MenuItemImage* item = MenuItemImage::create("Images/popup/button_ok_001.png",
                                                "Images/popup/button_ok_001.png", target, selector);
    if (!item) return nullptr;
    if (LabelTTF* l = CommonUI::makeLabel(Common::GetStr(text), 38.f, Size(200.f, 48.f), kTextAlignmentCenter,
                                          Color3B::WHITE)) {
        const Size s = item->getContentSize();
        l->setPosition(Point(s.width / 2.f, s.height / 2.f + 5.f));
        item->addChild(l, 5);
    }
    return item;
}

}  // namespace

void UIEquipManager::refuse(int text) { refuse(Common::GetStr(text)); }

// Puts the notice on the running lobby when there is one, and otherwise on this screen. The cast
// gives both arms of the conditional the common type Node*.
void UIEquipManager::refuse(const std::string& text) {
    LobbyLayer* lobby = heroui::runningLobby();
    heroui::refusal(lobby ? static_cast<Node*>(lobby) : this, text);
}

void UIEquipManager::goToTab(int tab) {
    if (LobbyLayer* lobby = heroui::runningLobby()) lobby->changeContentLayerWithMenuIndex(tab, -1);
}

void UIEquipManager::clickCloseBtn(Ref*) { goToTab(kTabHeroes); }
void UIEquipManager::clickSelectSell(Ref*) { goToTab(kTabItemSell); }

// ---- Enchant entries ----

void UIEquipManager::clickUpgradeBtn(Ref*) {
    // Slots count from 1 here while the hero's slot array counts from 0, so slot 2 reads
    // equip.slot[1]. Slot 3 is turned down before its content is looked at, so its message is the
    // same whether it is filled or empty.
    if (m_nSelectedSlot < 1 || m_nSelectedSlot > 3) return;
    stInvenCharacterInfo* hero = getHero();
    if (!hero) return refuse(5152);
    if (m_nSelectedSlot == 3) return refuse(5150);
    if (!equipkit::equipRow(hero->equip.slot[m_nSelectedSlot - 1].nTableID)) return refuse(5151);
    if (!heroui::runningLobby()) return;
    // A null item with a slot number stands for a worn item; clickUpgradeEquip passes the item
    // with slot 0 for one in the bag. This has to be stored before the tab changes, and the lobby
    // is tested first so nothing is stored when no change can follow.
    GameDataMgr::getInstance()->setUpgradeEquipInfo(nullptr, hero, m_nSelectedSlot);
    goToTab(kTabEquipUpgrade);
}

// The bag counterpart of clickUpgradeBtn. The item comes from the clicked button, and kind 3 gets
// the same refusal text that slot 3 gets there.
void UIEquipManager::clickUpgradeEquip(Ref* sender) {
    stInvenItemInfo* item = itemOf(sender);
    const TB_EQUIP* row = item ? equipkit::equipRow(item->nTableID) : nullptr;
    if (!row) return;
    if (row->nKind == 3) return refuse(5150);
    stInvenCharacterInfo* hero = getHero();
    if (!hero) return refuse(5152);
    if (!heroui::runningLobby()) return;
    GameDataMgr::getInstance()->setUpgradeEquipInfo(item, hero, 0);
    goToTab(kTabEquipUpgrade);
}

// ---- The locked slot ----

void UIEquipManager::clickOnEquipLockSlot(Ref*) {
    // Only asks the question; onShowUnLockUI does the work if the player agrees, and looks the
    // hero up again because time has passed by then.
    heroui::confirmation(this, Common::GetStr(5158), this, menu_selector(UIEquipManager::onShowUnLockUI));
}

void UIEquipManager::onShowUnLockUI(Ref*) {
    const stInvenCharacterInfo* hero = getHero();
    if (!hero || !heroui::runningLobby()) return;
    GameDataMgr::getInstance()->m_nArgHeroSeq = hero->nSequenceID;
    goToTab(kTabUnlockSlot);
}

// ---- Promotion ----

void UIEquipManager::clickPromotionBtn(Ref*) {
    if (m_nSelectedSlot < 1 || m_nSelectedSlot > 3) return;
    createPromotion(nullptr, m_nSelectedSlot);
}

// The -1 is never read as a slot, since createPromotion looks at the slot only when it has no
// item.
void UIEquipManager::clickPromotionBtn_slot(Ref* sender) {
    if (stInvenItemInfo* item = itemOf(sender)) createPromotion(item, -1);
}

// Opens the popup that shows the item and the cost; nothing is sent until its first button calls
// clickSendPromotion. It does nothing while another popup or card is up or a request is still
// waiting, so the two target fields set below can't change under a running request.
void UIEquipManager::createPromotion(stInvenItemInfo* item, int slot) {
    if (!m_pPanel || m_pPromotionLayer || m_promoteWait.isActive()) return;
    const stInvenCharacterInfo* hero = getHero();
    int tableId = 0, enchant = 0;
    if (item) {
        tableId = item->nTableID;
        enchant = item->nEnchant;
    } else if (hero && slot >= 1 && slot <= 3) {
        tableId = hero->equip.slot[slot - 1].nTableID;
        enchant = hero->equip.slot[slot - 1].nEnchant;
    }
    const TB_EQUIP* row = equipkit::equipRow(tableId);
    if (!row) return;
    if (row->nKind == 3) return refuse(5153);
    if (!findInIntMap(TableMgr::getInstance()->m_mapItemEnchantGold, kPromotionGoldRow)) return;
    if (row->nGrade > 5) return refuse(5154);
    int cost = 0;
    if (!equipkit::enchantGold(kPromotionGoldRow, row->nGrade, &cost)) return;
    // Gold equal to the cost is enough: at a cost of 5000, 5000 passes and 4999 is refused with
    // the cost in the message.
    if (GameDataMgr::getInstance()->m_nGold < cost) return refuse(Common::GetStrFormat(5155, cost));

    // One of these two fields is 0 and the other names the target. A bag item with sequence 812
    // gives 812 and 0, while worn slot 2 gives 0 and 2. clickSendPromotion picks its request form
    // by testing the first for 0.
    m_nPromoteItemSeq = item ? item->nSequenceID : 0;
    m_nPromoteSlot = item ? 0 : slot;
    BlockLayer* layer = BlockLayer::create();
    if (!layer) return;
    m_pPanel->addChild(layer, kPromotionZ);
    m_pPromotionLayer = layer;
    const Size panel = m_pPanel->getContentSize();
    Sprite* frame = Sprite::create("Images/lobby_ui/hero/skillchange/warrior_bg_skill.png");
    if (!frame) return;
    frame->setPosition(Point(panel.width / 2.f, panel.height / 2.f));
    layer->addChild(frame);
    if (Sprite* icon = CommonUI::getItemImage(row, enchant, "Images/lobby_ui/equip/item_slot02.png",
                                              "Images/lobby_ui/equip/item_slot02_bg.png")) {
        icon->setPosition(Point(285.5f, 385.5f));
        frame->addChild(icon, 2);
    }
    const Size fs = frame->getContentSize();
    if (LabelTTF* text = CommonUI::makeLabel(Common::GetStrFormat(5156, cost), 32.f, Size(fs.width, 80.f),
                                             kTextAlignmentCenter, Color3B::WHITE)) {
        text->setPosition(Point(fs.width / 2.f, 220.f));
        frame->addChild(text, 2);
    }
    MenuItem* ok = okButton(1, this, menu_selector(UIEquipManager::clickSendPromotion));
    MenuItem* cancel = okButton(2, this, menu_selector(UIEquipManager::destroyPopupLayer));
    if (ok && cancel) {
        Menu* row2 = Menu::create(ok, cancel);
        row2->alignItemsHorizontallyWithPadding(20.f);
        row2->setPosition(Point(fs.width / 2.f, 70.f));
        frame->addChild(row2, 3);
        // Kept so that clickSendPromotion can hide both buttons while the reply is awaited.
        m_pPromotionMenu = row2;
    }
}

// Serves as the cancel button, the card's OK button and the clean-up after a failure. The menu is
// a child of the layer and goes with it, so both pointers are cleared together. A null layer is
// also what lets createPromotion open again.
void UIEquipManager::destroyPopupLayer(Ref*) {
    if (m_pPromotionLayer) m_pPromotionLayer->removeFromParentAndCleanup(true);
    m_pPromotionLayer = nullptr;
    m_pPromotionMenu = nullptr;
}

void UIEquipManager::clickSendPromotion(Ref*) {
    const stInvenCharacterInfo* hero = getHero();
    if (!hero || m_promoteWait.isActive()) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("UpgradeItem");
    m_nHeroSeq = hero->nSequenceID;
    // The card shows the id this request's reply gives, never an earlier promotion's.
    gd->m_nPromotedItemID = 0;
    // Cleared before the request is made, like the id above, so a value left from an earlier reply
    // isn't carried into this one.
    gd->m_bEquipReply = false;
    // A bag item is named by its sequence alone, as (0, 0, sequence); a worn one by its hero and
    // slot, as (hero, slot, 0).
    m_promoteWait.start("upgradeitem", m_nPromoteItemSeq != 0
                                           ? http->CSUpgradeItem(0, 0, m_nPromoteItemSeq)
                                           : http->CSUpgradeItem(hero->nSequenceID, m_nPromoteSlot, 0));
    schedule(schedule_selector(UIEquipManager::equipPromotionUpdate));
    // With the buttons hidden the player can neither send twice nor cancel during the wait. The
    // layer itself stays, because the effect is drawn on it.
    if (m_pPromotionMenu) m_pPromotionMenu->setVisible(false);
}

// Runs on a schedule until the wait ends. A retry accepted by askAgain keeps the schedule going;
// only a final end unschedules it and resets the wait. Without that reset createPromotion and
// clickSendPromotion would keep returning early, as both test isActive.
void UIEquipManager::equipPromotionUpdate(float) {
    const net::WaitEnd end = m_promoteWait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    if (equipkit::askAgain(m_promoteWait, end)) return;
    unschedule(schedule_selector(UIEquipManager::equipPromotionUpdate));
    m_promoteWait.reset();
    if (!net::accepted(end)) {
        destroyPopupLayer(nullptr);
        refuse(5157);
        return;
    }
    if (getHero()) GameDataMgr::getInstance()->m_nArgEquipHero = m_nHeroSeq;
    show_PromotionEffect();
}

void UIEquipManager::show_PromotionEffect() {
    if (!m_pPromotionLayer || !m_pPanel) return;
    const Size panel = m_pPanel->getContentSize();
    Sprite* fx = Sprite::create();
    fx->setPosition(Point(panel.width / 2.f, panel.height / 2.f + 130.f));
    fx->setScale(0.4f);
    m_pPromotionLayer->addChild(fx, 5);
    if (Animation* a =
            CommonUI::animatebyplist("Images/fx/ui_fx/nurture_basecardfusion.plist", "basecardfusion_", 24)) {
        a->setDelayPerUnit(0.0825f);
        fx->runAction(Sequence::create(DelayTime::create(0.3f), Animate::create(a)));
    }
    fx->runAction(Sequence::create(DelayTime::create(0.3f), ScaleTo::create(1.2f, 5.f)));
    // The timer runs on the popup layer, so removing the layer with clean-up also cancels the
    // callback that captures this.
    m_pPromotionLayer->runAction(Sequence::create(DelayTime::create(kPromotionEffectSeconds),
                                                  CallFunc::create([this] { finishPromotionEffect(); })));
}

// Rebuilds the item list, takes the popup down, redraws the selected slot and then shows the
// promoted item's card on a fresh layer. The list and slot come first, so they are up to date even
// when no card can be made.
void UIEquipManager::finishPromotionEffect() {
    initTableView();
    contentsActive();
    // The action manager holds the layer while this, its callback, runs.
    if (m_pPromotionLayer) {
        m_pPromotionLayer->stopAllActions();
        m_pPromotionLayer->removeFromParentAndCleanup(true);
    }
    m_pPromotionLayer = nullptr;
    m_pPromotionMenu = nullptr;
    const int slot = m_nSelectedSlot;
    if (slot >= 1 && slot <= 3) {
        buildSlot(slot - 1);
        // clickEquipSlot gets no sender here, so the slot is handed over in m_nPendingSlot and the
        // old value is put back afterwards. With slot 1 selected and 3 pending, the field is 1
        // during the call and 3 again after it.
        const int pending = m_nPendingSlot;
        m_nPendingSlot = slot;
        clickEquipSlot(nullptr);
        m_nPendingSlot = pending;
    }
    RewardCard* card = nullptr;
    // Still 0 if no id was stored since clickSendPromotion cleared it. No card is made then, and
    // the player gets the same message as for a failed request.
    const int promoted = GameDataMgr::getInstance()->m_nPromotedItemID;
    if (promoted != 0) card = RewardCard::createRewardCard(promoted, 7);
    if (!card) return refuse(5157);

    BlockLayer* layer = BlockLayer::create();
    if (!layer || !m_pPanel) return;
    m_pPanel->addChild(layer, kPromotionZ);
    // The card's layer takes the popup's place in this field, so createPromotion stays blocked
    // until OK runs destroyPopupLayer.
    m_pPromotionLayer = layer;
    const Size panel = m_pPanel->getContentSize();
    const Point centre(panel.width / 2.f, panel.height / 2.f);
    card->setScale(2.f);
    card->setPosition(centre);
    layer->addChild(card, 4);
    // The glow is decoration: without its sheet the card and the OK button still appear. It
    // repeats until the layer is removed.
    if (Animation* a =
            CommonUI::animatebyplist("Images/fx/ui_fx/summonhero_cardglow.plist", "cardglow_", 16)) {
        a->setDelayPerUnit(0.0825f);
        Sprite* glow = Sprite::create();
        glow->setPosition(centre);
        glow->setScale(4.f);
        layer->addChild(glow, 5);
        glow->runAction(RepeatForever::create(Animate::create(a)));
    }
    if (MenuItem* ok = okButton(1, this, menu_selector(UIEquipManager::destroyPopupLayer))) {
        Menu* menu = Menu::createWithItem(ok);
        menu->setPosition(Point(centre.x, 70.f));
        layer->addChild(menu, 6);
        m_pPromotionMenu = menu;
    }
}
