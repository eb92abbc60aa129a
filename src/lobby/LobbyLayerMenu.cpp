// The lobby's bottom menu and its hint badges, the back key, the lobby tutorial (text boxes that
// hold the tab switch until tapped, fingers at the next button) and the members no screen reaches.

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SpineSprite.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "heroes/InventoryMgr.h"
#include "heroes/UICollectionPopup.h"
#include "heroes/UI_Enchant.h"
#include "heroes/UI_NewHero.h"
#include "lobby/LobbyFx.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "shop/UI_GiftCard.h"
#include "shop/UI_GiftCardBarCodeInfo.h"
#include "shop/UI_GiftCardResult.h"
#include "social/UI_VisitFriend.h"
#include "ui/widgets/BackKeyStack.h"

using namespace engine;

namespace {

constexpr int kTabMain = 1;
constexpr int kTabAdventure = 2;
constexpr int kTabHero = 3;
constexpr int kTabShop = 4;
constexpr int kTabEnchant = 9;
// Tags by which the label and the badges are found again on their parents, so each must be unique
// among its siblings.
constexpr int kTutorialLabelTag = 100003;
constexpr int kPromotePartyTag = 201;
constexpr int kPromoteAdventureTag = 202;
constexpr int kPromoteStoreTag = 203;
constexpr int kGiftCardZ = 5;

struct BottomButton {
    const char* skeleton;
    float x;
};
// The order matters: entry i gets tag i + 1, and callbackMenuBtn uses that tag as the tab index.
// Each button is 144 wide, so the x values tile the row without gaps.
const BottomButton kButtons[5] = {
    {"Images/lobby_ui/bottom/main/common_btn_main.json", 0},
    {"Images/lobby_ui/bottom/adventure/common_btn_adven.json", 144},
    {"Images/lobby_ui/bottom/warrior/common_btn_warrior.json", 288},
    {"Images/lobby_ui/bottom/store/common_btn_store.json", 432},
    {"Images/lobby_ui/bottom/friends/common_btn_friend.json", 576},
};

std::string atlasOf(const std::string& skeleton) {
    // Cuts the last five characters and adds the new ending, so common_btn_main.json becomes
    // common_btn_main.atlas. The name must end in ".json"; nothing checks it.
    return skeleton.substr(0, skeleton.size() - std::string(".json").size()) + ".atlas";
}

// Tabs whose screens are left by their own buttons or the back key only.
bool holdsBottomMenu(int tab) {
    return (tab >= 6 && tab <= 13) || tab == 24 || tab == 25 || tab == 28 || tab == 31;
}

// In these steps callbackMenuBtn accepts only the Adventure button, and the text box ends with a
// finger on it.
bool pointsAtAdventure(int step) { return step == 1 || step == 4 || step == 6; }

template <class T>
T* childAs(Node* parent, int tag) {
    // Null for a missing parent, a missing child or a child of another type, so one test by the
    // caller covers all three.
    return parent ? dynamic_cast<T*>(parent->getChildByTag(tag)) : nullptr;
}

}  // namespace

// ---- The bottom menu ----

void LobbyLayer::makeBottomMenu() {
    // A button that can't be made leaves a gap, as tag and place come from the index and not from
    // the buttons made so far.
    if (!m_pBottomMenu) return;
    for (int i = 0; i < 5; ++i) {
        const std::string skeleton = kButtons[i].skeleton;
        SpineSprite* button =
            SpineSprite::createWithSpine(skeleton, Common::GetPath(atlasOf(skeleton)), 1.0f, this,
                                         menu_selector(LobbyLayer::callbackMenuBtn), 144, 145);
        if (!button) continue;
        button->setTag(i + 1);
        button->setAnchorPoint(Point(0, 0));
        button->setPosition(Point(kButtons[i].x, 0));
        m_pBottomMenu->addChild(button);
        if (i == 0) button->setAnimation("main_animation", true, 0);
    }
    // Looked up again by tag, since the friends button may not have been made. The badge has its
    // own tag so it can be found later.
    Node* friends = m_pBottomMenu->getChildByTag(5);
    if (friends && GameDataMgr::getInstance()->m_bNewFriendRequest) {
        if (Sprite* badge = Sprite::create("Images/lobby_ui/mailbox/letter_icon_new01.png")) {
            badge->setPosition(Point(100, 135));
            friends->addChild(badge, 10, kFriendNewTag);
        }
    }
}

void LobbyLayer::callbackMenuBtn(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    // The tag set in makeBottomMenu is also the index of the tab to open.
    const int t = node->getTag();
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int s = gd->m_nTutorialStep;
    // The tutorial narrows the menu: steps 3 and 5 accept only the heroes, steps 1, 4 and 6 only
    // Adventure. Step 2 is not limited here.
    if ((s == 3 || s == 5) && t != kTabHero) return;
    if (pointsAtAdventure(s) && t != kTabAdventure) return;
    if (holdsBottomMenu(m_nCurrTab)) return;
    // Cleared before the switch, so the hero tab doesn't open with a sequence left from an earlier
    // visit.
    if (t == kTabHero) gd->m_nArgHeroSeq = 0;
    // Reported only when the switch isn't held back, because an open text box keeps
    // m_bSwitchAllowed false and a tap then doesn't start anything.
    if (s == 1 && m_bSwitchAllowed && t == kTabAdventure)
        HttpMgr::getInstance()->AdbrixFirst("TutorialStart");
    changeContentLayerWithMenuIndex(t, -1);
    // The switch can be refused, so the current tab is compared first; after a refusal the history
    // has to stay as it was.
    if (m_nCurrTab == t) m_vecTabHistory.clear();  // a main tab starts a new path
}

// ---- Hint badges ----

void LobbyLayer::addPromoteBadge(int button, int tag, const char* image) {
    Node* owner = m_pBottomMenu ? m_pBottomMenu->getChildByTag(button) : nullptr;
    if (!owner) return;
    Sprite* badge = Sprite::create(Common::GetPath(image));
    if (!badge) return;
    badge->setAnchorPoint(Point(0, 0));
    badge->setPosition(Point(0, 110));
    MoveBy* up = MoveBy::create(1.0f, Point(0, 10));
    // Up 10 points in one second and back down in the next. The reverse brings the badge to its
    // start, between y 110 and 120, so it doesn't drift as the pair repeats.
    badge->runAction(RepeatForever::create(Sequence::create(up, up->reverse())));
    owner->addChild(badge, 0, tag);
}

void LobbyLayer::initPromote_BuyCreature(bool show) {
    Node* owner = m_pBottomMenu ? m_pBottomMenu->getChildByTag(kTabShop) : nullptr;
    if (!owner) return;
    // The old badge goes first in all three initPromote methods. Repeated calls therefore never
    // stack badges, and a call with show false just removes it.
    if (owner->getChildByTag(kPromoteStoreTag)) owner->removeChildByTag(kPromoteStoreTag, true);
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (!show || m_nCurrTab == kTabShop) return;
    // Needs 30 gems or more and a best stage below 1000: 30 gems at stage 999 show the badge, 29
    // gems or stage 1000 don't.
    if (gd->m_nGem >= 30 && gd->m_nBestStage < 1000)
        addPromoteBadge(kTabShop, kPromoteStoreTag, "Images/lobby_ui/bottom/main_icon1.png");
}

void LobbyLayer::initPromote_Party(bool show) {
    Node* owner = m_pBottomMenu ? m_pBottomMenu->getChildByTag(kTabHero) : nullptr;
    if (!owner) return;
    if (owner->getChildByTag(kPromotePartyTag)) owner->removeChildByTag(kPromotePartyTag, true);
    if (!show || m_nCurrTab == kTabHero) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    int members = 0;
    // An ID of 0 marks an empty place in the current team.
    for (int i = 0; i < 5; ++i)
        if (gd->getPartyMemberID(gd->getCurrentPartyTeam(), i) != 0) ++members;
    const int owned = gd->getCreatureDataInventorySize();
    const int spare = owned - members;
    // The party must have a free place and there must be a hero outside it to put there.
    bool badge = members != 5 && spare > 0;
    // With few spares early on, the kind of the heroes counts too. With 7 owned and 4 in the
    // party, 3 are spare: 3 of the counted kind give no badge, 2 do. From 10 spares or stage 1000
    // on, the count is skipped.
    if (badge && gd->m_nBestStage < 1000 && spare <= 9) {
        int kelvor = 0;
        TableMgr* tables = TableMgr::getInstance();
        for (int i = 0; i < owned; ++i) {
            const stInvenCharacterInfo* hero = gd->getCreatureDataInventory(i);
            const TB_CREATURE* row = hero ? findInIntMap(tables->m_mapCreature, hero->nTableID) : nullptr;
            if (row && row->nCardKind == eCARDGRADE_KELVOR) ++kelvor;
        }
        badge = spare > kelvor;
    }
    if (badge) addPromoteBadge(kTabHero, kPromotePartyTag, "Images/lobby_ui/bottom/main_icon2.png");
}

void LobbyLayer::initPromote_Adventure(bool show) {
    Node* owner = m_pBottomMenu ? m_pBottomMenu->getChildByTag(kTabAdventure) : nullptr;
    if (!owner) return;
    if (owner->getChildByTag(kPromoteAdventureTag)) owner->removeChildByTag(kPromoteAdventureTag, true);
    // Shown on every other tab with no condition on the player's progress; the caller decides
    // through show.
    if (show && m_nCurrTab != kTabAdventure)
        addPromoteBadge(kTabAdventure, kPromoteAdventureTag, "Images/lobby_ui/bottom/main_icon3.png");
}

// ---- The back key ----

void LobbyLayer::keyBackClicked() {
    // A request out (or waiting for the resend popup) has the last word on what is shown.
    HttpMgr* http = HttpMgr::getInstance();
    if (http->getOutstandingCount() != 0 || http->getResendWaitingCount() != 0) return;
    // The newest modal panel on top: a message box, a screen's confirm, a screen over the lobby.
    if (backkey::dispatch()) return;
    // A popup of the expected type closes itself. Any other node under this tag is simply removed,
    // so the key can't get stuck on it.
    if (Node* visit = getChildByTag(kVisitPopupTag)) {
        if (auto* popup = dynamic_cast<UI_VisitFriend*>(visit))
            popup->destroyPopUp();
        else
            removeChildByTag(kVisitPopupTag, true);
        return;
    }
    // The home tab has nothing to go back to, so the key ends here; the checks below are reached
    // from the other tabs only.
    if (m_nCurrTab == kTabMain) {
        openExitPopup();
        return;
    }
    if (getChildByTag(HeroPopup::kTag)) {
        // The key is used up even when the node isn't a HeroPopup, so the tab never changes
        // underneath it.
        if (auto* popup = childAs<HeroPopup>(this, HeroPopup::kTag)) popup->destroyHeroPopup();
        return;
    }
    if (getChildByTag(UICollectionPopup::kTag)) {
        if (auto* popup = childAs<UICollectionPopup>(this, UICollectionPopup::kTag))
            popup->destroyHeroPopup(nullptr);
        return;
    }
    const int tab = m_nCurrTab;
    // Tabs 2 to 5 and 14 return straight to the home tab. Others, such as 24, pass index 0 and
    // leave the target to changeContentLayerWithMenuIndex.
    const bool mainTabs = (tab >= kTabAdventure && tab <= 5) || tab == 14;
    changeContentLayerWithMenuIndex(mainTabs ? kTabMain : 0, -1);
}

// ---- The lobby tutorial ----

void LobbyLayer::showTutorialTextBox() {
    // Picks the first text and the starting phase from the tab and the step;
    // callbackClickTutorialText takes over from that phase with each tap. Other combinations show
    // nothing.
    const int step = GameDataMgr::getInstance()->m_nTutorialStep;
    switch (m_nCurrTab) {
        case kTabMain:
            if (step == 1) showTutorialText(5267, 0);
            if (step == 3) showTutorialText(5268, 0);
            if (step == 5) showTutorialText(5269, 4);
            break;
        case kTabHero:
            if (step == 3) {
                showTutorialText(5301, 3);
                HttpMgr::getInstance()->AdbrixFirst("ClickHeroTab");
            }
            if (step == 5) showTutorialText(5302, 6);
            break;
        case kTabEnchant:
            if (step == 5) showTutorialText(5303, 7);
            break;
        default:
            break;
    }
}

void LobbyLayer::showTutorialText(int text, int phase) {
    if (!m_pContentLayer) return;
    // Clears any earlier box, since only one may stand under the tag. This also sets
    // m_bSwitchAllowed to true, which is why it is set to false only at the very end.
    removeTutorialTextBox();
    MenuItemImage* item = MenuItemImage::create("Images/tutorial_guide.png", "Images/tutorial_guide.png",
                                                this, menu_selector(LobbyLayer::callbackClickTutorialText));
    // Leaving here keeps the switch allowed; without a box to tap, nothing could release it again.
    if (!item) return;
    const Size size = item->getContentSize();
    if (LabelTTF* label = LabelTTF::create(Common::GetStr(text), Common::GetStr(1000), 30, size,
                                           kTextAlignmentCenter, kVerticalTextAlignmentCenter)) {
        label->setColor(Color3B(47, 14, 0));
        label->setPosition(Point(size.width / 2, 106));
        item->addChild(label, 0, kTutorialLabelTag);
    }
    if (Sprite* touch = Sprite::create("Images/tutorial_touch.png")) {
        touch->setAnchorPoint(Point(1, 0));
        touch->setPosition(Point(size.width - 20, 10));
        item->addChild(touch, 4);
        lobbyfx::loopSheet(touch, "Images/fx/tutorial_touch/tutorial_touch.plist", "tutorial_touch", 3, 0.3f);
    }
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(Point(m_sizeVisible.width / 2, 145));
    m_pContentLayer->addChild(menu, 100, kTutorialTextTag);
    m_nTutorialPhase = phase;
    // Set only once the box is on screen. removeTutorialTextBox releases it.
    m_bSwitchAllowed = false;
}

void LobbyLayer::setTutorialText(int text) {
    Node* menu = m_pContentLayer ? m_pContentLayer->getChildByTag(kTutorialTextTag) : nullptr;
    // The item is the menu's only child, so the first one is taken. If any link in the chain is
    // missing, the text stays unchanged.
    Node* item = menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
    if (auto* label = item ? dynamic_cast<LabelTTF*>(item->getChildByTag(kTutorialLabelTag)) : nullptr)
        label->setString(Common::GetStr(text));
}

void LobbyLayer::removeTutorialTextBox() {
    if (m_pContentLayer && m_pContentLayer->getChildByTag(kTutorialTextTag))
        m_pContentLayer->removeChildByTag(kTutorialTextTag, true);
    // Released even when there was no box, so calling this twice does no harm.
    m_bSwitchAllowed = true;
}

void LobbyLayer::addBottomFinger(const Point& at) {
    // One finger at a time: a second call neither adds another nor moves the first.
    if (!m_pBottomMenu || m_pBottomMenu->getChildByTag(kTutorialFingerTag)) return;
    if (Sprite* finger = lobbyfx::makeTutorialFinger(0.8f)) {
        finger->setPosition(at);
        m_pBottomMenu->addChild(finger, 10, kTutorialFingerTag);
    }
}

void LobbyLayer::callbackClickTutorialText(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int step = gd->m_nTutorialStep;
    // Each tap runs one phase, which either changes the text and sets the next phase or closes the
    // box. In step 5 on the home tab the phases are 4, 0, 5: text 5298, then 5297, then the box
    // goes and the finger points at the heroes.
    switch (m_nTutorialPhase) {
        case 0:
            setTutorialText(5297);
            // The step decides where the finger will go after the next tap. For a step not listed
            // the phase stays 0, so the box remains with the same text.
            m_nTutorialPhase = pointsAtAdventure(step) ? 1 : step == 3 ? 2 : step == 5 ? 5 : 0;
            break;
        case 1:
            removeTutorialTextBox();
            // x 215 is near the middle of the Adventure button, which covers 144 to 288. The 350
            // below lies within the hero button, 288 to 432.
            addBottomFinger(Point(215, 110));
            break;
        case 2:
        case 5:
            removeTutorialTextBox();
            addBottomFinger(Point(350, 110));
            break;
        case 3: {
            removeTutorialTextBox();
            const stInvenCharacterInfo* hero = gd->getCreatureDataInventorybySequenceID(2);
            // The finger moves to x 110 only if the hero with sequence 2 exists, has table ID 10
            // and has a party number other than -1. In all other cases, a missing hero included,
            // it stands at 230.
            const bool first = hero && hero->nTableID == 10 && gd->getPartyMemberNumber(2) != -1;
            addNewHeroTutorialFinger(true, first ? 110.f : 230.f, 330.f);
            break;
        }
        case 4:
            setTutorialText(5298);
            m_nTutorialPhase = 0;
            break;
        case 6:
            removeTutorialTextBox();
            addNewHeroTutorialFinger(true, 90, 680);
            break;
        case 7: {
            InventoryMgr* grid = InventoryMgr::getInstance();
            // With cards in the grid the finger can point at one at once. An empty or missing grid
            // takes the longer way through phases 8 and 9, which show two more texts and then
            // click the inventory.
            if (!grid || grid->getCards().empty()) {
                setTutorialText(5299);
                m_nTutorialPhase = 8;
            } else {
                removeTutorialTextBox();
                addEnchantTutorialFinger(true, 110, 330);
            }
            break;
        }
        case 8:
            setTutorialText(5300);
            m_nTutorialPhase = 9;
            break;
        case 9:
            removeTutorialTextBox();
            if (m_pEnchant) m_pEnchant->clickInventory(nullptr);
            break;
        default:
            break;
    }
}

void LobbyLayer::addNewHeroTutorialFinger(bool show, float x, float y) {
    // Does nothing unless the hero screen exists. On hiding, x and y are ignored and zeros are
    // passed on; the enchant version below works the same way.
    if (!m_pNewHero) return;
    if (show)
        m_pNewHero->addTutorialFinger(true, x, y);
    else
        m_pNewHero->addTutorialFinger(false, 0, 0);
}

void LobbyLayer::addEnchantTutorialFinger(bool show, float x, float y) {
    if (!m_pEnchant) return;
    if (show)
        m_pEnchant->addTutorialFinger(true, x, y);
    else
        m_pEnchant->addTutorialFinger(false, 0, 0);
}

// ---- Members no screen of the game reaches ----

void LobbyLayer::callbackWorldmap(Ref*) {
    const int step = GameDataMgr::getInstance()->m_nTutorialStep;
    // During the tutorial this is refused while a text box is open, and in steps 3 and 5
    // altogether, since those lead to the heroes.
    if (step != 0 && (!m_bSwitchAllowed || step == 3 || step == 5)) return;
    // The drag target the finger would go on is never set.
    changeContentLayerWithMenuIndex(kTabAdventure, -1);
}

void LobbyLayer::callbackShop(Ref*) {
    if (GameDataMgr::getInstance()->m_nTutorialStep == 0) changeContentLayerWithMenuIndex(kTabShop, -1);
}

void LobbyLayer::menuCloseCallback(Ref*) { Director::getInstance()->end(); }

void LobbyLayer::callbackNotice(Ref*) {}

int LobbyLayer::CallbackClickSubPoint(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    // -1 stands for a sender that is not a node.
    return node ? node->getTag() : -1;
}

void LobbyLayer::showGiftCardBarCodeInfo(int entry) {
    UI_GiftCardBarCodeInfo* popup = UI_GiftCardBarCodeInfo::createUI();
    // The popup joins the lobby only when showUI accepts the entry; showGiftCardResult adds its
    // popup without such a test.
    if (!popup || !popup->showUI(entry, Point(m_sizeVisible.width / 2, m_sizeVisible.height / 2))) return;
    addChild(popup, kGiftCardZ);
}

void LobbyLayer::showGiftCardResult(bool won, int value) {
    UI_GiftCardResult* popup = UI_GiftCardResult::createUI();
    if (!popup) return;
    popup->showUI(won, value, Point(m_sizeVisible.width / 2, m_sizeVisible.height / 2));
    addChild(popup, kGiftCardZ);
}

void LobbyLayer::resetGiftCardCount() {
    // Has no effect unless the gift card screen exists.
    if (m_pGiftCard) m_pGiftCard->resetCouponCount();
}
