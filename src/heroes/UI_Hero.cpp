/*
 * Shows one page at a time inside a single layer: either the main page with the leader, four party
 * members and four buttons, or one of four sub-screens. Every page change goes through
 * createHeroSubContents, which empties the hub before it builds the new page. The buttons carry
 * their target page as a tag on their menu, and one shared handler reads it. The card and tip
 * pointers are valid on the main page only and are null elsewhere, so the refresh methods test
 * them first.
 */
#include "heroes/UI_Hero.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "heroes/UIEvolution.h"
#include "heroes/UIParty.h"
#include "heroes/UIUpgrade.h"
#include "heroes/UI_CancelHero.h"
#include "lobby/LobbyLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteBigHeroCard.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

UI_Hero* UI_Hero::createHeroUI() {
    auto* hub = new UI_Hero();
    if (!hub->init()) {
        delete hub;
        return nullptr;
    }
    // Runs after init has succeeded, since it already adds children to the hub.
    hub->setUIContents();
    return hub;
}

UI_Hero::~UI_Hero() {
    // Done while the hub's child tree is still whole; once the children are removed, no grid could
    // be found within it.
    heroui::dropGridWithin(this);
    removeAllChildrenWithCleanup(true);
}

void UI_Hero::setUIContents() {
    // The page number is first set to a value that is not the main page. Otherwise
    // createHeroSubContents would take the main page as already open and build nothing.
    m_nPage = kCreatedPage;
    createHeroSubContents(kMainPage);
}

void UI_Hero::createHeroSubContents(int page) {
    // Compares raw numbers, so 5 and 30 count as different pages although both open the party
    // screen.
    if (page == m_nPage) return;
    m_nPage = page;
    InventoryMgr::getInstance()->initInventory(false);
    removeAllChildrenWithCleanup(true);
    // These pointed at children that have just been removed, so they are cleared before anything
    // can reach them.
    m_pLeader = nullptr;
    for (SpriteHeroCard*& card : m_pMember) card = nullptr;
    m_pTip = nullptr;
    Layer* screen = nullptr;
    int tag = 0;
    // Each sub-screen answers to a short number and to its button's tag. Both give the child the
    // short tag: page 30 opens the party screen with tag 5.
    switch (page) {
        case 5:
        case kPartyTag:
            if (UIParty* s = UIParty::createPartyUI()) screen = s, tag = 5;
            break;
        case 6:
        case kSellTag:
            if (UI_CancelHero* s = UI_CancelHero::createCancellHero()) screen = s, tag = 6;
            break;
        case 7:
        case kUpgradeTag:
            if (UIUpgrade* s = UIUpgrade::createUpgrade()) screen = s, tag = 7;
            break;
        case 8:
        case kSpecialTag:
            if (UIEvolution* s = UIEvolution::createEvolution()) screen = s, tag = 8;
            break;
        default:
            createHeroInitLayer();
            reloadPartyInfo();
            return;
    }
    if (!screen) return;
    screen->setPosition(Point(0, 0));
    addChild(screen, 0, tag);
    // The shared pointer is a plain Layer, so the casts find the type whose initUIData must be
    // called. That happens after addChild, when the screen already has its parent.
    if (auto* s = dynamic_cast<UIParty*>(screen)) s->initUIData(true);
    if (auto* s = dynamic_cast<UI_CancelHero*>(screen)) s->initUIData(true);
    if (auto* s = dynamic_cast<UIUpgrade*>(screen)) s->initUIData(true);
    if (auto* s = dynamic_cast<UIEvolution*>(screen)) s->initUIData(true);
}

void UI_Hero::createHeroInitLayer() {
    Layer* page = Layer::create();
    addChild(page);
    if (Sprite* bg = Sprite::create("Images/lobby_ui/hero/warrior_bg_main.png")) {
        bg->setAnchorPoint(Point(0, 0));
        page->addChild(bg);
        page->setContentSize(bg->getContentSize());
    }
    heroui::closeButtons(page, this, menu_selector(UI_Hero::clickCloseBtn));
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_pLeader = SpriteBigHeroCard::createHerocard(gd->getMyTeamLeaderInfo(), eBIGHEROCARD_TYPE_NORMAL, true);
    if (m_pLeader) {
        m_pLeader->setPosition(Point(85, 425));
        page->addChild(m_pLeader, 3);
    }
    const Point at[4] = {Point(380, 570), Point(510, 570), Point(380, 420), Point(510, 420)};
    for (int i = 0; i < 4; ++i) {
        // Party slots count from 1 and the array from 0: slot 1 sits in m_pMember[0], as
        // getMemberCard expects.
        m_pMember[i] = SpriteHeroCard::createHerocard(gd->getMyTeamPartyInfo(i + 1), false, this, nullptr);
        if (!m_pMember[i]) continue;
        m_pMember[i]->setPosition(at[i]);
        page->addChild(m_pMember[i], 3);
    }
    struct Button {
        const char* normal;
        const char* pressed;
        Point at;
        int tag;
        SEL_MenuHandler selector;
    };
    const Button buttons[4] = {
        {"Images/lobby_ui/hero/warrior_main_btn_party_01.png",
         "Images/lobby_ui/hero/warrior_main_btn_party_02.png", Point(85, 240), kPartyTag,
         menu_selector(UI_Hero::clickPartyBtn)},
        {"Images/lobby_ui/hero/warrior_main_btn_ngrow_01.png",
         "Images/lobby_ui/hero/warrior_main_btn_ngrow_02.png", Point(360, 240), kUpgradeTag,
         menu_selector(UI_Hero::clickUpgradeBtn)},
        {"Images/lobby_ui/hero/warrior_main_btn_bgrow_01.png",
         "Images/lobby_ui/hero/warrior_main_btn_bgrow_02.png", Point(85, 135), kSpecialTag,
         menu_selector(UI_Hero::clickSpecialUpgradeBtn)},
        {"Images/lobby_ui/hero/warrior_main_btn_sell_01.png",
         "Images/lobby_ui/hero/warrior_main_btn_sell_02.png", Point(360, 135), kSellTag,
         menu_selector(UI_Hero::clickHeroCancelBtn)},
    };
    // The tag goes on the menu and not on its item, because openFromButton reads it from the
    // pressed item's parent.
    for (const Button& b : buttons)
        if (Menu* menu = heroui::imageButton(page, b.normal, b.pressed, b.at, 4, this, b.selector))
            menu->setTag(b.tag);
    m_pTip = CommonUI::makeLabel(Common::GetStr(5192), 28, Size(605, 45), kTextAlignmentCenter,
                                 Color3B(255, 255, 255));
    if (m_pTip) {
        m_pTip->setPosition(Point(349, 40));
        page->addChild(m_pTip, 5);
    }
}

void UI_Hero::reloadPartyInfo() {
    // The other pages have no party cards, and going back to the main page builds them from
    // current data anyway.
    if (m_nPage != kMainPage) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_pLeader) m_pLeader->changeCardInfo(gd->getMyTeamLeaderInfo(), eBIGHEROCARD_TYPE_NORMAL);
    for (int i = 0; i < 4; ++i)
        if (m_pMember[i]) m_pMember[i]->changeCardInfo(gd->getMyTeamPartyInfo(i + 1), 0);
}

void UI_Hero::setTooltipText(const std::string& text) {
    if (m_pTip) m_pTip->setString(text);
}

void UI_Hero::setAllLayerPos(const Rect& rect) {
    // The fallback size, used when the picture is missing. The probe sprite only supplies its size
    // and is not added. A rect 768 wide then puts the hub (768 - 698) / 2 = 35 to the right of the
    // rect's left edge.
    Size bg(698, 848);
    if (Sprite* probe = Sprite::create("Images/lobby_ui/hero/warrior_bg.png")) bg = probe->getContentSize();
    setAnchorPoint(Point(0, 0));
    setPosition(Point(rect.origin.x + (rect.size.width - bg.width) / 2.f,
                      rect.origin.y + (rect.size.height - bg.height) / 2.f));
}

void UI_Hero::openFromButton(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    Node* menu = item ? item->getParent() : nullptr;
    if (!menu) return;
    heroui::clickSound();
    // The switch frees the pressed button: keep it to the end of the frame.
    item->retain();
    item->autorelease();
    // The menu's tag is the page number: the party button's 30 opens the party screen.
    createHeroSubContents(menu->getTag());
}

// All four handlers do the same; the tag of the pressed button's menu decides the page.
void UI_Hero::clickPartyBtn(Ref* sender) { openFromButton(sender); }
void UI_Hero::clickUpgradeBtn(Ref* sender) { openFromButton(sender); }
void UI_Hero::clickSpecialUpgradeBtn(Ref* sender) { openFromButton(sender); }
void UI_Hero::clickHeroCancelBtn(Ref* sender) { openFromButton(sender); }

void UI_Hero::clickCloseBtn(Ref*) {
    heroui::clickSound();
    // Without a running lobby only the click sound is played.
    if (LobbyLayer* lobby = heroui::runningLobby()) lobby->changeContentLayerWithMenuIndex(0, -1);
}
