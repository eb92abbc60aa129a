/*
 * Runs an options popup whose content layer is emptied and refilled each time a tab is tapped.
 * setUIContents makes the popup and calls buildTabs, which creates the tab menu and the content
 * layer and then opens the setup tab through clickTab, the same path a tap takes. Controls are
 * found again by tag rather than kept in members, so the tags tie the builders to the handlers.
 * Handlers write changes to GameDataMgr and, for sound, to SndMgr as well; only the message flag
 * goes to the server first.
 */
#include "lobby/UI_Option.h"

#include <string>
#include <vector>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/ControlSlider.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr int kMainTab = 1;
constexpr int kTitleText = 11;
constexpr const char* kBlockedText =
    "\xec\xb9\xb4\xec\xb9\xb4\xec\x98\xa4\xed\x86\xa1 \xec\x97\xb0\xea\xb2\xb0\xeb\x90\x9c \xec\x95\xb1 "
    "\xea\xb4\x80\xeb\xa6\xac\xec\x97\x90\xec\x84\x9c\n \xeb\xa8\xbc\xec\xa0\x80 \xec\x88\x98\xec\x8b\xa0"
    "\xec\x84\xa4\xec\xa0\x95\xec\x9d\x84 \xed\x97\x88\xec\x9a\xa9\xed\x95\xb4\xec\x95\xbc \xed\x95\xa9"
    "\xeb\x8b\x88\xeb\x8b\xa4.";
// Label texts of the eight flags (flag 5's label is empty) and their rows.
constexpr int kFlagText[8] = {13, 14, 15, 16, 17, 0, 20, 21};
// One entry per flag, in the same order as kFlagText, measured from the bottom of the panel, so
// the values fall as the index rises.
constexpr float kFlagLabelY[8] = {540, 470, 397, 325, 251, 175, 107, 37};

TextStyle panelText() {
    TextStyle style;
    style.fontSize = 32;
    style.box = Size(400, 42);
    style.hAlign = kTextAlignmentLeft;
    style.colour = Color3B(69, 30, 4);
    return style;
}

// Null when the picture cannot be loaded; both tab builders then stop and leave the tab empty.
// Only the sound panel passes a tag, because soundSlider has to find it later.
Sprite* addPanel(Node* parent, const char* path, int tag = -1) {
    Sprite* panel = Sprite::create(path);
    if (!panel) return nullptr;
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(Point(347, 342));
    parent->addChild(panel, 2, tag);
    return panel;
}

}  // namespace

// The popup is deleted directly on failure because it has not been handed to the autorelease pool
// yet.
UI_Option* UI_Option::createOption(const std::string& file) {
    auto* popup = new UI_Option();
    if (!popup->initWithFile(file)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

UI_Option* UI_Option::setUIContents(const Point& point) {
    UI_Option* popup = createOption("Images/option/option_main_bg.png");
    if (!popup) return nullptr;
    lobbykit_ui::addPopupTitle(popup, Common::GetStr(kTitleText));
    popup->setPosition(point);
    lobbykit_ui::addCloseButtons(popup, popup, menu_selector(UI_Option::clickCloseBtn), Point(605, 762),
                                 Point(590, 752));
    popup->buildTabs();
    return popup;
}

void UI_Option::buildTabs() {
    std::vector<MenuItem*> tabs;
    const float xs[3] = {100, 320, 540};
    for (int t = 1; t <= 3; ++t) {
        const std::string base = "Images/option/option_tap0" + std::to_string(t);
        // The first item, index 0, is the look of a closed tab (\"_02\") and the second, index 1,
        // that of the open one (\"_01\"). clickTab relies on this order.
        MenuItemImage* normal =
            MenuItemImage::create(Common::GetPath(base + "_02.png"), Common::GetPath(base + "_02.png"));
        MenuItemImage* selected =
            MenuItemImage::create(Common::GetPath(base + "_01.png"), Common::GetPath(base + "_01.png"));
        MenuItemToggle* tab =
            MenuItemToggle::createWithTarget(this, menu_selector(UI_Option::clickTab), normal, selected);
        // A tab whose toggle cannot be made is left out; the others keep their tags and places, as
        // both come from t and not from the list.
        if (!tab) continue;
        tab->setTag(t);
        tab->setPosition(Point(xs[t - 1], 0));
        tabs.push_back(tab);
    }
    Menu* menu = Menu::createWithArray(tabs);
    menu->setPosition(Point(27, 703));
    addChild(menu, 0, kTabMenuTag);
    m_pContent = Layer::create();
    m_pContent->setPosition(Point(0, 0));
    addChild(m_pContent, 0, kContentTag);
    // Has to come last: clickTab needs m_pContent and finds the tab menu through its tag on the
    // popup.
    if (Node* first = menu->getChildByTag(kSetupTab)) clickTab(first);
}

void UI_Option::clickTab(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || !m_pContent) return;
    const int tab = item->getTag();
    // The tapped item lives in the tab menu, not in the content layer, so the sender survives this
    // removal.
    m_pContent->removeAllChildrenWithCleanup(true);
    // The link toggle was a child of the content just removed. waitLink may still be running and
    // tests this pointer, so it must not be left dangling.
    m_pLinkToggle = nullptr;
    // A toggle flips itself when tapped, so every tab is set explicitly. Without this, tapping the
    // open tab again would show it as closed, and the tab left behind would stay highlighted.
    if (Node* menu = getChildByTag(kTabMenuTag))
        for (Node* child : menu->getChildren())
            if (auto* toggle = dynamic_cast<MenuItemToggle*>(child))
                toggle->setSelectedIndex(toggle->getTag() == tab ? 1 : 0);
    if (tab == kSetupTab)
        showSetupTab();
    else if (tab == kSoundTab)
        showSoundTab();
    else if (tab == kAccountTab)
        showAccountTab();
}

// The tag goes on both the item and its menu: handlers read it from the item they receive. The
// menu is returned, not the item, so that a caller can hide the whole box. Null when the item
// cannot be made or there is no parent.
Node* UI_Option::addCheckBox(Node* parent, int tag, const Point& at, bool ticked, SEL_MenuHandler handler) {
    MenuItemImage* item =
        MenuItemImage::create("Images/option/check01.png", "Images/option/check01.png", this, handler);
    if (!item || !parent) return nullptr;
    item->setTag(tag);
    if (Sprite* tick = Sprite::create("Images/option/option_check.png")) {
        const Size s = item->getContentSize();
        tick->setPosition(Point(s.width / 2, s.height / 2));
        tick->setVisible(ticked);
        item->addChild(tick, 0, kTickTag);
    }
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(at);
    parent->addChild(menu, 3, tag);
    return menu;
}

void UI_Option::showSetupTab() {
    Sprite* panel = addPanel(m_pContent, "Images/option/option_setting_bg.png");
    if (!panel) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int i = 0; i < 8; ++i) {
        const std::string label = kFlagText[i] ? Common::GetStr(kFlagText[i]) : std::string();
        lobbykit_ui::addText(panel, label, panelText(), Point(0, 0), Point(48, kFlagLabelY[i]), 5);
        // The spacing changes after the third row and the result is cut to a whole number: row 2
        // gives 594 - 142 = 452, row 3 gives 594 - 217.5 = 376.5, placed at 376.
        const float step = i < 3 ? 71.f : 72.5f;
        const Point at(588, static_cast<float>(static_cast<int>(594 - step * i)));
        Node* box = addCheckBox(panel, i, at, gd->getGameSetupData(i), menu_selector(UI_Option::clickCheck));
        if (i != kHiddenFlag) continue;
        // The message flag follows the server's option: covered, its box hidden.
        if (Sprite* cover = Sprite::create("Images/option/option_btn_cover.png")) {
            cover->setPosition(at);
            // Depth 4 puts the cover above the check box menus, which addCheckBox adds at depth 3.
            panel->addChild(cover, 4);
        }
        if (box) box->setVisible(false);
    }
}

void UI_Option::clickCheck(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    toggle_CheckBox(item->getTag(), item->getChildByTag(kTickTag));
}

// Ordinary flags follow the tick: it is flipped first and its new state is stored, so without a
// tick nothing is stored. The message flag goes the other way round and is worked out from the
// stored value.
void UI_Option::toggle_CheckBox(int index, Node* tick) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (index != kHiddenFlag) {
        if (!tick) return;
        tick->setVisible(!tick->isVisible());
        gd->setGameSetupData(index, tick->isVisible());
        return;
    }
    // While messages are blocked, the player gets a notice without an OK handler; neither the tick
    // nor the server's option is touched.
    if (gd->m_bBlockMessage) {
        if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
            CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", kBlockedText, "", lobby);
        return;
    }
    // The tick moves at once, but the value sent is the opposite of the stored flag, not the state
    // of the tick: a stored false sends true.
    if (tick) tick->setVisible(!tick->isVisible());
    // The flag itself changes when the reply brings the server's option back.
    HttpMgr::getInstance()->CSOptionSet(gd->m_bServerOption, !gd->getGameSetupData(kHiddenFlag));
}

void UI_Option::showSoundTab() {
    Sprite* panel = addPanel(m_pContent, "Images/option/option_sound_bg.png", kSoundPanelTag);
    if (!panel) return;
    const struct {
        int text;
        float y;
    } labels[] = {{22, 510}, {23, 410}, {18, 190}, {19, 90}};
    for (const auto& l : labels)
        lobbykit_ui::addText(panel, Common::GetStr(l.text), panelText(), Point(0, 0), Point(48, l.y), 5);

    SndMgr* snd = SndMgr::getInstance();
    const struct {
        int tag;
        float y;
        float value;
    } sliders[] = {{kMusicTag, 548, snd->getVolumeBGM()}, {kEffectsTag, 448, snd->getVolumeEffect()}};
    for (const auto& s : sliders) {
        ControlSlider* slider =
            ControlSlider::create("Images/option/option_sound_bar01.png",
                                  "Images/option/option_sound_bar02.png", "Images/option/option_bar.png");
        if (!slider) continue;
        slider->setMinimumValue(0.f);
        slider->setMaximumValue(1.f);
        // Set before valueChanged is attached below, so filling in the current volume cannot
        // trigger a store.
        slider->setValue(s.value);
        slider->setAnchorPoint(Point(0.5f, 1.f));
        slider->setPosition(Point(410, s.y));
        // Enabled whatever the mute flags say, as the screen always had it.
        slider->addTargetWithActionForControlEvents(this, control_selector(UI_Option::valueChanged),
                                                    kControlEventValueChanged);
        panel->addChild(slider, 0, s.tag);
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    // A tick here means muted: the stored option is true while the sound is off.
    addCheckBox(panel, kMusicTag, Point(588, 245), gd->getSoundOption(0),
                menu_selector(UI_Option::clicktMute));
    addCheckBox(panel, kEffectsTag, Point(588, 145), gd->getSoundOption(1),
                menu_selector(UI_Option::clicktMute));
}

// Null whenever another tab is open, since clickTab has removed the panel. The slider shares its
// tag with the mute box's menu on the same panel: it is found because it is added first and at a
// lower depth, and if it could not be made, the cast turns the menu into null.
ControlSlider* UI_Option::soundSlider(int tag) const {
    Node* panel = m_pContent ? m_pContent->getChildByTag(kSoundPanelTag) : nullptr;
    return panel ? dynamic_cast<ControlSlider*>(panel->getChildByTag(tag)) : nullptr;
}

// Applies the volume to the running audio and stores it in the same step, with no separate save.
// Volumes are stored under 2 and 3, while the mute options use 0 and 1.
void UI_Option::valueChanged(Ref* sender, unsigned) {
    auto* slider = dynamic_cast<ControlSlider*>(sender);
    if (!slider) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (slider->getTag() == kMusicTag) {
        SndMgr::getInstance()->setVolumeBGM(slider->getValue());
        gd->setSoundVolume(2, slider->getValue());
    } else if (slider->getTag() == kEffectsTag) {
        SndMgr::getInstance()->setVolumeEffect(slider->getValue());
        gd->setSoundVolume(3, slider->getValue());
    }
}

void UI_Option::clicktMute(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    // Any other tag stops here, because the choice below would treat it as effects.
    if (tag != kMusicTag && tag != kEffectsTag) return;
    const int option = tag == kMusicTag ? 0 : 1;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The new state comes from the stored option; audio, store, slider and tick are then all set
    // from this one value, so they cannot drift apart.
    const bool mute = !gd->getSoundOption(option);
    if (option == 0)
        SndMgr::getInstance()->setMuteBGM(mute);
    else
        SndMgr::getInstance()->setMuteEffect(mute);
    gd->setSoundOption(option, mute);
    if (ControlSlider* slider = soundSlider(tag)) slider->setEnabled(!mute);
    if (Node* tick = item->getChildByTag(kTickTag)) tick->setVisible(mute);
}

void UI_Option::onExit() {
    // The account tab's popups sit on the lobby but call back into this object, so they must be
    // gone before it is.
    CustomPopup::closeAllOf(this);
    Sprite::onExit();
}

void UI_Option::clickCloseBtn(Ref*) {
    // The popup does not remove itself; it asks the lobby to switch to the main tab. Without a
    // running lobby the tap does nothing.
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) lobby->changeContentLayerWithMenuIndex(kMainTab, -1);
}
