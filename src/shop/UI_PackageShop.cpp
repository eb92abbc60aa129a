/*
 * Shows one package offer and handles the ways out of it. showUI first settles whether there is a
 * picture name to use, then builds the background, the purchase popup with its two buttons and the
 * framed picture, which also works as a buy button. Each click handler clears the offer flag in
 * GameDataMgr before doing anything else that depends on it. Cancelling and closing then move the
 * lobby to another tab, while buying passes the product to StorePurchase.
 */
#include "shop/UI_PackageShop.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "shop/StorePurchase.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

constexpr int kTapEffect = 20;
constexpr int kBlankTab = 33;
constexpr int kShopTab = 4;
constexpr int kMainTab = 1;
constexpr const char* kButton[2] = {"Images/lobby_ui/shop/package/purchase_btn_no_01.png",
                                    "Images/lobby_ui/shop/package/purchase_btn_no_02.png"};

// The popup must not be null; showUI checks it before calling. A button whose label cannot be made
// is still added and still works. x is a position inside the popup.
void addButton(Sprite* popup, float x, int text, Ref* target, SEL_MenuHandler handler) {
    MenuItemImage* item = MenuItemImage::create(kButton[0], kButton[1], target, handler);
    if (!item) return;
    item->setAnchorPoint(Point(0.5f, 0.5f));
    if (LabelTTF* label = CommonUI::makeLabel(Common::GetStr(text), 38.f, Size(400.f, 48.f),
                                              kTextAlignmentCenter, Color3B::WHITE)) {
        const Size b = item->getContentSize();
        label->setPosition(Point(b.width / 2, b.height / 2 + 5.f));
        item->addChild(label, 5);
    }
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return;
    menu->setAnchorPoint(Point(0.5f, 0.5f));
    menu->setPosition(Point(x, 68.f));
    popup->addChild(menu);
}

}  // namespace

// The layer comes back empty: showUI has to be called on it to build the offer.
UI_PackageShop* UI_PackageShop::createUI() {
    auto* offer = new UI_PackageShop();
    if (!offer->init()) {
        offer->release();
        return nullptr;
    }
    offer->autorelease();
    return offer;
}

int UI_PackageShop::showUI(int packageIndex) {
    // The name came from a downloaded document: only a plain file name in the writable folder.
    const std::string name = GameDataMgr::getInstance()->getPackageImage(packageIndex);
    const std::string path = FileUtils::joinChecked(FileUtils::getInstance()->getWritablePath(), name, true);
    // Decided before the first child is added, so a result of 0 means the layer is still empty and
    // the caller can show something else.
    if (name.empty() || path.empty()) return 0;

    Sprite* background = Sprite::create("Images/lobby_ui/shop/shop_bg.png");
    // Still reports 1, although nothing was built: 0 is kept for a package without a usable
    // picture name.
    if (!background) return 1;
    background->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(background);
    const Size bg = background->getContentSize();

    if (LabelTTF* title = CommonUI::makeLabel(Common::GetStr(183), 50.f, Size(400.f, 80.f),
                                              kTextAlignmentCenter, Color3B(84, 25, 3))) {
        title->setPosition(Point(bg.width / 2, bg.height - 56.f));
        background->addChild(title);
    }
    if (MenuItemImage* close = MenuItemImage::create("Images/lobby_ui/common/common_btn_close_01.png",
                                                     "Images/lobby_ui/common/common_btn_close_01.png", this,
                                                     menu_selector(UI_PackageShop::clickXBtn))) {
        close->setAnchorPoint(Point(0.f, 0.f));
        if (Menu* menu = Menu::createWithItem(close)) {
            menu->setAnchorPoint(Point(0.f, 0.f));
            menu->setPosition(Point(605.f, 762.f));
            background->addChild(menu);
        }
    }
    m_pPurchasePopup = Sprite::create("Images/lobby_ui/shop/package/purchase_popup.png");
    if (m_pPurchasePopup) {
        m_pPurchasePopup->setPosition(Point(bg.width / 2, bg.height / 2 - 55.f));
        background->addChild(m_pPurchasePopup);
        addButton(m_pPurchasePopup, bg.width / 2 - 160.f, 167, this,
                  menu_selector(UI_PackageShop::clickPurchaseBtn));
        addButton(m_pPurchasePopup, bg.width / 2 + 160.f, 2, this,
                  menu_selector(UI_PackageShop::clickCloseBtn));
    }

    Sprite* frame = Sprite::create("Images/lobby_ui/exit/exit_popup2.png");
    if (frame) {
        frame->setAnchorPoint(Point(0.f, 0.f));
        frame->setPosition(Point(21.f, 118.f));
        frame->setScale(1.01f);
        background->addChild(frame, 10);
    }
    // Two sprites of the same file, because the item takes separate nodes for its normal and
    // pressed looks and a node can have just one parent.
    Sprite* normal = Sprite::create(path);
    Sprite* pressed = Sprite::create(path);
    // If the file cannot be loaded, the offer appears without its picture; the purchase button in
    // the popup does not depend on it.
    if (frame && normal && pressed) {
        if (MenuItemSprite* picture = MenuItemSprite::create(
                normal, pressed, this, menu_selector(UI_PackageShop::clickPurchaseBtn))) {
            const Size f = frame->getContentSize();
            const Size p = normal->getContentSize();
            // Stretches the picture to the frame's drawn size. getContentSize leaves out the
            // frame's own scale, hence the 1.01 again: a frame 600 wide and a picture 300 wide
            // give 606 / 300 = 2.02. The size test keeps an empty picture from dividing by zero.
            if (p.width > 0 && p.height > 0) {
                picture->setScaleX(f.width * 1.01f / p.width);
                picture->setScaleY(f.height * 1.01f / p.height);
            }
            picture->setAnchorPoint(Point(0.f, 0.f));
            if (Menu* menu = Menu::createWithItem(picture)) {
                // Same corner as the frame, but at z 5 under the frame's 10, so the frame's border
                // covers the picture's edges.
                menu->setPosition(frame->getPosition());
                background->addChild(menu, 5);
            }
        }
    }
    return 1;
}

void UI_PackageShop::clickPurchaseBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Cleared even if no table row is found below, in which case nothing goes to the store. The
    // package is taken from the game state's current index, not from the one given to showUI, so
    // the two have to agree.
    gd->setViewPackageShop(false);
    // The store takes products 1..10 as the player's own; the hand-over sets the package flag.
    if (const TB_PACKAGE* row =
            findInIntMap(TableMgr::getInstance()->m_mapPackage, gd->getPackageShopIndex()))
        StorePurchase::purchasePackage(row->nProduct);
}

void UI_PackageShop::clickCloseBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    // Has to come before the tab switches, since the flag decides whether the rebuilt shop tab
    // shows this offer or the main shop.
    GameDataMgr::getInstance()->setViewPackageShop(false);
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) {
        // Leaving the shop tab first makes the second switch build it again, now as the main shop.
        retain();
        // Switching tabs can drop the lobby's reference to this layer while its handler is still
        // running. The retain around both switches keeps it alive until then; release must stay
        // last, as it may free the layer.
        lobby->changeContentLayerWithMenuIndex(kBlankTab, -1);
        lobby->changeContentLayerWithMenuIndex(kShopTab, -1);
        release();
    }
}

void UI_PackageShop::clickXBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    GameDataMgr::getInstance()->setViewPackageShop(false);
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) {
        // The same guard as in clickCloseBtn, here around a single switch to the main tab.
        retain();
        lobby->changeContentLayerWithMenuIndex(kMainTab, -1);
        release();
    }
}
