/*
 * Raises an item's level by feeding it another item from the bag: it shows the base, lists
 * possible materials, previews the result and sends the request. The base is a bag item in mode 1
 * or a hero's worn item in mode 2, and it is held as sequence numbers that getMyEquipTypeInfo
 * resolves afresh at each use. After create, showUI must be called, since it picks the mode and
 * builds the panel. Ticking a row feeds setMaterialItemInfo; the enchant button leads through a
 * popup to the request, and equipUpdate polls for its reply. m_bBusy holds off a second request
 * until the base effect has finished.
 */
#include "heroes/UIEquipUpgrade.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/Progressbar.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

constexpr int kTabEquipment = 26;
const Color3B kTitleColour(84, 25, 3);
// Panel positions shared by the pictures and the effects. changeSubItemEffect flies its orb from
// kMaterialAt to kBaseAt, so moving a picture here moves its effect too.
const Point kBaseAt(161.f, 670.f);
const Point kMaterialAt(510.f, 640.f);
// Seconds per frame. With the 32 frames below the effect lasts 2.64 s, and changeBaseItemEffect
// waits just as long when the sheet is missing.
constexpr float kBaseEffectFrame = 0.0825f;
constexpr int kBaseEffectFrames = 32;

// Stores the number itself in the user data pointer, so it must never be dereferenced or freed.
// Going through intptr_t matches the pointer's width, and seqOf undoes it, giving 0 for a null
// node.
void* seqData(int seq) { return reinterpret_cast<void*>(static_cast<intptr_t>(seq)); }
int seqOf(const Node* node) {
    return node ? static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData())) : 0;
}

// The anchor is the middle of the left edge, so a text that changes length keeps its starting
// point. The label is returned even when there is no parent to add it to.
LabelTTF* rowLabel(const std::string& text, float size, Node* on, const Point& at) {
    LabelTTF* l = equipkit::leftLabel(text, size, Size(300.f, size + 10.f), Color3B::WHITE);
    if (!l || !on) return l;
    l->setAnchorPoint(Point(0.f, 0.5f));
    l->setPosition(at);
    on->addChild(l, 3);
    return l;
}

}  // namespace

// The screen comes back autoreleased, so the caller has to add it to a parent or retain it. It is
// still empty at this point.
UIEquipUpgrade* UIEquipUpgrade::create() {
    auto* screen = new UIEquipUpgrade();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

UIEquipUpgrade::~UIEquipUpgrade() { initTableView(); }

// Mode 1, a bag item. The hero is optional here and is stored as 0 when absent. False means there
// is nothing usable to show: no item, no panel picture or no table row for the base.
bool UIEquipUpgrade::showUI(stInvenItemInfo* item, stInvenCharacterInfo* hero) {
    if (!item) return false;
    m_nBaseSeq = item->nSequenceID;
    m_nHeroSeq = hero ? hero->nSequenceID : 0;
    m_nSlot = 0;
    return build(1);
}

// Mode 2, an item the hero wears. The slot counts from 1 and its range is tested later, in
// getMyEquipTypeInfo.
bool UIEquipUpgrade::showUI(stInvenCharacterInfo* hero, int slot) {
    if (!hero) return false;
    m_nBaseSeq = 0;
    m_nHeroSeq = hero->nSequenceID;
    m_nSlot = slot;
    return build(2);
}

// Looks the hero up on each call and may return null. Callers fetch it again after a reply instead
// of keeping the pointer.
stInvenCharacterInfo* UIEquipUpgrade::getHero() const {
    return GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nHeroSeq);
}

// The single place that tells the two modes apart when reading the base. All three outputs are
// zeroed first, so a missing item, a missing hero or a slot outside 1 to 3 leaves zeros; callers
// then pass the id to equipRow to see whether a base exists. None of the pointers may be null.
void UIEquipUpgrade::getMyEquipTypeInfo(int* tableId, int* level, int* exp) const {
    *tableId = *level = *exp = 0;
    if (m_nMode == 1) {
        if (const stInvenItemInfo* item =
                GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(m_nBaseSeq)) {
            *tableId = item->nTableID;
            *level = item->nEnchant;
            *exp = item->nEnchantExp;
        }
    } else if (const stInvenCharacterInfo* hero = getHero(); hero && m_nSlot >= 1 && m_nSlot <= 3) {
        const stEquipSlotInfo& worn = hero->equip.slot[m_nSlot - 1];
        *tableId = worn.nTableID;
        *level = worn.nEnchant;
        *exp = worn.nEnchantExp;
    }
}

// The order matters. The gold label, slot picture and text labels must exist before
// setMaterialItemInfo(nullptr) fills them from the base alone, and the count label before
// contentsActive writes the count into it.
bool UIEquipUpgrade::build(int mode) {
    m_nMode = mode;
    m_pPanel = Sprite::create("Images/lobby_ui/equip/item_bg3.png");
    if (!m_pPanel) return false;
    m_pPanel->setAnchorPoint(Point(0.5f, 0.5f));
    m_pPanel->setPosition(Point(0.f, 0.f));
    addChild(m_pPanel);
    if (LabelTTF* title = equipkit::leftLabel(Common::GetStr(114), mode == 1 ? 36.f : 34.f, Size(400.f, 46.f),
                                              kTitleColour)) {
        title->setPosition(Point(40.f, 405.f));
        m_pPanel->addChild(title);
    }
    m_bBusy = false;
    int id = 0, level = 0, exp = 0;
    getMyEquipTypeInfo(&id, &level, &exp);
    // Stops before any part that needs the base's table row is built.
    if (!equipkit::equipRow(id)) return false;
    const Size size = m_pPanel->getContentSize();
    if (LabelTTF* heading = CommonUI::makeLabel(Common::GetStr(115), 50.f, Size(400.f, 80.f),
                                                kTextAlignmentCenter, kTitleColour)) {
        heading->setPosition(Point(size.width / 2.f, size.height - 56.f));
        m_pPanel->addChild(heading);
    }
    initButton();
    initGold();
    createBaseMaterialSlot();
    createMaterialSlot();
    initUpgradeInfo();
    initInvenNumber();
    setMaterialItemInfo(nullptr);
    contentsActive();
    return true;
}

void UIEquipUpgrade::initButton() {
    heroui::closeButtons(m_pPanel, this, menu_selector(UIEquipUpgrade::clickCloseBtn));
    MenuItem* enchant =
        equipkit::imageButton(m_pPanel, "Images/lobby_ui/equip/item_btn_grow03_01.png",
                              "Images/lobby_ui/equip/item_btn_grow03_02.png", Point(600.f, 16.f),
                              Point(1.f, 0.f), 3, this, menu_selector(UIEquipUpgrade::clickUpgradeBtn));
    equipkit::caption(enchant, 117, 35.f, Size(400.f, 45.f));
}

// The font picture is cut into cells of 18 by 28 that begin at '+'. The digit 0 comes five codes
// later and so uses the sixth cell. Anchoring on the right makes longer prices grow to the left
// from x 350.
void UIEquipUpgrade::initGold() {
    m_pGoldLabel = LabelAtlas::create("0", "Images/lobby_ui/equip/item_font.png", 18, 28, '+');
    if (!m_pGoldLabel) return;
    m_pGoldLabel->setAnchorPoint(Point(1.f, 0.f));
    m_pGoldLabel->setPosition(Point(350.f, 40.f));
    m_pPanel->addChild(m_pGoldLabel, 3);
}

void UIEquipUpgrade::createBaseMaterialSlot() { refreshBase(); }

// The base's picture, name and stat from its current state.
void UIEquipUpgrade::refreshBase() {
    int id = 0, level = 0, exp = 0;
    getMyEquipTypeInfo(&id, &level, &exp);
    const TB_EQUIP* row = equipkit::equipRow(id);
    if (!row || !m_pPanel) return;
    // The picture is replaced as a whole because it depends on the level. The result is stored
    // without a test, so a failed creation leaves null here and not a pointer to the removed node.
    // The stat node below is handled the same way, while the name label is kept and only gets new
    // text.
    if (m_pBaseImage) m_pBaseImage->removeFromParentAndCleanup(true);
    m_pBaseImage = CommonUI::getItemImage(row, level, "Images/lobby_ui/equip/item_slot03.png",
                                          "Images/lobby_ui/equip/item_slot03_bg.png");
    if (m_pBaseImage) {
        m_pBaseImage->setPosition(kBaseAt);
        m_pPanel->addChild(m_pBaseImage, 2);
    }
    const std::string name = equipkit::shownName(equipkit::itemTexts(row).name, level);
    if (!m_pBaseName) {
        m_pBaseName =
            CommonUI::makeLabel(name, 30.f, Size(300.f, 40.f), kTextAlignmentCenter, Color3B::WHITE);
        if (m_pBaseName) {
            m_pBaseName->setAnchorPoint(Point(0.5f, 0.f));
            m_pBaseName->setPosition(Point(161.f, 570.f));
            m_pPanel->addChild(m_pBaseName, 2);
        }
    } else {
        m_pBaseName->setString(name);
    }
    if (m_pBaseStat) m_pBaseStat->removeFromParentAndCleanup(true);
    m_pBaseStat = equipkit::statNode(equipkit::kindStatOf(row->nKind),
                                     Common::getItemAbility(id, level, eEQUIPTYPE_PART_NONE), 30.f, 1.f,
                                     Color3B::WHITE);
    if (m_pBaseStat) {
        m_pBaseStat->setPosition(Point(80.f, 530.f));
        m_pPanel->addChild(m_pBaseStat, 2);
    }
}

// Lays out the empty slot and a blank name; setMaterialItemInfo later swaps the picture and fills
// in the name.
void UIEquipUpgrade::createMaterialSlot() {
    if (LabelTTF* label = CommonUI::makeLabel(Common::GetStr(134), 25.f, Size(300.f, 35.f),
                                              kTextAlignmentCenter, Color3B::WHITE)) {
        label->setPosition(Point(512.f, 720.f));
        m_pPanel->addChild(label, 2);
    }
    m_pMaterialSlot = CommonUI::getItemNoneImage("Images/lobby_ui/equip/item_slot04.png",
                                                 "Images/lobby_ui/equip/item_slot04_bg.png",
                                                 "Images/lobby_ui/equip/item_slot04_icon.png");
    if (m_pMaterialSlot) {
        m_pMaterialSlot->setPosition(kMaterialAt);
        m_pPanel->addChild(m_pMaterialSlot, 2);
    }
    m_pMaterialName = CommonUI::makeLabel("", 30.f, Size(300.f, 40.f), kTextAlignmentCenter, Color3B::WHITE);
    if (m_pMaterialName) {
        m_pMaterialName->setAnchorPoint(Point(0.5f, 0.f));
        m_pMaterialName->setPosition(Point(520.f, 540.f));
        m_pPanel->addChild(m_pMaterialName, 2);
    }
}

void UIEquipUpgrade::initUpgradeInfo() {
    int id = 0, level = 0, exp = 0;
    getMyEquipTypeInfo(&id, &level, &exp);
    rowLabel(Common::GetStr(5162), 28.f, m_pPanel, Point(43.f, 485.f));
    m_pLevelLabel = rowLabel(formatText("+%d", level), 28.f, m_pPanel, Point(145.f, 485.f));
    Progressbar::CreateProgressbar(m_pGauge, "Images/lobby_ui/equip/item_gage01.png",
                                   "Images/lobby_ui/equip/item_gage02.png");
    if (m_pGauge) {
        m_pGauge->setAnchorPoint(Point(0.f, 0.5f));
        m_pGauge->setPosition(Point(405.f, 485.f));
        m_pPanel->addChild(m_pGauge, 3);
        // From level 5 up there is no progress left to show, so the bar is full and carries the
        // max picture. Below that the caption gives the stored experience as a percentage and the
        // bar runs up to it from 0.
        if (level > 4) {
            m_pGauge->setPercentage(100.f);
            setPercent(0, false);
        } else {
            setPercent(exp, true);
            m_pGauge->setPercentage(0.f);
            Progressbar::updateProgreebar(m_pGauge, 0.5f, 0, exp, 100);
        }
    }
    m_pStatLabel = rowLabel(formatText("(%d)", Common::getItemAbility(id, level, eEQUIPTYPE_PART_NONE)), 28.f,
                            m_pPanel, Point(185.f, 485.f));
}

// The gauge's caption: the max picture (visible false) or the percent label.
void UIEquipUpgrade::setPercent(int percent, bool visible) {
    // The two captions are children of the gauge, found by tag, and at most one is visible. The
    // max picture is added once and removed when the percentage returns; the label is made on
    // first use and afterwards only hidden or shown. The percentage may exceed 100, and is ignored
    // when visible is false.
    if (!m_pGauge) return;
    const Size s = m_pGauge->getContentSize();
    const Point centre(s.width / 2.f, s.height / 2.f);
    if (!visible) {
        if (!m_pGauge->getChildByTag(kMaxImageTag))
            if (Sprite* max = Sprite::create("Images/lobby_ui/hero/warrior_text_max.png")) {
                max->setPosition(centre);
                m_pGauge->addChild(max, 2, kMaxImageTag);
            }
        if (Node* label = m_pGauge->getChildByTag(kPercentTag)) label->setVisible(false);
        return;
    }
    m_pGauge->removeChildByTag(kMaxImageTag, true);
    auto* label = dynamic_cast<LabelTTF*>(m_pGauge->getChildByTag(kPercentTag));
    if (!label) {
        label = CommonUI::makeLabel("", 26.f, Size(200.f, 36.f), kTextAlignmentCenter, Color3B::WHITE);
        if (!label) return;
        label->setPosition(centre);
        m_pGauge->addChild(label, 3, kPercentTag);
    }
    label->setString(formatText("%d%%", percent));
    label->setVisible(true);
}

// The text is a placeholder until contentsActive writes the real numbers.
void UIEquipUpgrade::initInvenNumber() {
    m_pCountLabel = equipkit::leftLabel("(00/50)", 30.f, Size(200.f, 40.f), kTitleColour);
    if (!m_pCountLabel) return;
    m_pCountLabel->setPosition(Point(265.f, 405.f));
    m_pPanel->addChild(m_pCountLabel, 2);
}

// ---- The preview ----

void UIEquipUpgrade::setMaterialItemInfo(stInvenItemInfo* material) {
    // Shows what the base would become with this material, or its present state when given null.
    // Only the screen changes; the inventory is untouched. The sole lasting result is
    // m_nMaterialSeq, which the enchant buttons read.
    int id = 0, level = 0, exp = 0;
    getMyEquipTypeInfo(&id, &level, &exp);
    const TB_EQUIP* row = equipkit::equipRow(id);
    if (!row) return;
    // Only the number is kept, so the item is looked up again before it is used. 0 means no
    // material is chosen.
    m_nMaterialSeq = material ? material->nSequenceID : 0;
    const TB_EQUIP* materialRow = material ? equipkit::equipRow(material->nTableID) : nullptr;

    // Level and experience are put on one scale of 100 points a level: +2 with 30 experience is
    // 230.
    int total = 100 * level + exp;
    // The base's grade picks the row and the material's grade the column. Grades 1 to 10 map to
    // nValue[0] to nValue[9]; a material outside that range adds nothing to the preview.
    const TB_ITEMENCHANT* gain = findInIntMap(TableMgr::getInstance()->m_mapItemEnchant, row->nGrade);
    if (materialRow && gain && materialRow->nGrade >= 1 && materialRow->nGrade <= 10)
        total += gain->nValue[materialRow->nGrade - 1];
    // The cast drops the fraction: 320 points give 3 whole levels, and the other 20 are the
    // progress towards the next.
    const int whole = static_cast<int>(static_cast<float>(total) / 100.f);
    // A stored level above the screen's top (a server's +7) previews as itself, never lower.
    const int preview = std::max(level, std::min(whole, kMaxLevel));

    if (m_pLevelLabel) m_pLevelLabel->setString(formatText("+%d", preview));
    if (m_pGauge) {
        // Ends a fill still running from an earlier choice, so that two of them don't drive the
        // bar at once.
        m_pGauge->stopAllActions();
        if (whole >= kMaxLevel) {
            m_pGauge->setPercentage(100.f);
            setPercent(0, false);
        } else {
            const int rest = total - 100 * whole;
            // Once a level is gained, the caption counts everything beyond the present level. Take
            // +2 with 30 experience, below kMaxLevel. A gain of 90 makes 320, so the preview is
            // +3, the caption 120% and the bar fills to 100. A gain of 40 makes 270, so it stays
            // +2 with 70% in both.
            const int shown = preview > level ? 100 * (preview - level) + rest : rest;
            setPercent(shown, true);
            m_pGauge->setPercentage(0.f);
            Progressbar::updateProgreebar(m_pGauge, 0.5f, 0, preview > level ? 100 : rest, 100);
        }
    }
    const int now = Common::getItemAbility(id, level, eEQUIPTYPE_PART_NONE);
    // The arrow form appears only when the level would change; experience alone leaves the single
    // number.
    if (m_pStatLabel)
        m_pStatLabel->setString(
            preview == level
                ? formatText("(%d)", now)
                : formatText("(%d->%d)", now, Common::getItemAbility(id, preview, eEQUIPTYPE_PART_NONE)));
    if (m_pPanel) {
        // A material without a table row is drawn as the empty slot, the same as no material.
        Sprite* slot = materialRow ? CommonUI::getItemImage(materialRow, material->nEnchant,
                                                            "Images/lobby_ui/equip/item_slot04.png",
                                                            "Images/lobby_ui/equip/item_slot04_bg.png")
                                   : CommonUI::getItemNoneImage("Images/lobby_ui/equip/item_slot04.png",
                                                                "Images/lobby_ui/equip/item_slot04_bg.png",
                                                                "Images/lobby_ui/equip/item_slot04_icon.png");
        // The old picture is removed only once its replacement exists, so a failed creation leaves
        // the slot as it was. Its position is read before the removal.
        if (slot) {
            const Point at = m_pMaterialSlot ? m_pMaterialSlot->getPosition() : kMaterialAt;
            if (m_pMaterialSlot) m_pMaterialSlot->removeFromParentAndCleanup(true);
            slot->setPosition(at);
            m_pPanel->addChild(slot, 2);
            m_pMaterialSlot = slot;
        }
    }
    if (m_pMaterialName)
        m_pMaterialName->setString(
            materialRow ? equipkit::shownName(equipkit::itemTexts(materialRow).name, material->nEnchant)
                        : "");
    int price = 0;
    // The price is that of the next level for the base's grade, whatever level the preview
    // reaches: a +2 base asks for row 3. clickUpgradeBtn uses the same lookup. Without a price the
    // label keeps its former text.
    if (m_pGoldLabel && equipkit::enchantGold(level + 1, row->nGrade, &price))
        m_pGoldLabel->setString(std::to_string(price));
}

// ---- The material list ----

void UIEquipUpgrade::contentsActive() {
    // Refills the material list from the inventory. The candidates are gathered in GameDataMgr
    // first, then turned into rows in m_vecRows, and the table is reloaded last because its
    // callbacks read that vector.
    if (!m_pPanel) return;
    if (!m_pListLayer) {
        m_pListLayer = Layer::create();
        m_vecRows.clear();
        m_pPanel->addChild(m_pListLayer, 10, kListTag);
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initItemUpgradeInvenData();
    for (int i = 0; i < gd->getItemInvenSize(); ++i) {
        stInvenItemInfo* item = gd->getItemInvenData(i);
        // In mode 1 the base lies in the same bag, so it is left out and can't be chosen as its
        // own material. In mode 2 every bag item is offered.
        if (item && (m_nMode != 1 || item->nSequenceID != m_nBaseSeq)) gd->setItemUpgradeInvenData(item);
    }
    m_pListLayer->setPosition(Point(35.f, 115.f));
    createTableView();
    // Stops at kMaxRows or at the first index that yields no row. The vector therefore has no
    // gaps, and row i belongs to candidate i.
    for (int i = 0; i < kMaxRows && addDataList(i); ++i) {
    }
    if (auto* table = dynamic_cast<TableView*>(m_pListLayer->getChildByTag(kTableTag))) table->reloadData();
    if (m_pCountLabel)
        m_pCountLabel->setString(
            formatText("(%d/%d)", gd->getItemUpgradeInvenSize(), gd->getMaxItemInvenSize()));
    // The rows and their toggles are new, so the earlier choice no longer refers to anything on
    // screen.
    m_pChosenToggle = nullptr;
}

void UIEquipUpgrade::createTableView() {
    heroui::addListTable(m_pListLayer, this, this, Size(635.f, 280.f), kTableTag);
}

bool UIEquipUpgrade::addDataList(int index) {
    Node* row = makeCellData(index);
    if (!row) return false;
    m_vecRows.pushBack(row);
    return true;
}

// Null covers both an index without an item and an item without a table row, and either one ends
// the filling loop in contentsActive.
Node* UIEquipUpgrade::makeCellData(int index) {
    stInvenItemInfo* item = GameDataMgr::getInstance()->getItemUpgradeInvenData(index);
    const TB_EQUIP* row = item ? equipkit::equipRow(item->nTableID) : nullptr;
    return row ? createEquipTableViewImage(row, item, index) : nullptr;
}

Node* UIEquipUpgrade::createEquipTableViewImage(const TB_EQUIP* row, stInvenItemInfo* item, int index) {
    Sprite* slot = Sprite::create("Images/lobby_ui/equip/item_slot.png");
    if (!slot) return nullptr;
    Layer* layer = Layer::create();
    layer->setContentSize(m_cellSize);
    layer->setTag(index);
    slot->setAnchorPoint(Point(0.f, 0.f));
    layer->addChild(slot);
    equipkit::addItemDetails(slot, *item, row, false);
    MenuItemImage* off = MenuItemImage::create("Images/lobby_ui/equip/item_btn_select_01.png",
                                               "Images/lobby_ui/equip/item_btn_select_01.png");
    MenuItemImage* on = MenuItemImage::create("Images/lobby_ui/equip/item_btn_select_02.png",
                                              "Images/lobby_ui/equip/item_btn_select_02.png");
    // Without both button pictures the row still appears in the list but has no toggle, so it
    // can't be chosen.
    if (!off || !on) return layer;
    equipkit::caption(off, 180, 25.f, Size(200.f, 35.f));
    equipkit::caption(on, 181, 25.f, Size(200.f, 35.f));
    // The order gives the states their numbers: off is 0 and on is 1, which is what clickSelectBtn
    // tests.
    MenuItemToggle* toggle =
        MenuItemToggle::createWithTarget(this, menu_selector(UIEquipUpgrade::clickSelectBtn), off, on);
    toggle->setTag(kToggleTag);
    // Carries the item's sequence number, so a click finds the item by lookup and not through a
    // stored pointer.
    toggle->setUserData(seqData(item->nSequenceID));
    toggle->setPosition(Point(550.f, 60.f));
    Menu* menu = Menu::createWithItem(toggle);
    menu->setPosition(Point(0.f, 0.f));
    // clickSelectBtn climbs from the toggle to this menu and on to the slot picture to place its
    // frame, so this nesting has to stay.
    slot->addChild(menu, 3, kToggleMenuTag);
    return layer;
}

// The highlight and the chosen toggle live inside the rows, so both pointers are let go before the
// rows are dropped.
void UIEquipUpgrade::initTableView() {
    removeHighlight();
    m_pChosenToggle = nullptr;
    heroui::dropList(m_pListLayer, m_vecRows, kTableTag);
}

void UIEquipUpgrade::scrollViewDidScroll(ScrollView*) {}
void UIEquipUpgrade::scrollViewDidZoom(ScrollView*) {}
// Touching a row does nothing by itself; a material is chosen only through the row's toggle.
void UIEquipUpgrade::tableCellTouched(TableView*, TableViewCell*) {}
Size UIEquipUpgrade::cellSizeForTable(TableView*) { return m_cellSize; }

// An index past the end passes a null row to cellWithRow, so the vector is never read out of
// range.
TableViewCell* UIEquipUpgrade::tableCellAtIndex(TableView* table, unsigned idx) {
    Node* row = idx < m_vecRows.size() ? m_vecRows.at(idx) : nullptr;
    return CommonUI::cellWithRow(table, row);
}

unsigned UIEquipUpgrade::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_vecRows.size());
}

void UIEquipUpgrade::removeHighlight() {
    if (m_pChoice) m_pChoice->removeFromParentAndCleanup(true);
    m_pChoice = nullptr;
}

// Keeps at most one row ticked. Ticking a row unticks the one before, previews its item and frames
// its picture; unticking it brings back the preview without a material. The old frame is removed
// first in both cases.
void UIEquipUpgrade::clickSelectBtn(Ref* sender) {
    auto* toggle = dynamic_cast<MenuItemToggle*>(sender);
    if (!toggle) return;
    removeHighlight();
    if (toggle->getSelectedIndex() == 1) {
        if (m_pChosenToggle && m_pChosenToggle != toggle) m_pChosenToggle->setSelectedIndex(0);
        // If the item has left the inventory the lookup gives null, and the preview treats that as
        // no material.
        setMaterialItemInfo(GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(seqOf(toggle)));
        m_pChosenToggle = toggle;
        // The row is the toggle's menu's slot picture's layer.
        Node* slot = toggle->getParent() ? toggle->getParent()->getParent() : nullptr;
        if (slot)
            if (Sprite* choice = Sprite::create("Images/lobby_ui/equip/item_slot_choice.png")) {
                const Size s = slot->getContentSize();
                choice->setPosition(Point(s.width / 2.f, s.height / 2.f));
                slot->addChild(choice, 4);
                m_pChoice = choice;
            }
    } else {
        setMaterialItemInfo(nullptr);
        m_pChosenToggle = nullptr;
    }
}

// ---- Enchanting ----

void UIEquipUpgrade::refuse(int text) {
    LobbyLayer* lobby = heroui::runningLobby();
    heroui::refusal(lobby ? static_cast<Node*>(lobby) : this, Common::GetStr(text));
}

void UIEquipUpgrade::goBack() {
    if (LobbyLayer* lobby = heroui::runningLobby()) lobby->changeContentLayerWithMenuIndex(kTabEquipment, -1);
}

void UIEquipUpgrade::clickCloseBtn(Ref*) { goBack(); }

// Checks everything before asking for confirmation. The price is fetched first because the gold
// test needs it, so a level without a price returns with no message. Then come the material, the
// level and the gold.
void UIEquipUpgrade::clickUpgradeBtn(Ref*) {
    if (m_bBusy) return;
    int id = 0, level = 0, exp = 0;
    getMyEquipTypeInfo(&id, &level, &exp);
    const TB_EQUIP* row = equipkit::equipRow(id);
    int price = 0;
    if (!row || !equipkit::enchantGold(level + 1, row->nGrade, &price)) return;
    if (m_nMaterialSeq == 0 || !GameDataMgr::getInstance()->getItemInvenDataWithSequenceID(m_nMaterialSeq))
        return refuse(5159);
    // A base at +4 may still go up, using price row 5; one at +5 is refused.
    if (level > 4) return refuse(5160);
    if (GameDataMgr::getInstance()->m_nGold < price) return refuse(5161);
    // Takes away a confirmation that is still open, so repeated clicks don't stack popups.
    if (m_pPanel) m_pPanel->removeChildByTag(kPopupTag, true);
    equipkit::confirmPopup(m_pPanel, "Images/lobby_ui/equip/item_popup_bg02.png", 115, 125, this,
                           menu_selector(UIEquipUpgrade::clickOkUpgradeBtn),
                           menu_selector(UIEquipUpgrade::clickCancelUpgradeBtn));
}

void UIEquipUpgrade::clickCancelUpgradeBtn(Ref*) {
    if (m_pPanel) m_pPanel->removeChildByTag(kPopupTag, true);
}

// The material, the hero and the base are all looked up again, because the inventory may have
// changed while the popup was open.
void UIEquipUpgrade::clickOkUpgradeBtn(Ref*) {
    if (m_pPanel) m_pPanel->removeChildByTag(kPopupTag, true);
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stInvenItemInfo* material = gd->getItemInvenDataWithSequenceID(m_nMaterialSeq);
    const stInvenCharacterInfo* hero = getHero();
    int id = 0, level = 0, exp = 0;
    getMyEquipTypeInfo(&id, &level, &exp);
    // The base (and in mode 2 its wearer) must still be there.
    if (m_bBusy || !material || !equipkit::equipRow(id) || (m_nMode == 2 && !hero)) return;
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("EnchantItem");
    gd->m_bEquipReply = false;
    // The first three arguments name the base: (0, 0, sequence) for a bag item, (hero, slot, 0)
    // for a worn one. The last is the material in both modes. The hero can be used without a test
    // here because the check above returned if mode 2 had none.
    m_wait.start("enchantitem",
                 m_nMode == 1 ? http->CSEnchantItem(0, 0, m_nBaseSeq, material->nSequenceID)
                              : http->CSEnchantItem(hero->nSequenceID, m_nSlot, 0, material->nSequenceID));
    // The material counts as spent from here on; clickUpgradeBtn asks for a new choice when it
    // finds 0.
    m_nMaterialSeq = 0;
    // The level before the reply. finishchangeBaseItemEffect compares against it to see whether
    // the item went up.
    m_nSentLevel = level;
    m_bBusy = true;
    schedule(schedule_selector(UIEquipUpgrade::equipUpdate));
}

// Polls until the request ends, and goes on polling if askAgain starts a retry. Success leaves
// m_bBusy set, since the base effect clears it later; the two early exits clear it themselves.
void UIEquipUpgrade::equipUpdate(float) {
    const net::WaitEnd end = m_wait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    if (equipkit::askAgain(m_wait, end)) return;
    unschedule(schedule_selector(UIEquipUpgrade::equipUpdate));
    m_wait.reset();
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (!net::accepted(end)) {
        m_bBusy = false;
        // The notice goes on the lobby when one is running, so it doesn't hang on the screen that
        // goBack is about to leave.
        refuse(5157);
        goBack();
        return;
    }
    stInvenCharacterInfo* hero = getHero();
    if (hero) gd->m_nArgEquipHero = m_nHeroSeq;
    int id = 0, level = 0, exp = 0;
    // Read again because the reply may have changed the level and experience, or removed the base.
    getMyEquipTypeInfo(&id, &level, &exp);
    if (!equipkit::equipRow(id)) {
        // The base left the inventory with this reply: nothing to show here any more.
        m_bBusy = false;
        goBack();
        return;
    }
    // Stores freshly looked-up pointers for the base and hero, replacing those from before the
    // reply.
    if (m_nMode == 1)
        gd->setUpgradeEquipInfo(gd->getItemInvenDataWithSequenceID(m_nBaseSeq), hero, 0);
    else
        gd->setUpgradeEquipInfo(nullptr, hero, gd->m_nUpgradeSlot);
    // Both effects are children of the panel and not of the list, so rebuilding the list below
    // doesn't cut them off. The labels move to the new level at once, while the base picture waits
    // for its effect to end.
    changeBaseItemEffect();
    changeSubItemEffect();
    setMaterialItemInfo(nullptr);
    initTableView();
    contentsActive();
}

void UIEquipUpgrade::changeBaseItemEffect() {
    if (!m_pPanel) return;
    Sprite* fx = Sprite::create();
    fx->setPosition(kBaseAt);
    fx->setScale(5.f);
    m_pPanel->addChild(fx, 4);
    FiniteTimeAction* play = nullptr;
    if (Animation* a = CommonUI::animatebyplist("Images/fx/ui_fx/cardfx_skillchange.plist", "skillChange_",
                                                kBaseEffectFrames)) {
        a->setDelayPerUnit(kBaseEffectFrame);
        play = Animate::create(a);
    } else {
        // Without the sheet the screen still waits the effect's length before it is free again.
        play = DelayTime::create(kBaseEffectFrame * kBaseEffectFrames);
    }
    // The finish step runs before the sprite removes itself. It must run in both cases above,
    // because it alone clears m_bBusy after a success.
    fx->runAction(Sequence::create(play, CallFunc::create([this] { finishchangeBaseItemEffect(); }),
                                   CallFuncN::create([](Node* n) { CommonUI::removeNode(n); })));
}

void UIEquipUpgrade::finishchangeBaseItemEffect() {
    m_bBusy = false;
    refreshBase();
    int id = 0, level = 0, exp = 0;
    getMyEquipTypeInfo(&id, &level, &exp);
    // The stamp is only for a gained level. Going from +2 with 30 to +2 with 70 ends here;
    // reaching +3 plays it.
    if (level == m_nSentLevel || !m_pBaseImage) return;
    // Has to be fetched after refreshBase, which has just replaced the picture and everything on
    // it. A picture without this child gets no stamp.
    Node* badge = m_pBaseImage->getChildByTag(3);
    if (!badge) return;
    badge->setScale(5.f);
    // The badge drops from 5 times its size to 1.41 in 0.15 s, shakes twice, and only then is the
    // sound played.
    badge->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.15f, 1.41f),
                                      CommonUI::actShakefunc(0.05f, Point(3.f, 1.f)),
                                      CommonUI::actShakefunc(0.05f, Point(3.f, 1.f)),
                                      CallFunc::create([this] { callbackUpgradeStamp(); })));
}

void UIEquipUpgrade::changeSubItemEffect() {
    if (!m_pPanel) return;
    Sprite* fx = Sprite::create();
    fx->setPosition(kMaterialAt);
    m_pPanel->addChild(fx, 3);
    // Runs alongside the movement below. Two loops of 16 frames at 0.05 s take 1.6 s, so after the
    // 0.1 s delay the sprite is removed at about 1.7 s.
    if (Animation* a = CommonUI::animatebyplist("Images/fx/ui_fx/nurture_orblooping.plist", "orbfx_", 16)) {
        a->setDelayPerUnit(0.05f);
        a->setLoops(2);
        fx->runAction(Sequence::create(DelayTime::create(0.1f), Animate::create(a),
                                       CallFuncN::create([](Node* n) { CommonUI::removeNode(n); })));
    }
    // The orb grows, pauses, sounds at 0.5 s and reaches the base at 0.8 s, well before the
    // animation above removes it. Keep this path the shorter of the two when changing times.
    fx->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.3f, 1.8f),
                                   DelayTime::create(0.1f),
                                   CallFunc::create([this] { CallbackStrengthenFxSound(); }),
                                   EaseOut::create(MoveTo::create(0.3f, kBaseAt), 1.5f)));
}

void UIEquipUpgrade::callbackUpgradeStamp() { SndMgr::getInstance()->PlayEffect(kStampEffect); }
void UIEquipUpgrade::CallbackStrengthenFxSound() { SndMgr::getInstance()->PlayEffect(kOrbEffect); }
