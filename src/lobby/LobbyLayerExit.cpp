// The lobby's exit popup (the back key on the main tab): the end banner, OK ends the app, Cancel
// goes back to the lobby.

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "platform/Browser.h"
#include "platform/JniHelper.h"
#include "ui/widgets/BlockLayer.h"

using namespace engine;

namespace {

constexpr int kExitTitleText = 139;
// One below the largest 32-bit int, so the popup sorts above every sibling with a lower z.
constexpr int kExitZ = 2147483646;

}  // namespace

void LobbyLayer::openExitPopup() {
    // The flag keeps a second back key from stacking another popup. It is cleared by either
    // button's handler, or below when the block can't be made.
    if (m_bWebView || m_bExitPopup) return;
    if (getChildByTag(kMessageBoxTag)) removeChildByTag(kMessageBoxTag, true);
    m_bExitPopup = true;

    BlockLayer* block = BlockLayer::create();
    if (!block) {
        // Undone here because no button exists that could clear it, and the popup could then never
        // be opened again.
        m_bExitPopup = false;
        return;
    }
    addChild(block, kExitZ);
    // Everything in the popup hangs below this block, so GameExitCancel takes it all down by
    // removing this one node.
    m_pExitBlock = block;
    Sprite* panel = Sprite::create("Images/lobby_ui/exit/exit_popup1.png");
    if (panel) {
        panel->setPosition(Point(m_sizeVisible.width / 2, m_sizeVisible.height / 2));
        block->addChild(panel);
        const Size size = panel->getContentSize();
        const std::string font = Common::GetStr(1000);
        if (LabelTTF* title = LabelTTF::create(Common::GetStr(kExitTitleText), font, 30, Size(600, 42),
                                               kTextAlignmentCenter, kVerticalTextAlignmentCenter)) {
            title->setPosition(Point(size.width / 2, size.height - 55));
            panel->addChild(title, 5);
        }
        Menu* menu = Menu::create();
        menu->setPosition(Point(0, 0));
        panel->addChild(menu, 10);
        if (Sprite* frame = Sprite::create("Images/lobby_ui/exit/exit_popup2.png")) {
            frame->setAnchorPoint(Point(0, 0));
            frame->setPosition(Point(22, 140));
            panel->addChild(frame, 10);
            // The banner the boot saved; without the file the frame stays empty.
            const std::string banner = FileUtils::getInstance()->getWritablePath() + "endbanner.png";
            // The normal and pressed states need a node each, since one sprite can't stand in the
            // tree twice; both show the same picture.
            Sprite* picture = Sprite::create(banner);
            Sprite* pressed = Sprite::create(banner);
            if (picture && pressed) {
                const Size frameSize = frame->getContentSize();
                const Size pictureSize = picture->getContentSize();
                MenuItemSprite* item = MenuItemSprite::create(picture, pressed, this,
                                                              menu_selector(LobbyLayer::callbackExitBanner));
                item->setAnchorPoint(Point(0, 0));
                item->setPosition(Point(22, 140));
                // Each axis is scaled on its own to fill the frame, so proportions may change: a
                // 300 x 100 picture in a 600 x 300 frame gets scales 2 and 3. The test keeps an
                // empty picture from dividing by zero.
                if (pictureSize.width > 0 && pictureSize.height > 0) {
                    item->setScaleX(frameSize.width / pictureSize.width);
                    item->setScaleY(frameSize.height / pictureSize.height);
                }
                menu->addChild(item, 5);
            }
        }
        // Both buttons share one pair of pictures and differ in caption text, handler and x. The
        // captures are by reference, so the lambda is only good inside this block.
        auto button = [&](int caption, SEL_MenuHandler handler, float x) {
            MenuItemImage* item = MenuItemImage::create("Images/lobby_ui/exit/btn_ok_01.png",
                                                        "Images/lobby_ui/exit/btn_ok_02.png", this, handler);
            if (!item) return;
            const Size b = item->getContentSize();
            item->setPosition(Point(x, 70));
            if (LabelTTF* label = LabelTTF::create(Common::GetStr(caption), font, 38, Size(400, 48),
                                                   kTextAlignmentCenter, kVerticalTextAlignmentCenter)) {
                label->setPosition(Point(b.width / 2, b.height / 2 + 5));
                item->addChild(label);
            }
            menu->addChild(item);
        };
        // Side by side, 70 points apart, centred on the panel.
        MenuItemImage* probe =
            MenuItemImage::create("Images/lobby_ui/exit/btn_ok_01.png", "Images/lobby_ui/exit/btn_ok_02.png");
        const float w = probe ? probe->getContentSize().width : 0.f;
        // On a panel 600 wide with buttons 200 wide the centres are 165 and 435, so the inner
        // edges lie at 265 and 335, 70 apart.
        button(1, menu_selector(LobbyLayer::GameExit), size.width / 2 - 35 - w / 2);
        button(2, menu_selector(LobbyLayer::GameExitCancel), size.width / 2 + 35 + w / 2);
    }
    // Sent as soon as the popup opens, not on OK; GameExitCancel answers it with startsession.
    platform::JniHelper::getInstance()->callStaticVoidMethod(platform::kJavaClass, "endsession", "()V");
}

void LobbyLayer::callbackExitBanner(Ref*) {
    // Without a first banner entry the tap does nothing. The popup stays open in either case.
    if (const stEndXmlData* banner = GameDataMgr::getInstance()->getEndBannerData(0))
        platform::openBrowser(banner->strLink);
}

void LobbyLayer::GameExit(Ref*) {
    m_bExitPopup = false;
    m_pExt1Rank = nullptr;
    m_pExt1Ready = nullptr;
    m_pExt2Rank = nullptr;
    m_pExt2Ready = nullptr;
    Director::getInstance()->end();
}

void LobbyLayer::GameExitCancel(Ref*) {
    if (m_pExitBlock) {
        m_pExitBlock->removeFromParentAndCleanup(true);
        m_pExitBlock = nullptr;
    }
    // Pairs with the endsession call sent by openExitPopup, so the two must stay together if
    // either moves.
    platform::JniHelper::getInstance()->callStaticVoidMethod(platform::kJavaClass, "startsession", "()V");
    // From here on openExitPopup accepts the back key again.
    m_bExitPopup = false;
}
