/*
 * Shows the stored settings as check boxes and writes each tap straight back. createWithCaptions
 * gets the panel and its shield from createOption, adds the captions and lets setContentsUI add
 * the controls. A box's number travels as the tag of its menu item: initCheckBox sets it,
 * clickCheck reads it and toggle_CheckBox uses it to pick a sound mute or a kBoxFlag entry.
 * openFromPause takes over an already paused director, and clickCloseBtn passes it on to the
 * battle or resumes it.
 */
#include "battle/scene/UI_GameOption.h"

#include "battle/scene/UIPlayPopup.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/SndMgr.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

using namespace engine;

namespace {

// The option flag of each box; boxes 5 and 6 are the music and effect mutes.
constexpr int kBoxFlag[UI_GameOption::kBoxCount] = {0, 1, 2, 3, 4, -1, -1, 6};

}  // namespace

UI_GameOption* UI_GameOption::createOption(const char* panelImage) {
    auto* panel = new UI_GameOption();
    if (panelImage && panel->initWithFile(panelImage)) {
        panel->autorelease();
        if (PauseTouchShield* shield = PauseTouchShield::create()) {
            // Full screen whatever the panel's place: the shield takes touches, it draws nothing.
            panel->addChild(shield, -10);
        }
        return panel;
    }
    delete panel;
    return nullptr;
}

UI_GameOption* UI_GameOption::createWithCaptions() {
    UI_GameOption* panel = createOption("Images/option/option_main_gamebg.png");
    if (!panel) return nullptr;
    // Lower edges of the 42 high captions, matched by hand to the boxes: the last caption has its
    // middle at 112 + 21 = 133, and box 7 sits at 132.5. Move both together.
    static const float kY[kBoxCount] = {630.f, 560.f, 487.f, 415.f, 341.f, 265.f, 187.f, 112.f};
    for (int i = 0; i < kBoxCount; ++i) {
        LabelTTF* caption =
            LabelTTF::create(Common::GetStr(13 + i), Common::GetStr(1000), 32.f, Size(400.f, 42.f),
                             kTextAlignmentLeft, kVerticalTextAlignmentCenter);
        if (!caption) continue;
        caption->setColor(Color3B(69, 30, 4));
        caption->setAnchorPoint(Point(0.f, 0.f));
        caption->setPosition(Point(85.f, kY[i]));
        panel->addChild(caption, 5);
    }
    panel->setContentsUI();
    return panel;
}

void UI_GameOption::openFromPause(Node* layer) {
    if (!layer || !layer->getChildByTag(UIPlayPopup::kTag)) return;
    layer->removeChildByTag(UIPlayPopup::kTag, true);
    UI_GameOption* panel = createWithCaptions();
    if (!panel) {
        // The pause popup is already gone, and with it the continue button, so without a panel the
        // director has to be resumed here.
        Director::getInstance()->resume();
        return;
    }
    const Point o = Director::getInstance()->getVisibleOrigin();
    const Size v = Director::getInstance()->getVisibleSize();
    panel->setPosition(Point(o.x + v.width / 2.f, o.y + v.height / 2.f));
    layer->addChild(panel, UIPlayPopup::kZ);
}

bool UI_GameOption::isOpenOn(const Node* layer) {
    if (!layer) return false;
    // The search goes by type because openFromPause adds the panel without a tag.
    for (const Node* child : layer->getChildren())
        if (dynamic_cast<const UI_GameOption*>(child)) return true;
    return false;
}

UI_GameOption::~UI_GameOption() = default;

bool UI_GameOption::boxValue(int box) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (box == 5) return gd->getSoundOption(0);
    if (box == 6) return gd->getSoundOption(1);
    // The range test must stand before the table lookup. Boxes 5 and 6 have returned by now, so
    // their -1 entries are not used as flags; box 7 reads flag 6.
    return box >= 0 && box < kBoxCount && gd->getGameSetupData(kBoxFlag[box]);
}

void UI_GameOption::setContentsUI() {
    const char* close = "Images/lobby_ui/common/common_btn_close_01.png";
    if (MenuItemImage* item =
            MenuItemImage::create(close, close, this, menu_selector(UI_GameOption::clickCloseBtn))) {
        item->setAnchorPoint(Point(0.f, 0.f));
        item->setPosition(Point(0.f, 0.f));
        if (Menu* menu = Menu::createWithItem(item)) {
            menu->setTouchPriority(PauseTouchShield::kButtonPriority);
            menu->setAnchorPoint(Point(0.f, 0.f));
            menu->setPosition(Point(605.f, 762.f));
            addChild(menu, 3);
        }
    }
    // Box 0 sits at y 654 and each further one 74.5 lower, so box 2 is at 505.
    for (int box = 0; box < kBoxCount; ++box) initCheckBox(box, Point(588.f, 654.f - 74.5f * box));
}

void UI_GameOption::initCheckBox(int box, const Point& position) {
    const char* image = "Images/option/check01.png";
    MenuItemImage* item = MenuItemImage::create(image, image, this, menu_selector(UI_GameOption::clickCheck));
    if (!item) return;
    item->setTag(box);
    if (Sprite* tick = Sprite::create("Images/option/option_check.png")) {
        const Size s = item->getContentSize();
        tick->setPosition(Point(s.width * 0.5f, s.height * 0.5f));
        // The tick's visibility carries the state from here on: toggle_CheckBox inverts it for the
        // option flags.
        tick->setVisible(boxValue(box));
        item->addChild(tick, 1, kTagTick);
    }
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return;
    menu->setTouchPriority(PauseTouchShield::kButtonPriority);
    item->setPosition(Point(0.f, 0.f));
    menu->setPosition(position);
    addChild(menu, 3, box);
}

void UI_GameOption::clickCheck(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    toggle_CheckBox(item->getTag(), item->getChildByTag(kTagTick));
}

void UI_GameOption::toggle_CheckBox(int box, Node* tick) {
    if (box < 0 || box >= kBoxCount) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    SndMgr* snd = SndMgr::getInstance();
    if (box == 5 || box == 6) {
        // Box 5 maps to sound option 0 (music) and box 6 to 1 (effects). The new mute comes from
        // the stored value, not from the tick, and is applied to the player as well as stored.
        const bool mute = !gd->getSoundOption(box - 5);
        if (box == 5)
            snd->setMuteBGM(mute);
        else
            snd->setMuteEffect(mute);
        gd->setSoundOption(box - 5, mute);
        if (tick) tick->setVisible(mute);
        return;
    }
    // A visible tick means the flag is on, so a tap on it stores false. If the tick picture could
    // not be loaded, the stored flag is inverted instead.
    const bool value = tick ? !tick->isVisible() : !gd->getGameSetupData(kBoxFlag[box]);
    if (tick) tick->setVisible(value);
    gd->setGameSetupData(kBoxFlag[box], value);
}

void UI_GameOption::clickCloseBtn(Ref* sender) {
    (void)sender;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // In mode 2 the battle layer is the panel's parent; the other modes use the layer registered
    // with GameDataMgr.
    IBattleLayer* battle =
        gd->m_nGameMode == 2 ? dynamic_cast<IBattleLayer*>(getParent()) : gd->getRefGamemainLayer();
    // exitGameOption may detach the panel, and the removal below still needs a live object.
    retain();
    if (battle)
        battle->exitGameOption();
    else
        Director::getInstance()->resume();  // no battle to hand back to: never stay frozen
    removeFromParentAndCleanup(true);
    release();
}
