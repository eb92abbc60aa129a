// The enchant screen's panels, the material pick, the checks and the confirmations; the reply
// handling, the effects and the lesson are in UI_EnchantResult.cpp.

#include "heroes/UI_Enchant.h"

#include <algorithm>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BackKeyStack.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteBigHeroCard.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {

constexpr int kTabHero = 3;
constexpr const char* kLargeFrame = "Images/lobby_ui/enchant/lcard_q.png";
constexpr const char* kSmallFrame = "Images/lobby_ui/common/herocard/scard_q.png";
constexpr const char* kOk1 = "Images/lobby_ui/enchant/btn_ok_01.png";
constexpr const char* kOk2 = "Images/lobby_ui/enchant/btn_ok_02.png";
constexpr const char* kPlus = "Images/lobby_ui/enchant/grow_pop_plus.png";
constexpr const char* kCoin = "Images/lobby_ui/enchant/grow_pop_coin.png";
const Color3B kBrown(84, 25, 3);
const Color3B kWhite(255, 255, 255);
const Color3B kYellow(255, 255, 0);
const Color3B kBlack(0, 0, 0);

// Sequence number 0 stands for "no hero" throughout this screen, so it gives null without a
// lookup. The callers test the result before they read from it.
stInvenCharacterInfo* heroOf(int seq) {
    return seq ? GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(seq) : nullptr;
}

// Guards the table columns, which are indexed by grade - 1: grade 1 reads column 0 and kMaxGrade
// reads the last one allowed. Grade 0 would otherwise index -1.
bool gradeInRange(int grade) { return grade >= 1 && grade <= UI_Enchant::kMaxGrade; }

// Labels go in at z 2, above the pictures that addSprite places at z 1 by default. The default
// anchor is the bottom left corner, so the positions passed in are corners unless a caller gives
// another anchor.
LabelTTF* addLabel(Node* on, const std::string& text, float size, const Color3B& colour, const Point& at,
                   const Size& box = Size(), TextAlignment align = kTextAlignmentLeft,
                   const Point& anchor = Point(0, 0)) {
    LabelTTF* label = CommonUI::makeLabel(text, size, box, align, colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    on->addChild(label, 2);
    return label;
}

// A null parent or a picture that fails to load gives null and adds nothing, which lets callers
// nest calls and skip the decoration that depends on the missing one.
Sprite* addSprite(Node* on, const char* path, const Point& at, int z = 1) {
    Sprite* s = on ? Sprite::create(path) : nullptr;
    if (!s) return nullptr;
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(at);
    on->addChild(s, z);
    return s;
}

// A button of the two enchant pictures with a white caption 5 points above its middle.
MenuItem* okButton(Node* on, const Point& at, int caption, Ref* target, SEL_MenuHandler selector) {
    Menu* menu = heroui::imageButton(on, kOk1, kOk2, at, 3, target, selector);
    auto* item = menu ? dynamic_cast<MenuItem*>(menu->getChildren().front()) : nullptr;
    if (!item) return nullptr;
    LabelTTF* text = CommonUI::makeLabel(Common::GetStr(caption), 38, Size(), kTextAlignmentCenter, kWhite);
    text->setPosition(Point(item->getContentSize().width / 2.f, item->getContentSize().height / 2.f + 5.f));
    item->addChild(text, 5);
    return item;
}

// The rate rows are kept by the base's grade, the gold rows by the enchant level reached.
const TB_ENCHANT* enchantRow(const stInvenCharacterInfo* base) {
    return base ? findInIntMap(TableMgr::getInstance()->m_mapEnchant, base->nGrade) : nullptr;
}
// The row is that of the level being bought, not the present one: a hero at enchant 2 is priced
// from row 3. Null comes back when the base is null or the table has no such row.
const TB_ENCHANTGOLD* goldRow(const stInvenCharacterInfo* base) {
    return base ? findInIntMap(TableMgr::getInstance()->m_mapEnchantGold, base->nEnchant + 1) : nullptr;
}

}  // namespace

UI_Enchant::UI_Enchant() {
    Director* director = Director::getInstance();
    m_sizeVisible = director->getVisibleSize();
    m_pointOrigin = director->getVisibleOrigin();
}

// The mode has to be stored before a panel is built, because createGrid calls giveFilter, which
// reads m_nMode to choose the material filter. An unknown mode still returns a screen, but one
// with no panel.
UI_Enchant* UI_Enchant::create(int base, int mode) {
    auto* screen = new UI_Enchant();
    screen->init();
    screen->autorelease();
    screen->scheduleUpdate();
    screen->m_nBaseSeq = base;
    GameDataMgr::getInstance()->m_nArgHeroSeq = base;
    screen->m_nMode = mode;
    switch (mode) {
        case eENCHANT_TYPE_STRENGTHEN:
            screen->createUIEnchantStrengthen(base);
            break;
        case eENCHANT_TYPE_COMPOSE:
            screen->createUIEnchantCompose(base);
            break;
        case eENCHANT_TYPE_SPECIAL:
            screen->createUISpecialUpgrade(base);
            break;
        default:
            break;
    }
    return screen;
}

// The grid is dropped while it is still attached below this screen; once the children are removed
// there would be nothing left to find within it.
UI_Enchant::~UI_Enchant() {
    removeTutorialGuide();
    heroui::dropGridWithin(this);
    removeAllChildrenWithCleanup(true);
}

// ---- Panels ----

bool UI_Enchant::beginPanel(int base, int titleText, const Point& baseFrameAt) {
    m_pPanel = Sprite::create("Images/lobby_ui/enchant/grow_bg.png");
    if (!m_pPanel) return false;
    m_nBaseSeq = base;
    setContentSize(m_pPanel->getContentSize());
    m_nOldATT = m_nOldDEF = m_nOldHP = 0;
    m_pPanel->setAnchorPoint(Point(0.5f, 0.5f));
    m_pPanel->setPosition(Point(0, 0));
    addChild(m_pPanel, 0, kPanelTag);
    const Size s = m_pPanel->getContentSize();
    addLabel(m_pPanel, Common::GetStr(titleText), 50, kBrown, Point(s.width / 2.f, s.height - 56.f),
             Size(400, 80), kTextAlignmentCenter, Point(0.5f, 0.5f));
    addLabel(m_pPanel, Common::GetStr(113), 36, kBrown, Point(50, 445), Size(400, 46));
    if (Sprite* frame = addSprite(m_pPanel, kLargeFrame, baseFrameAt))
        m_pBaseCard = fitLargeCard(heroOf(base), frame);
    return true;
}

// Adds the controls whose place or picture differs by mode. The slot sprite is kept in
// m_pMaterialSlot because showMaterialInSlot later puts the picked card inside it and scales the
// card to its size.
void UI_Enchant::addPanelElements(const Point& closeAt, const Point& plusAt, const char* slotImage,
                                  const Point& slotAt, bool coinPlate, const Point& actionAt,
                                  SEL_MenuHandler action, int titleText) {
    const char* close = "Images/lobby_ui/common/common_btn_close_01.png";
    heroui::imageButton(m_pPanel, close, close, closeAt, 3, this, menu_selector(UI_Enchant::clickBtnExit));
    heroui::imageButton(m_pPanel, "Images/lobby_ui/common/closebtn.png",
                        "Images/lobby_ui/common/closebtn.png", Point(590, 752), 3, this,
                        menu_selector(UI_Enchant::clickBtnExit));
    addSprite(m_pPanel, kPlus, plusAt);
    m_pMaterialSlot = addSprite(m_pPanel, slotImage, slotAt);
    if (coinPlate)
        if (Sprite* plate = addSprite(m_pPanel, "Images/lobby_ui/enchant/grow_coinbg.png", Point(40, 40)))
            if (Sprite* coin = addSprite(plate, kCoin, Point(10, 5))) coin->setScale(1.3f);
    okButton(m_pPanel, actionAt, titleText, this, action);
}

void UI_Enchant::addSortControls(bool localisedToggle) {
    m_pDirection = heroui::directionToggle(m_pPanel, Point(515, 440), localisedToggle, this,
                                           menu_selector(UI_Enchant::callbackBtnUpDown));
    m_pSortBtn = heroui::sortButton(m_pPanel, Point(370, 440), GameDataMgr::getInstance()->m_nHeroSortType,
                                    this, menu_selector(UI_Enchant::callbackBtnSort));
}

void UI_Enchant::addCostLabels() {
    m_pCostCaption = addLabel(m_pPanel, "", 25, Color3B(255, 187, 0), Point(110, 55));
    // The digit picture starts at '+', in cells of 21 by 28. The character '0' has code 48 and '+'
    // has 43, so the digits begin five cells after the start of the strip.
    m_pCostNumber = LabelAtlas::create("", "fonts/stor_num_buy.png", 21, 28, '+');
    if (m_pCostNumber) {
        m_pCostNumber->setAnchorPoint(Point(0, 0));
        m_pCostNumber->setPosition(Point(240, 55));
        m_pPanel->addChild(m_pCostNumber, 2);
    }
}

// The rate, second rate and cost labels start empty and are filled by setStringStrengthen once a
// material is picked. The grid comes last and is sorted first, unlike in the other two modes.
void UI_Enchant::createUIEnchantStrengthen(int base) {
    if (!beginPanel(base, 104, Point(95, 550))) return;
    addPanelElements(Point(600, 760), Point(345, 600), kSmallFrame, Point(475, 570), true, Point(380, 27),
                     menu_selector(UI_Enchant::clickBtnStrengthen), 104);
    addSortControls(true);
    addLabel(m_pPanel, Common::GetStr(110), 25, Color3B(81, 229, 255), Point(70, 514));
    m_pRateLabel = addLabel(m_pPanel, "", 28, Color3B(170, 40, 5), Point(160, 514));
    const stInvenCharacterInfo* hero = heroOf(base);
    // The doubled percent sign prints as one, so 12 points read "(+12%)". Without a base hero the
    // label is created empty, so that later code can still set it.
    m_pPointLabel = addLabel(m_pPanel, hero ? formatText("(+%d%%)", hero->nEnchantPoint) : "", 24,
                             Color3B(255, 48, 0), Point(240, 514));
    addLabel(m_pPanel, Common::GetStr(109), 23, Color3B(233, 229, 31), Point(380, 513));
    m_pSecondRateLabel = addLabel(m_pPanel, "", 25, Color3B(213, 74, 58), Point(590, 518));
    addCostLabels();
    createGrid(true);
}

// This mode has no cost labels, rate labels or sort controls, so those pointers are not set here
// and the shared code tests them before use. The material slot takes the large frame because both
// heroes are shown as large cards.
void UI_Enchant::createUIEnchantCompose(int base) {
    if (!beginPanel(base, 101, Point(100, 540))) return;
    addPanelElements(Point(600, 762), Point(320, 600), kLargeFrame, Point(425, 540), false, Point(220, 27),
                     menu_selector(UI_Enchant::clickBtnCompose), 101);
    createGrid(false);
}

void UI_Enchant::createUISpecialUpgrade(int base) {
    if (!beginPanel(base, 100, Point(95, 550))) return;
    addPanelElements(Point(600, 760), Point(345, 600), kSmallFrame, Point(475, 570), true, Point(380, 27),
                     menu_selector(UI_Enchant::clickBtnSpecialStrengthen), 100);
    addSortControls(false);
    addLabel(m_pPanel, Common::GetStr(110), 25, Color3B(81, 229, 255), Point(70, 512));
    // The rate is fixed text here: setStringSpecialStrengthen updates the slot and the cost but
    // leaves this label alone.
    m_pRateLabel = addLabel(m_pPanel, "100%", 28, Color3B(170, 40, 5), Point(160, 514));
    addCostLabels();
    createGrid(false);
}

// The filter is set after initInventory and before createInventory, so that it is in place when
// the list is made. Keep the three calls in this order.
void UI_Enchant::createGrid(bool sortFirst) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (sortFirst)
        gd->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(std::clamp(gd->m_nHeroSortType, 0, 4)),
                                      true);
    InventoryMgr* grid = InventoryMgr::getInstance();
    grid->initInventory(false);
    giveFilter();
    if (Layer* layer = grid->createInventory(
            Size(600, 280), false, false, menu_selector(UI_Enchant::clickInventory), this, 0, 10, 0, 10, 0)) {
        layer->setPosition(Point(62, 150));
        m_pPanel->addChild(layer, 2);
    }
}

// Describes which heroes may serve as material. The base itself is excluded, and so are heroes in
// a party or in use. Compose adds enchant 5, level 30 and the base's grade, while special asks for
// the base's table ID.
void UI_Enchant::giveFilter() {
    const stInvenCharacterInfo* base = heroOf(m_nBaseSeq);
    // The compose and special branches below read from the base, so they can't run without one.
    // Strengthen uses just its sequence number and can go on.
    if (m_nMode != eENCHANT_TYPE_STRENGTHEN && !base) return;  // every hero is listed
    auto* c = new InventoryCondition();
    c->bPartyUse = true;
    c->bParty = false;
    c->bExcludeUse = true;
    c->nExcludeSequence = m_nBaseSeq;
    c->bInUseUse = true;
    c->bInUse = false;
    if (m_nMode == eENCHANT_TYPE_COMPOSE) {
        c->bEnchantUse = true;
        c->nEnchant = 5;
        c->bLevelUse = true;
        c->nLevel = 30;
        c->bGradeUse = true;
        c->nGrade = base->nGrade;
    } else if (m_nMode == eENCHANT_TYPE_SPECIAL) {
        c->bTableUse = true;
        c->nTableID = base->nTableID;
    }
    InventoryMgr::getInstance()->setInventorCondition(c);
}

// Puts a large card in a frame and stretches it to fit, each axis on its own. A frame 200 wide
// around a card 400 wide gives a scale of 0.5. The scales are kept in members because
// popupLargeCard uses them again, so the confirmation shows cards at the panel's size.
SpriteBigHeroCard* UI_Enchant::fitLargeCard(stInvenCharacterInfo* hero, Node* frame) {
    SpriteBigHeroCard* card =
        hero && frame ? SpriteBigHeroCard::createHerocard(hero, eBIGHEROCARD_TYPE_ANIMATION, false) : nullptr;
    if (!card) return nullptr;
    // The size is taken from the card's frame picture, or from its background when it has no
    // frame. If neither has a size, the previous scales stay in force and a division by zero is
    // avoided.
    const Node* cardFrame = card->getFrame() ? static_cast<Node*>(card->getFrame()) : card->getBackground();
    const Size fs = frame->getContentSize();
    const Size cs = cardFrame ? cardFrame->getContentSize() : Size();
    if (cs.width > 0 && cs.height > 0) {
        m_fCardScaleX = fs.width / cs.width;
        m_fCardScaleY = fs.height / cs.height;
    }
    card->setAnchorPoint(Point(0, 0));
    card->setPosition(Point(0, 0));
    card->setScaleX(m_fCardScaleX);
    card->setScaleY(m_fCardScaleY);
    frame->addChild(card, 1);
    return card;
}

void UI_Enchant::setBackGround(Node* layer) {
    if (!layer) return;
    if (BlockLayer* dim = BlockLayer::create()) {
        dim->setPosition(Point(m_sizeVisible.width / 2.f, m_sizeVisible.height / 2.f));
        // A z of -1 keeps the dimming layer beneath the popup background, which is added to the
        // same layer at the default z.
        layer->addChild(dim, -1);
    }
}

// ---- Picking the material ----

SpriteHeroCard* UI_Enchant::getChosenCard() const {
    return m_nChosenSeq ? InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(m_nChosenSeq)
                        : nullptr;
}

Node* UI_Enchant::getSortPopup() const { return m_pSortPopup; }

// Takes the tick off the chosen card and forgets the choice. m_nMaterialSeq is left as it is, so
// the hero shown in the slot is not changed by this call.
void UI_Enchant::clearChoiceMark() {
    if (SpriteHeroCard* card = getChosenCard()) card->deleteExternalImage();
    m_nChosenSeq = 0;
}

// Moves the choice to the tapped card. The old tick goes first, while m_nChosenSeq still names its
// card. Tapping the same card again therefore ticks it anew and does not deselect it.
void UI_Enchant::clickInventory(Ref* sender) {
    if (GameDataMgr::getInstance()->m_nTutorialStep == 5) showTutorialGuide();
    if (m_nChosenSeq) clearChoiceMark();
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    if (!hero) return;
    // Two numbers are kept for one pick: m_nChosenSeq tells which grid card carries the tick, and
    // m_nMaterialSeq which hero goes to the slot and into the request. They part when a sort
    // clears the tick.
    m_nChosenSeq = hero->nSequenceID;
    m_nMaterialSeq = hero->nSequenceID;
    if (Sprite* mark =
            Sprite::create(Common::GetPath("Images/lobby_ui/common/herocard/scard_icon_choice.png")))
        card->addExternalImage(mark);
    refreshLabels();
}

void UI_Enchant::refreshLabels() {
    switch (m_nMode) {
        case eENCHANT_TYPE_STRENGTHEN:
            return setStringStrengthen();
        case eENCHANT_TYPE_COMPOSE:
            return setStringCompose();
        case eENCHANT_TYPE_SPECIAL:
            return setStringSpecialStrengthen();
        default:
            return;
    }
}

// Empties the slot before anything else, so passing null is the way to clear it. The new card is
// stretched to fill the slot, with width and height scaled separately.
void UI_Enchant::showMaterialInSlot(stInvenCharacterInfo* material, bool large) {
    if (!m_pMaterialSlot) return;
    m_pMaterialSlot->removeAllChildrenWithCleanup(true);
    if (!material) return;
    Node* card = nullptr;
    Node* cardFrame = nullptr;
    if (large) {
        auto* big = SpriteBigHeroCard::createHerocard(material, eBIGHEROCARD_TYPE_ANIMATION, false);
        card = big;
        if (big) cardFrame = big->getFrame() ? static_cast<Node*>(big->getFrame()) : big->getBackground();
    } else {
        auto* small =
            SpriteHeroCard::createHerocard(material, false, this, menu_selector(UI_Enchant::callbackEmpty));
        card = small;
        if (small)
            cardFrame = small->getFrame() ? static_cast<Node*>(small->getFrame()) : small->getBackground();
    }
    if (!card) return;
    card->setAnchorPoint(Point(0, 0));
    card->setPosition(Point(0, 0));
    const Size slot = m_pMaterialSlot->getContentSize();
    const Size cs = cardFrame ? cardFrame->getContentSize() : Size();
    if (cs.width > 0 && cs.height > 0) {
        card->setScaleX(slot.width / cs.width);
        card->setScaleY(slot.height / cs.height);
    }
    m_pMaterialSlot->addChild(card, 1);
}

// Keeps the number as well as the text, because the action buttons compare m_nCost with the
// player's gold before they open a confirmation.
void UI_Enchant::setCost(int cost) {
    m_nCost = cost;
    if (m_pCostCaption) m_pCostCaption->setString(Common::GetStr(5250));
    if (m_pCostNumber) m_pCostNumber->setString(formatText("%d", cost));
}

// Does nothing without a ticked card. With both heroes known it shows the rates and the price, and
// with either one missing it blanks the labels and sets the cost to 0. sendRequest relies on that
// second path to clear the panel.
void UI_Enchant::setStringStrengthen() {
    stInvenCharacterInfo* base = heroOf(m_nBaseSeq);
    stInvenCharacterInfo* material = heroOf(m_nMaterialSeq);
    if (!m_nChosenSeq) return;
    showMaterialInSlot(material, false);
    if (base && material) {
        const TB_ENCHANT* rates = enchantRow(base);
        const TB_ENCHANTGOLD* gold = goldRow(base);
        // A grade without a column reads as a missing row.
        if (!rates || !gold || !gradeInRange(material->nGrade) || !gradeInRange(base->nGrade)) return;
        // The material's grade picks the rate column and the base's grade picks the gold column.
        // For a base of grade 3 at enchant 2 and a material of grade 2, the rates come from row 3,
        // column 1, and the price from row 3, nGold[2].
        const int g = material->nGrade - 1;
        if (m_pRateLabel) m_pRateLabel->setString(formatText("%d%%", rates->nRateA[g]));
        if (m_pPointLabel) m_pPointLabel->setString(formatText("(+%d%%)", base->nEnchantPoint));
        if (m_pSecondRateLabel) m_pSecondRateLabel->setString(formatText("%d%%", rates->nRateB[g]));
        setCost(gold->nGold[base->nGrade - 1]);
        return;
    }
    for (LabelTTF* label : {m_pCostCaption, m_pRateLabel, m_pPointLabel, m_pSecondRateLabel})
        if (label) label->setString("");
    if (m_pCostNumber) m_pCostNumber->setString("");
    m_nCost = 0;
}

void UI_Enchant::setStringCompose() {
    if (!m_nChosenSeq || !m_pMaterialSlot) return;
    showMaterialInSlot(heroOf(m_nMaterialSeq), true);
}

void UI_Enchant::setStringSpecialStrengthen() {
    stInvenCharacterInfo* base = heroOf(m_nBaseSeq);
    stInvenCharacterInfo* material = heroOf(m_nMaterialSeq);
    if (!base) return;
    // This test comes before the one on m_nChosenSeq, so the slot is emptied when the material is
    // gone even if no card is ticked.
    if (!material) {
        if (m_pMaterialSlot) m_pMaterialSlot->removeAllChildrenWithCleanup(true);
        return;
    }
    // Both heroes must share a table ID. The grid filter already asks for this, and here a pick
    // that differs is refused with a message before it reaches the slot.
    if (base->nTableID != material->nTableID) {
        heroui::refusal(this, Common::GetStr(5260));
        return;
    }
    if (!m_nChosenSeq) return;
    showMaterialInSlot(material, false);
    const TB_ENCHANTGOLD* gold = goldRow(base);
    // The rate row is checked for presence but none of its values is used. The price comes from
    // the row of the next level: a base at enchant 5 and grade 4 pays nGold[3] of row 6.
    if (!enchantRow(base) || !gold || !gradeInRange(base->nGrade)) return;
    setCost(gold->nGold[base->nGrade - 1]);
}

void UI_Enchant::callbackEmpty(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    if (hero) HeroPopup::Create_Popup(heroui::runningLobby(), hero, nullptr, nullptr, ePOPUP_INFO);
}

// ---- Action buttons ----

void UI_Enchant::newPopupLayer() {
    clickBtnCloseOnPopup(nullptr);
    m_pPopupLayer = Layer::create();
    addChild(m_pPopupLayer, 50);
}

// The gold test runs before a popup layer exists, so its message goes on the screen itself, while
// the later refusal goes on the new layer. Enchant 0 to 4 may go on, which makes 5 the highest
// level to reach this way.
void UI_Enchant::clickBtnStrengthen(Ref*) {
    if (GameDataMgr::getInstance()->m_nGold < m_nCost) return heroui::refusal(this, Common::GetStr(5252));
    newPopupLayer();
    stInvenCharacterInfo* base = heroOf(m_nBaseSeq);
    stInvenCharacterInfo* material = heroOf(m_nMaterialSeq);
    if (!base || !material) return;
    if (base->nEnchant > 4) return heroui::refusal(m_pPopupLayer, Common::GetStr(5253));
    buildConfirmation(base, material);
}

// Compose needs a base of at least level 30 and enchant 5. There is no gold test, since this mode
// never sets a price.
void UI_Enchant::clickBtnCompose(Ref*) {
    newPopupLayer();
    stInvenCharacterInfo* base = heroOf(m_nBaseSeq);
    stInvenCharacterInfo* material = heroOf(m_nMaterialSeq);
    if (!base || !material) return;
    if (base->nLevel <= 29) return heroui::refusal(m_pPopupLayer, Common::GetStr(5021));
    if (base->nEnchant <= 4) return heroui::refusal(m_pPopupLayer, Common::GetStr(5022));
    buildConfirmation(base, material);
}

// Takes over where strengthening stops: enchant 5 to 9 may go on and 10 is the ceiling, so the
// gold rows asked for here run from 6 to 10.
void UI_Enchant::clickBtnSpecialStrengthen(Ref*) {
    if (GameDataMgr::getInstance()->m_nGold < m_nCost) return heroui::refusal(this, Common::GetStr(5252));
    newPopupLayer();
    stInvenCharacterInfo* base = heroOf(m_nBaseSeq);
    stInvenCharacterInfo* material = heroOf(m_nMaterialSeq);
    if (!base || !material) return;
    if (base->nEnchant <= 4) return heroui::refusal(m_pPopupLayer, Common::GetStr(5261));
    if (base->nEnchant >= 10) return heroui::refusal(m_pPopupLayer, Common::GetStr(5262));
    buildConfirmation(base, material);
}

// Needs m_pPopupBg to exist, and the scales that fitLargeCard worked out for the base card on the
// panel.
SpriteBigHeroCard* UI_Enchant::popupLargeCard(stInvenCharacterInfo* hero, const Point& at) {
    SpriteBigHeroCard* card = SpriteBigHeroCard::createHerocard(hero, eBIGHEROCARD_TYPE_ANIMATION, false);
    if (!card) return nullptr;
    card->setAnchorPoint(Point(0, 0));
    card->setPosition(at);
    card->setScaleX(m_fCardScaleX);
    card->setScaleY(m_fCardScaleY);
    m_pPopupBg->addChild(card, 2);
    return card;
}

// Builds the confirmation for all three modes on the layer that newPopupLayer has just made. The
// mode decides the second card, the texts and the handler behind the OK button; the base card and
// the cancel button are common to all.
void UI_Enchant::buildConfirmation(stInvenCharacterInfo* base, stInvenCharacterInfo* material) {
    setBackGround(m_pPopupLayer);
    m_pPopupBg = Sprite::create("Images/lobby_ui/enchant/grow_pop_bg.png");
    if (!m_pPopupBg) return;
    m_pPopupBg->setAnchorPoint(Point(0.5f, 0.5f));
    m_pPopupBg->setPosition(Point(0, 0));
    m_pPopupLayer->addChild(m_pPopupBg);
    const bool compose = m_nMode == eENCHANT_TYPE_COMPOSE;
    m_pPopupBaseCard = popupLargeCard(base, Point(150, 395));
    if (compose) {
        m_pPopupMaterialCard = popupLargeCard(material, Point(435, 395));
    } else if ((m_pPopupSmallCard = SpriteHeroCard::createHerocard(material, false, nullptr, nullptr))) {
        m_pPopupSmallCard->setAnchorPoint(Point(0.06f, 0.06f));
        m_pPopupSmallCard->setPosition(Point(370, 332));
        m_pPopupBg->addChild(m_pPopupSmallCard, 2);
    }
    // Only one of the two material cards is made in a given mode, so the test looks at the one
    // that belongs to it. The other is null because newPopupLayer cleared it.
    if (!m_pPopupBaseCard || (compose ? !m_pPopupMaterialCard : !m_pPopupSmallCard)) return;

    const Size s = m_pPopupBg->getContentSize();
    // The same text number serves as the heading and, further down, as the caption of the OK
    // button.
    const int title = compose ? 101 : m_nMode == eENCHANT_TYPE_SPECIAL ? 100 : 104;
    const bool special = m_nMode == eENCHANT_TYPE_SPECIAL;
    LabelTTF* head = addLabel(m_pPopupBg, Common::GetStr(title), special ? 40.f : 45.f, kYellow,
                              Point(s.width / 2.f, s.height - 40.f), special ? Size(400, 50) : Size(100, 55),
                              kTextAlignmentCenter, Point(0.5f, 0.5f));
    CommonUI::addStroke(head, 3, kBlack);
    addSprite(m_pPopupBg, kPlus, compose ? Point(260, 365) : Point(270, 360));
    if (compose) {
        addLabel(m_pPopupBg, Common::GetStr(5432), 28, kWhite, Point(95, 165), Size(400, 80),
                 kTextAlignmentCenter);
    } else {
        // The anchor is the bottom right corner, so the 400 wide box runs from -150 to 250. With
        // right alignment the text ends at 250, just before the coin at 280, however long the
        // translation is.
        LabelTTF* caption = addLabel(m_pPopupBg, Common::GetStr(5250), 30, kYellow, Point(250, 215),
                                     Size(400, 40), kTextAlignmentRight, Point(1, 0));
        CommonUI::addStroke(caption, 3, kBlack);
        addSprite(m_pPopupBg, kCoin, Point(280, 210));
        // The price is copied from the panel's label and not worked out again, so the popup shows
        // the same figure as the panel.
        if (LabelAtlas* cost = LabelAtlas::create(m_pCostNumber ? m_pCostNumber->getString() : "",
                                                  "fonts/stor_num_buy.png", 21, 28, '+')) {
            cost->setAnchorPoint(Point(0, 0));
            cost->setPosition(Point(335, 215));
            m_pPopupBg->addChild(cost, 2);
        }
        addLabel(m_pPopupBg, Common::GetStr(5263), 28, kWhite, Point(175, 165), Size(400, 38));
    }
    const SEL_MenuHandler ok = compose   ? menu_selector(UI_Enchant::clickBtnComposeOnPopup)
                               : special ? menu_selector(UI_Enchant::clickBtnSpecialStrengthenOnPopup)
                                         : menu_selector(UI_Enchant::clickBtnStrengthenOnPopup);
    m_pPopupOk = okButton(m_pPopupBg, Point(290, 25), title, this, ok);
    m_pPopupCancel =
        okButton(m_pPopupBg, Point(20, 25), 2, this, menu_selector(UI_Enchant::clickBtnCloseOnPopup));
    // Has to follow the creation of the cancel button, because the back key entry is given that
    // button along with the popup background.
    backkey::pushCancel(m_pPopupBg, m_pPopupCancel);
}

// ---- Confirmations ----

void UI_Enchant::clickBtnStrengthenOnPopup(Ref*) {
    if (m_bWaiting) return;
    const stInvenCharacterInfo* material = heroOf(m_nMaterialSeq);
    if (m_pPopupOk) m_pPopupOk->setEnabled(false);
    if (material && material->nGrade > 4) {
        CustomPopup::Create_Popup(this, menu_selector(UI_Enchant::waring_HighCostCard),
                                  menu_selector(UI_Enchant::clickBtnCloseOnPopup), nullptr, 2, "",
                                  Common::GetStr(5214), "", this);
        return;
    }
    sendRequest();
}

void UI_Enchant::waring_HighCostCard(Ref*) {
    // The layer is tested as well, since the confirmation this answer belongs to may have been
    // closed in the meantime.
    if (!m_bWaiting && m_pPopupLayer) sendRequest();
}

void UI_Enchant::clickBtnComposeOnPopup(Ref*) {
    if (!m_bWaiting) sendRequest();
}

void UI_Enchant::clickBtnSpecialStrengthenOnPopup(Ref*) {
    if (!m_bWaiting) sendRequest();
}

// Locks both buttons, sends the request for the current mode and starts the wait for its reply.
// m_bWaiting is set before the call, so the confirm handlers, which all test it, can't send the
// same request twice.
void UI_Enchant::sendRequest() {
    if (m_pPopupOk) m_pPopupOk->setEnabled(false);
    if (m_pPopupCancel) m_pPopupCancel->setEnabled(false);
    m_bWaiting = true;
    const stInvenCharacterInfo* base = heroOf(m_nBaseSeq);
    if (base && m_nMode != eENCHANT_TYPE_COMPOSE) {
        // The stats are noted before the request goes out, because afterwards the base's record
        // may already hold the new values. Compose skips this, so its old stats stay at the 0 set
        // by beginPanel.
        m_nOldATT = base->getBasicATT();
        m_nOldDEF = base->getBasicDEF();
        m_nOldHP = base->getBasicHP();
    }
    HttpMgr* http = HttpMgr::getInstance();
    // Starts with the tag for the default branch, which sends the special enchant; the other two
    // branches replace it. The tag and the serial must belong to the same request, as both are
    // handed to the wait.
    const char* tag = "specialenchant";
    uint64_t serial = 0;
    switch (m_nMode) {
        case eENCHANT_TYPE_STRENGTHEN:
            http->AdbrixRetention("EnchantHero");
            serial = http->CSEnchant(m_nBaseSeq, m_nMaterialSeq);
            tag = "enchant";
            break;
        case eENCHANT_TYPE_COMPOSE:
            http->AdbrixRetention("UpgradeHero");
            // The server takes the balance as the client reports it; it must check it against its own.
            serial = http->CSGrowthSpecial(m_nBaseSeq, m_nMaterialSeq, GameDataMgr::getInstance()->m_nGem);
            tag = "growthspecial";
            break;
        default:
            http->AdbrixRetention("EvolutionHero");
            serial = http->CSSpecialEnchant(m_nBaseSeq, m_nMaterialSeq);
            break;
    }
    startWaiting(tag, serial);
    // The order matters. With the material at 0, refreshLabels finds no hero and clears the slot,
    // but the strengthen and compose versions return at once when m_nChosenSeq is 0. Clearing the
    // choice first would leave the old card on show.
    m_nMaterialSeq = 0;
    refreshLabels();
    m_nChosenSeq = 0;
}

void UI_Enchant::startWaiting(const char* tag, uint64_t serial) { m_wait.start(tag, serial); }

// Also called by newPopupLayer with a null sender, so the argument must not be used. Every pointer
// to something inside the layer is set to null with it, as those nodes go away together and the
// other methods test these pointers.
void UI_Enchant::clickBtnCloseOnPopup(Ref*) {
    if (!m_pPopupLayer) return;
    m_pPopupLayer->removeAllChildrenWithCleanup(true);
    m_pPopupLayer->removeFromParentAndCleanup(true);
    m_pPopupLayer = nullptr;
    m_pPopupBg = nullptr;
    m_pPopupSmallCard = nullptr;
    m_pPopupMaterialCard = nullptr;
    m_pPopupBaseCard = nullptr;
    m_pPopupOk = nullptr;
    m_pPopupCancel = nullptr;
}

void UI_Enchant::clickBtnExit(Ref*) {
    heroui::clickSound();
    heroui::switchTab(this, kTabHero);
}

void UI_Enchant::clickBtnStrengthenOK(Ref*) {
    // The retain and autorelease pair keeps the screen alive until the handler has returned.
    // Without it, removal from the parent could drop the last reference while this method is still
    // running.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

// ---- Sort controls ----

void UI_Enchant::callbackBtnSort(Ref*) {
    // One picker at a time: the pointer stays set until a sort type is chosen, so further taps on
    // the button are ignored.
    if (m_pSortPopup) return;
    m_pSortPopup = heroui::sortPicker(this, this, menu_selector(UI_Enchant::callbackBtnDetailSort));
}

// The sender's tag is the sort type, with -1 standing for no usable tag. The tick is cleared
// before the reload, while the card that carries it is still in the grid.
void UI_Enchant::callbackBtnDetailSort(Ref* sender) {
    const int type = heroui::senderTag(sender, -1);
    if (type < 0 || type > 4) return;
    clearChoiceMark();
    GameDataMgr::getInstance()->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(type), m_bAscending);
    InventoryMgr::getInstance()->reloadInventory();
    heroui::showSortImage(m_pSortBtn, type);
    if (m_pSortPopup) {
        // The tapped button is part of the picker, so the picker is held through the autorelease
        // pool until the handler is done instead of being destroyed under it.
        m_pSortPopup->retain();
        m_pSortPopup->autorelease();
        m_pSortPopup->removeFromParentAndCleanup(true);
        m_pSortPopup = nullptr;
    }
}

// Flips the direction first and then sorts, so the list follows the new value. The sort type stays
// as stored, held to 0 to 4 as in createGrid.
void UI_Enchant::callbackBtnUpDown(Ref*) {
    clearChoiceMark();
    m_bAscending = !m_bAscending;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(std::clamp(gd->m_nHeroSortType, 0, 4)),
                                  m_bAscending);
    InventoryMgr::getInstance()->reloadInventory();
}
