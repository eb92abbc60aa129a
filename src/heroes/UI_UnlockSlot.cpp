/*
 * Runs the screen that spends one hero and gold to open an equipment slot of another. showUI
 * builds the fixed parts, then resets the choice through callbackEmpty and fills the grid. A grid
 * tap goes to clickInventory, which marks the card and passes the hero to createSubHeroCard; the
 * OK button leads through clickBtnUnLock and a confirmation to sendPacket, and waitPacket then
 * polls until the request is settled. m_nChosenSeq follows the marked grid card, while
 * m_nMaterialSeq is what the request sends, and m_bWaiting blocks new picks and sends in between.
 */
#include "heroes/UI_UnlockSlot.h"

#include <algorithm>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteBigHeroCard.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {

constexpr int kTabHero = 3;
constexpr const char* kInfo = "Images/lobby_ui/common/infopopup/";
const Color3B kBrown(84, 25, 3);
// Must equal the place createMainHeroCard gives the third icon: x 280, y 685 - 68 * 2 = 549.
// callbackEmpty puts the icon back here after a shake, so a change to that layout has to be made
// here too.
const Point kThirdSlotAt(280, 549);

std::string info(const char* name) { return std::string(kInfo) + name; }

// `text` is a string table id, not the text itself. The anchor decides which way a long text
// grows: with (1, 0) the box ends at `at`, with (0, 0) it starts there.
LabelTTF* addLabel(Node* on, int text, float size, const Size& box, TextAlignment align,
                   const Color3B& colour, const Point& anchor, const Point& at) {
    LabelTTF* label = CommonUI::makeLabel(Common::GetStr(text), size, box, align, colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    on->addChild(label, 2);
    return label;
}

}  // namespace

// The result is autoreleased, so the caller must add it to a parent or retain it before the
// current pool drains.
UI_UnlockSlot* UI_UnlockSlot::create() {
    auto* screen = new UI_UnlockSlot();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// The grid layer hangs somewhere below this node, so the shared grid is told to let go while the
// children are still in place; only then are they removed.
UI_UnlockSlot::~UI_UnlockSlot() {
    heroui::dropGridWithin(this);
    removeAllChildrenWithCleanup(true);
}

// Read from the table on each call, so the label, the gold check and the question to the player
// share one source. A missing row gives 0.
int UI_UnlockSlot::getPrice() {
    const TB_RANDOM* row = findInIntMap(TableMgr::getInstance()->m_mapRandom, kPriceRow);
    return row ? row->nPrice : 0;
}

// The sequence id is stored first because createGrid reads it to find the grade and to leave this
// hero out. A missing background picture drops the cards, buttons and labels, but the grid is
// still built and true is returned.
bool UI_UnlockSlot::showUI(stInvenCharacterInfo* hero, const Point& point) {
    if (!hero) return false;
    m_nHeroSeq = hero->nSequenceID;
    m_pBackground = Sprite::create("Images/lobby_ui/enchant/item_bg2.png");
    if (m_pBackground) {
        m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
        m_pBackground->setPosition(point);
        addChild(m_pBackground, 0);
        const Size s = m_pBackground->getContentSize();
        addLabel(m_pBackground, 111, 50, Size(400, 80), kTextAlignmentCenter, kBrown, Point(0.5f, 0.5f),
                 Point(s.width / 2.f, s.height - 56.f));
        addLabel(m_pBackground, 113, 36, Size(400, 46), kTextAlignmentLeft, kBrown, Point(0, 0),
                 Point(50, 445));
        addLabel(m_pBackground, 112, 23, Size(400, 33), kTextAlignmentRight, Color3B(233, 229, 31),
                 Point(1, 0), Point(640, 513));
        heroui::imageButton(m_pBackground, "Images/lobby_ui/common/common_btn_close_01.png",
                            "Images/lobby_ui/common/common_btn_close_02.png", Point(605, 765), 3, this,
                            menu_selector(UI_UnlockSlot::clickBtnExit));
        heroui::imageButton(m_pBackground, "Images/lobby_ui/common/closebtn.png",
                            "Images/lobby_ui/common/closebtn.png", Point(590, 752), 3, this,
                            menu_selector(UI_UnlockSlot::clickBtnExit));
        createMainHeroCard(hero);
        m_pMaterialSlot = Node::create();
        m_pMaterialSlot->setAnchorPoint(Point(0, 0));
        m_pMaterialSlot->setPosition(Point(505, 574));
        m_pBackground->addChild(m_pMaterialSlot, 2);
        if (Menu* menu = heroui::imageButton(m_pBackground, "Images/lobby_ui/enchant/btn_ok_01.png",
                                             "Images/lobby_ui/enchant/btn_ok_02.png", Point(380, 27), 3, this,
                                             menu_selector(UI_UnlockSlot::clickBtnUnLock))) {
            auto* item = dynamic_cast<MenuItem*>(menu->getChildren().front());
            LabelTTF* caption = CommonUI::makeLabel(Common::GetStr(111), 38, Size(), kTextAlignmentCenter,
                                                    Color3B(255, 255, 255));
            caption->setPosition(
                Point(item->getContentSize().width / 2.f, item->getContentSize().height / 2.f + 5.f));
            item->addChild(caption, 5);
        }
        // Glyphs are picked by character code counted from '+': '0' is 48 - 43 = 5 tiles into the
        // strip. The anchor (1, 0) keeps the right edge at x 350, so a longer price grows to the
        // left.
        m_pPriceLabel = LabelAtlas::create("0", "fonts/stor_num_buy.png", 21, 28, '+');
        if (m_pPriceLabel) {
            m_pPriceLabel->setAnchorPoint(Point(1, 0));
            m_pPriceLabel->setPosition(Point(350, 55));
            m_pBackground->addChild(m_pPriceLabel, 2);
        }
    }
    // Sets the empty state: no choice, no material, price "0". It comes after the material slot
    // and price label are made, since it writes to both.
    callbackEmpty(nullptr);
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The stored sort type is forced into 0..4 before the cast, so 7 sorts as 4 and -1 as 0.
    // Sorting precedes createGrid so that the order is settled when the cards are made.
    gd->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(std::clamp(gd->m_nHeroSortType, 0, 4)), true);
    createGrid();
    return true;
}

// Offers only heroes that may be given up. Each `...Use` flag switches a test on and the field
// beside it holds the wanted value: not in a party, same grade as the main hero, not the main hero
// itself, not in use. If the main hero is no longer found by its id, the grade asked for is 0.
void UI_UnlockSlot::createGrid() {
    const stInvenCharacterInfo* hero =
        GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nHeroSeq);
    InventoryMgr* grid = InventoryMgr::getInstance();
    grid->initInventory(false);
    auto* c = new InventoryCondition();
    c->bPartyUse = true;
    c->bParty = false;
    c->bGradeUse = true;
    c->nGrade = hero ? hero->nGrade : 0;
    c->bExcludeUse = true;
    c->nExcludeSequence = m_nHeroSeq;
    c->bInUseUse = true;
    c->bInUse = false;
    grid->setInventorCondition(c);
    Layer* layer =
        grid->createInventory(Size(600, 280), false, false, menu_selector(UI_UnlockSlot::clickInventory),
                              this, 0, 10, InventoryMgr::kInvenUnlockSlot, 10, 0);
    if (!layer) return;
    layer->setPosition(Point(62, 150));
    if (m_pBackground)
        m_pBackground->addChild(layer, 2);
    else
        addChild(layer, 2);
}

void UI_UnlockSlot::createMainHeroCard(stInvenCharacterInfo* hero) {
    if (!m_pBackground || !hero) return;
    if (Sprite* frame = Sprite::create("Images/lobby_ui/enchant/lcard_q.png")) {
        frame->setAnchorPoint(Point(0, 0));
        frame->setPosition(Point(90, 550));
        m_pBackground->addChild(frame, 1);
        if (SpriteBigHeroCard* card =
                SpriteBigHeroCard::createHerocard(hero, eBIGHEROCARD_TYPE_ANIMATION, false)) {
            // The card's frame sets the size to fit, with its background as the fallback when it
            // has no frame.
            const Node* cardFrame =
                card->getFrame() ? static_cast<Node*>(card->getFrame()) : card->getBackground();
            const Size cs = cardFrame ? cardFrame->getContentSize() : Size();
            // Width and height are scaled apart, so the card fills the frame even if the
            // proportions differ: a 300 wide frame and a 600 wide card give 0.5. The test keeps a
            // zero size from becoming a divisor.
            if (cs.width > 0 && cs.height > 0) {
                card->setScaleX(frame->getContentSize().width / cs.width);
                card->setScaleY(frame->getContentSize().height / cs.height);
            }
            card->setAnchorPoint(Point(0, 0));
            card->setPosition(Point(0, 0));
            frame->addChild(card, 1);
        }
    }
    const std::string frame = info("item_slot01.png");
    const std::string back = info("item_slot01_bg.png");
    const char* empties[3] = {"item_slot01_icon01.png", "item_slot01_icon02.png", "item_slot01_icon03.png"};
    // Three cases for each slot: a known item shows its picture, a third slot holding -1 shows the
    // locked picture one layer higher, and the rest show the empty picture of their place. The
    // icons go downwards at y 685, 617 and 549.
    for (int i = 0; i < 3; ++i) {
        const stEquipSlotInfo& slot = hero->equip.slot[i];
        const TB_EQUIP* item = findInIntMap(TableMgr::getInstance()->m_mapEquip, slot.nTableID);
        Sprite* icon = nullptr;
        int z = 1;
        if (item)
            icon = CommonUI::getItemImage(item, slot.nEnchant, frame.c_str(), back.c_str());
        else if (i == 2 && slot.nTableID == -1) {
            icon = heroui::lockedSlotImage("item_slot01_icon06.png");
            z = 2;
        } else
            icon = CommonUI::getItemNoneImage(frame.c_str(), back.c_str(), info(empties[i]).c_str());
        if (!icon) continue;
        icon->setAnchorPoint(Point(0, 0));
        icon->setPosition(Point(280, 685.f - 68.f * static_cast<float>(i)));
        m_pBackground->addChild(icon, z);
        // Kept only while the third slot holds no known item. Otherwise the pointer stays null and
        // the shaking in clickInventory is skipped.
        if (i == 2 && !item) m_pThirdSlot = icon;
    }
}

// The old mark is taken off before the new id is stored, because the marked card is looked up by
// that id and no card pointer is kept.
void UI_UnlockSlot::clickInventory(Ref* sender) {
    if (m_bWaiting) return;
    if (SpriteHeroCard* old = InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(m_nChosenSeq))
        old->deleteExternalImage();
    m_nChosenSeq = -1;
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    if (!hero) return;
    m_nChosenSeq = hero->nSequenceID;
    if (Sprite* mark =
            Sprite::create(Common::GetPath("Images/lobby_ui/common/herocard/scard_icon_choice.png")))
        card->addExternalImage(mark);
    if (m_pThirdSlot) {
        // Stops the shake of an earlier pick, so choosing several heroes in a row does not stack
        // endless actions on the icon. The new one runs until callbackEmpty stops it.
        m_pThirdSlot->stopAllActions();
        m_pThirdSlot->runAction(RepeatForever::create(Sequence::create(
            CommonUI::actShakefunc(0.05f, Point(3, 0)), CommonUI::actShakefunc(0.05f, Point(-3, 0)))));
    }
    createSubHeroCard(hero);
}

// Null empties the slot, zeroes the price and clears the material id, which makes clickBtnUnLock
// refuse. With a hero, the old card is removed first so that the slot holds one at most; tapping
// the new card calls callbackEmpty and takes the choice back.
void UI_UnlockSlot::createSubHeroCard(stInvenCharacterInfo* hero) {
    if (!hero) {
        if (m_pMaterialSlot) m_pMaterialSlot->removeAllChildrenWithCleanup(true);
        if (m_pPriceLabel) m_pPriceLabel->setString("0");
        m_nMaterialSeq = -1;
        return;
    }
    m_nMaterialSeq = hero->nSequenceID;
    if (m_pMaterialSlot) {
        m_pMaterialSlot->removeAllChildrenWithCleanup(true);
        m_pMaterialSlot->setScale(1.1f);
        if (SpriteHeroCard* card = SpriteHeroCard::createHerocard(
                hero, false, this, menu_selector(UI_UnlockSlot::callbackEmpty))) {
            card->setAnchorPoint(Point(0, 0));
            m_pMaterialSlot->addChild(card);
        }
    }
    if (m_pPriceLabel) m_pPriceLabel->setString(formatText("%d", getPrice()));
}

void UI_UnlockSlot::callbackEmpty(Ref*) {
    if (SpriteHeroCard* old = InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(m_nChosenSeq))
        old->deleteExternalImage();
    m_nChosenSeq = -1;
    if (m_pThirdSlot) {
        m_pThirdSlot->stopAllActions();
        m_pThirdSlot->setPosition(kThirdSlotAt);
    }
    // The card tapped may be the one the slot is about to drop.
    if (m_pMaterialSlot) {
        // The extra retain is paid back by autorelease when the pool drains, so the card lives
        // through its own tap callback and is still freed afterwards.
        for (Node* child : m_pMaterialSlot->getChildren()) {
            child->retain();
            child->autorelease();
        }
    }
    createSubHeroCard(nullptr);
}

// The missing material is reported before missing gold. Gold equal to the price is enough: at a
// price of 500, 499 is refused and 500 goes on to the question.
void UI_UnlockSlot::clickBtnUnLock(Ref*) {
    if (m_bWaiting) return;
    if (m_nMaterialSeq == -1) return heroui::refusal(this, Common::GetStr(5147));
    const int price = getPrice();
    if (GameDataMgr::getInstance()->m_nGold < price)
        return heroui::refusal(this, Common::GetStrFormat(5148, price));
    heroui::confirmation(this, Common::GetStrFormat(5149, price), this,
                         menu_selector(UI_UnlockSlot::sendPacket));
}

// Both conditions are tested again because time passes while the question is open. Raising
// m_bWaiting here keeps a second confirmation from sending the same unlock twice.
void UI_UnlockSlot::sendPacket(Ref*) {
    if (m_bWaiting || m_nMaterialSeq == -1) return;
    HttpMgr* http = HttpMgr::getInstance();
    http->setIsSuccess(false);
    m_bWaiting = true;
    schedule(schedule_selector(UI_UnlockSlot::waitPacket), 0.1f);
    m_wait.start("unlockslot", http->CSUnlockSlot(m_nHeroSeq, m_nMaterialSeq));
}

// Called every 0.1 s. While the reply is pending or askAgain takes over, the timer and m_bWaiting
// stay as they are and the buttons remain blocked. Any other end stops the timer and resets the
// wait before the result is judged; `end` is a copy, so the reset does not affect it.
void UI_UnlockSlot::waitPacket(float) {
    const net::WaitEnd end = m_wait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    if (heroui::askAgain(m_wait, end)) return;
    unschedule(schedule_selector(UI_UnlockSlot::waitPacket));
    m_bWaiting = false;
    m_wait.reset();
    // A refused or dropped unlock leaves the player here to try again or leave.
    if (!net::accepted(end)) return;
    // Raised before the tab changes, so it is already set when the hero tab opens.
    GameDataMgr::getInstance()->setAccesoryFx(true);
    heroui::switchTab(this, kTabHero);
}

// Both close buttons of showUI lead here. It opens the same tab as an accepted unlock, without
// raising the effect flag.
void UI_UnlockSlot::clickBtnExit(Ref*) { heroui::switchTab(this, kTabHero); }
