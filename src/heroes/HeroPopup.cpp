/*
 * Builds a modal window for one hero over a parent node and turns its buttons into party
 * callbacks, server requests or jumps to other lobby tabs. Create_Popup runs the setup, which
 * keeps the hero's sequence id and draws the sections onto one background sprite. Handlers fetch
 * the hero again through getHero, test their rules, store arguments in GameDataMgr and then call
 * navigate, which closes the window before switching tabs. Touches arrive at the popup itself,
 * which hands them to its own menus. Closing goes through destroyHeroPopup, which keeps the object
 * alive until the frame ends.
 */
#include "heroes/HeroPopup.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/Progressbar.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "heroes/HeroUiKit.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteBigHeroCard.h"

using namespace engine;

namespace {

// Lobby tab numbers that navigate passes to changeContentLayerWithMenuIndex. The GameDataMgr
// arguments for a tab must be written before the jump.
constexpr int kTabEnchant = 9;
constexpr int kTabEquipment = 26;
constexpr int kTabUnlockSlot = 31;
constexpr int kTabEvolution = 32;
// Marks the node holding both skill slots, so initherocard can remove the old pair with one call
// before it adds new ones.
constexpr int kSkillSlotsTag = 111;
constexpr const char* kInfo = "Images/lobby_ui/common/infopopup/";

std::string info(const char* name) { return std::string(kInfo) + name; }

const Color3B kWhite(255, 255, 255);
const Color3B kBlack(0, 0, 0);

// Text 1000 supplies the font name, so the font comes from the text table like the words do. The
// text is centred vertically in its box, which matters where the box is much taller than the line.
LabelTTF* label(const std::string& text, float size, const Size& box, TextAlignment align,
                const Color3B& colour) {
    LabelTTF* l =
        LabelTTF::create(text, Common::GetStr(1000), size, box, align, kVerticalTextAlignmentCenter);
    l->setColor(colour);
    return l;
}

// A caption centred 5 points above the item's centre.
void caption(MenuItem* item, const std::string& text, float size, const Size& box) {
    // Items are null when their picture could not be loaded, so a missing picture costs the button
    // but not the rest of the window.
    if (!item) return;
    LabelTTF* l = label(text, size, box, kTextAlignmentCenter, kWhite);
    const Size s = item->getContentSize();
    l->setPosition(Point(s.width / 2.f, s.height / 2.f + 5.f));
    item->addChild(l, 5);
}

// The menus below `node` in drawing order.
void collectMenus(Node* node, std::vector<Menu*>& out) {
    // A hidden node ends the walk for its whole branch, so menus below it get no touches even if
    // they are visible themselves.
    if (!node->isVisible()) return;
    if (auto* menu = dynamic_cast<Menu*>(node)) out.push_back(menu);
    // Sorting works on a copy, which leaves the node's own child list untouched. The stable sort
    // keeps children of equal z in the order they were added, so of two overlapping menus at z 2
    // the later one ends up on top.
    std::vector<Node*> kids(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(kids.begin(), kids.end(),
                     [](Node* a, Node* b) { return a->getZOrder() < b->getZOrder(); });
    for (Node* k : kids) collectMenus(k, out);
}

}  // namespace

const char* const HeroPopup::strAttackSPD[5] = {
    "Images/lobby_ui/hero/warrior_text_speed01.png", "Images/lobby_ui/hero/warrior_text_speed02.png",
    "Images/lobby_ui/hero/warrior_text_speed03.png", "Images/lobby_ui/hero/warrior_text_speed04.png",
    "Images/lobby_ui/hero/warrior_text_speed05.png",
};

// Indexed by nClass. The icon numbers do not follow the class numbers: class 2 uses icon 8 and
// class 7 uses icon 3, so the path cannot be computed from the index.
const char* const HeroPopup::strImgLClassIcon[11] = {
    "",
    "Images/lobby_ui/common/cardicon/scard_icon_1.png",
    "Images/lobby_ui/common/cardicon/scard_icon_8.png",
    "Images/lobby_ui/common/cardicon/scard_icon_2.png",
    "Images/lobby_ui/common/cardicon/scard_icon_4.png",
    "Images/lobby_ui/common/cardicon/scard_icon_5.png",
    "Images/lobby_ui/common/cardicon/scard_icon_6.png",
    "Images/lobby_ui/common/cardicon/scard_icon_3.png",
    "Images/lobby_ui/common/cardicon/scard_icon_9.png",
    "Images/lobby_ui/common/cardicon/scard_icon_10.png",
    "Images/lobby_ui/common/cardicon/scard_icon_7.png",
};

// Text ids of the class names, indexed by nClass like the icon table. Class 3 reads text 5002; the
// 0 at index 0 means no name is drawn. Both tables must keep 11 entries, because initstat tests
// for 0..10 before reading them.
const int HeroPopup::nTxtLClass[11] = {0, 5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009};

// Returns null when an argument is missing, the hero has no creature row or the background picture
// fails to load. On success the parent holds the popup and the creation reference goes to the
// autorelease pool, so the caller must not delete it and needs its own retain to keep it beyond
// the parent.
HeroPopup* HeroPopup::Create_Popup(Node* parent, stInvenCharacterInfo* info, Ref* target,
                                   SEL_MenuHandler selector, int type) {
    if (!parent || !info || !heroui::creatureRow(info->nTableID)) return nullptr;
    auto* popup = new HeroPopup();
    if (!popup->init() || !popup->settingPopup(parent, info, target, selector, type)) {
        if (popup->getParent()) popup->removeFromParentAndCleanup(true);
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Gives back the reference on a menu still being touched, then clears the pending skill change in
// GameDataMgr. That is done only while this popup is the current one, so a late destructor does
// not wipe the state of a newer popup.
HeroPopup::~HeroPopup() {
    releaseTracking();
    removeAllChildrenWithCleanup(true);
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->getCurrentHeroPopup() == this) gd->setSkillChangeInfo(nullptr, 0);
}

// Looks the hero up on each call instead of keeping a pointer, so a change to the inventory cannot
// leave the popup with a stale one. The result can be null once the hero has left the inventory,
// which is why callers test it.
stInvenCharacterInfo* HeroPopup::getHero() const {
    if (m_pOwnedHero) return m_pOwnedHero.get();
    return GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nHeroSeq);
}

bool HeroPopup::settingPopup(Node* parent, stInvenCharacterInfo* hero, Ref* target, SEL_MenuHandler selector,
                             int type) {
    const Size visible = Director::getInstance()->getVisibleSize();
    // The window sits 33 points above the middle of the screen. The dimming picture in initSprite
    // is shifted by -33 to end up centred on the screen again.
    setPosition(Point(visible.width / 2.f, visible.height / 2.f + 33.f));
    m_pTarget = target;
    m_pSelector = selector;
    m_nPopupType = type;
    m_nHeroSeq = hero->nSequenceID;
    // Compares pointers, not ids: a record that is not the inventory's own entry, even one with a
    // matching id, is copied. The popup then no longer depends on how long the caller keeps that
    // record, and the equipment handlers use the presence of the copy to refuse.
    if (GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(m_nHeroSeq) != hero)
        m_pOwnedHero = std::make_unique<stInvenCharacterInfo>(*hero);
    return initSprite(parent);
}

bool HeroPopup::initSprite(Node* parent) {
    // The dimming picture is a menu item without a target, so a tap on it does nothing. At z 0 it
    // is the last of the popup's menus to be offered a touch.
    if (MenuItemImage* dim = MenuItemImage::create("Images/popup/back.png", "Images/popup/back.png")) {
        dim->setAnchorPoint(Point(0.5f, 0.5f));
        dim->setPosition(Point(0, -33));
        Menu* menu = Menu::createWithItem(dim);
        menu->setPosition(Point(0, 0));
        addChild(menu, 0);
    }
    // The background is the one picture the popup cannot do without, since the other sections
    // attach to it. Failing here happens before the popup joins the parent, so nothing has to be
    // undone there.
    m_pBackground = Sprite::create(info("item_bg1.png"));
    if (!m_pBackground) return false;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(Point(0, 0));
    m_pParent = parent;
    parent->addChild(this, INT_MAX - 2, kTag);
    // The dispatcher serves lower priorities first, so INT_MIN puts the popup ahead of the screen
    // below. It is set before touches are enabled because registerWithTouchDispatcher reads it.
    setTouchPriority(INT_MIN);
    setTouchEnabled(true);
    addChild(m_pBackground, 1);

    // Text ids of the seven stat captions, from top to bottom. The rows are 42 points apart, so
    // the first stands at y 697 and the last at 697 - 6 x 42 = 445.
    const int captions[7] = {45, 46, 92, 93, 94, 95, 96};
    for (int i = 0; i < 7; ++i) {
        LabelTTF* l =
            label(Common::GetStr(captions[i]), 25, Size(400, 35), kTextAlignmentLeft, Color3B(255, 254, 177));
        l->setAnchorPoint(Point(0, 0));
        l->setPosition(Point(355, 697.f - 42.f * static_cast<float>(i)));
        m_pBackground->addChild(l);
    }
    initbutton();
    initherocard();
    initEquip();
    initName();
    initstat();
    initskillInfo();
    // The window opens with the first skill selected, through the same call that click_skill makes
    // for a tap.
    if (stInvenCharacterInfo* hero = getHero()) setSkillInfo(hero->spell1);
    setExpProgress();
    return true;
}

// ---- Touches: modal, handed to the popup's own menus topmost first ----

void HeroPopup::registerWithTouchDispatcher() {
    // The last argument makes the dispatcher swallow claimed touches. Together with ccTouchBegan
    // claiming them while the popup is open, this keeps taps from reaching the screen behind it.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        static_cast<TargetedTouchDelegate*>(this), this, touchPriority_, true);
}

bool HeroPopup::ccTouchBegan(Touch* touch, Event* event) {
    if (m_bClosed) return false;
    // One menu is tracked at a time, so the reference held for an earlier touch is given up before
    // a new one is taken.
    releaseTracking();
    std::vector<Menu*> menus;
    collectMenus(this, menus);
    // The list is in drawing order, so walking it backwards offers the touch to the topmost menu
    // first and stops at the first one that takes it.
    for (auto it = menus.rbegin(); it != menus.rend(); ++it)
        if ((*it)->ccTouchBegan(touch, event)) {
            m_pTracking = *it;
            // The menu may be removed from the tree while the finger is down, for example when the
            // popup closes. The extra reference keeps the pointer valid until the touch ends, is
            // cancelled or is replaced.
            m_pTracking->retain();
            break;
        }
    // The touch is claimed even when no menu wanted it, which is what makes the popup modal.
    return true;
}

void HeroPopup::ccTouchMoved(Touch* touch, Event* event) {
    if (m_pTracking) m_pTracking->ccTouchMoved(touch, event);
}

void HeroPopup::ccTouchEnded(Touch* touch, Event* event) {
    Menu* menu = m_pTracking;
    // The member is cleared before the menu runs its handler, because that handler may close the
    // popup. The local pointer then holds the one remaining reference, so releaseTracking cannot
    // release the menu a second time.
    m_pTracking = nullptr;
    if (!menu) return;
    menu->ccTouchEnded(touch, event);
    menu->release();
}

void HeroPopup::ccTouchCancelled(Touch* touch, Event* event) {
    Menu* menu = m_pTracking;
    m_pTracking = nullptr;
    if (!menu) return;
    menu->ccTouchCancelled(touch, event);
    menu->release();
}

void HeroPopup::releaseTracking() {
    if (!m_pTracking) return;
    m_pTracking->release();
    m_pTracking = nullptr;
}

void HeroPopup::destroyHeroPopup() {
    // Handlers and callbacks can ask for closing more than once, for example when the party
    // callback has already closed the popup. Later calls end here.
    if (m_bClosed) return;
    m_bClosed = true;
    // The caller may be one of the popup's own handlers: keep it alive to the end of the frame.
    retain();
    setTouchEnabled(false);
    unregisterTouch();
    unscheduleAllSelectors();
    stopAllActions();
    removeAllChildrenWithCleanup(true);
    // The children are gone from the tree, so the raw pointers to them are cleared. Code that
    // still runs in this frame then finds null instead of a deleted node.
    m_pBackground = nullptr;
    m_pSkillPopup = nullptr;
    std::fill(std::begin(m_pSlotItem), std::end(m_pSlotItem), nullptr);
    m_pSkillOk = m_pSkillCancel = m_pSkillExplain = nullptr;
    m_pSkillIcon = nullptr;
    m_pSkillName = m_pSkillDesc = nullptr;
    m_pChangeMenu = nullptr;
    removeFromParentAndCleanup(true);
    // Balances the retain above. The object goes away when the pool is drained, so a handler that
    // called this can still return through it.
    autorelease();
}

// ---- Buttons ----

Menu* HeroPopup::commandMenu(MenuItem* item, const char* text, float size, const Size& box) {
    caption(item, text, size, box);
    Menu* menu = Menu::createWithItem(item);
    return menu;
}

void HeroPopup::initbutton() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Two pictures form the close button, and both call clickOkBtn. The first lies at z 2 over the
    // second at z 1, so a tap on either closes the window.
    MenuItemImage* close1 = MenuItemImage::create("Images/lobby_ui/common/common_btn_close_01.png",
                                                  "Images/lobby_ui/common/common_btn_close_01.png", this,
                                                  menu_selector(HeroPopup::clickOkBtn));
    MenuItemImage* close2 =
        MenuItemImage::create("Images/lobby_ui/common/closebtn.png", "Images/lobby_ui/common/closebtn.png",
                              this, menu_selector(HeroPopup::clickOkBtn));
    if (close2) {
        close2->setAnchorPoint(Point(0, 0));
        close2->setPosition(Point(590, 752));
        Menu* m = Menu::createWithItem(close2);
        m->setPosition(Point(0, 0));
        m_pBackground->addChild(m, 1);
    }
    if (close1) {
        close1->setAnchorPoint(Point(0, 0));
        close1->setPosition(Point(605, 762));
        Menu* m = Menu::createWithItem(close1);
        m->setPosition(Point(0, 0));
        m_pBackground->addChild(m, 2);
    }

    // The tag is the button's answer: clickPartyBtn copies it to the popup, where the caller's
    // handler can read which button was pressed.
    auto command = [this](int tag, int text, SEL_MenuHandler sel) {
        MenuItemImage* item =
            MenuItemImage::create(info("hero_cmd_01.png"), info("hero_cmd_02.png"), this, sel);
        if (!item) return item;
        item->setTag(tag);
        caption(item, Common::GetStr(text), 35, Size(400, 45));
        return item;
    };
    std::vector<MenuItem*> items;
    // A leader gets one party button and an ordinary member two, told apart by tags 1 and 2. Types
    // without a party action fall to the default, a single button that closes the window.
    switch (m_nPopupType) {
        case ePOPUP_NOT_IN_PARTY:
            items.push_back(command(1, 106, menu_selector(HeroPopup::clickPartyBtn)));
            break;
        case ePOPUP_MEMBER:
            items.push_back(command(1, 108, menu_selector(HeroPopup::clickPartyBtn)));
            items.push_back(command(2, 107, menu_selector(HeroPopup::clickPartyBtn)));
            break;
        case ePOPUP_LEADER:
            items.push_back(command(1, 108, menu_selector(HeroPopup::clickPartyBtn)));
            break;
        default:
            items.push_back(command(1, 1, menu_selector(HeroPopup::clickOkBtn)));
            break;
    }
    Menu* bottom = Menu::createWithArray(items);
    bottom->alignItemsHorizontallyWithPadding(5);
    bottom->setPosition(Point(m_pBackground->getContentSize().width / 2.f, 60));
    m_pBackground->addChild(bottom, 2);
    // In tutorial step 3 a pointing finger is attached to the party button itself, so it moves
    // with the button's layout.
    if (m_nPopupType == ePOPUP_NOT_IN_PARTY && gd->m_nTutorialStep == 3 && !items.empty() && items[0])
        if (Sprite* f = heroui::finger(0.8f)) {
            f->setPosition(Point(210, 60));
            items[0]->addChild(f, 10);
        }

    if (m_nPopupType == ePOPUP_INFO || m_nPopupType == ePOPUP_FRIEND) return;
    // The range test relies on the order of the popup types in their enum. A type added between
    // the two ends would get the growth buttons too.
    if (m_nPopupType >= ePOPUP_NOT_IN_PARTY && m_nPopupType <= ePOPUP_HERO_TAB) addGrowthButtons();
}

void HeroPopup::addGrowthButtons() {
    const stInvenCharacterInfo* hero = getHero();
    if (!hero) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    auto growth = [this](int text, SEL_MenuHandler sel, const Point& at) {
        MenuItemImage* item =
            MenuItemImage::create(info("hero_btn_01.png"), info("hero_btn_02.png"), this, sel);
        if (!item) return item;
        caption(item, Common::GetStr(text), 24, Size(400, 34));
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(at);
        m_pBackground->addChild(menu, 2);
        return item;
    };
    // From grade 6 and enchant 5 the special enchant takes the place of the normal one. With level
    // 30 as well, rebirth replaces the upgrade: a grade 6, enchant 5 hero at level 29 sees special
    // enchant and upgrade, at level 30 special enchant and rebirth.
    const bool special = hero->nGrade > 5 && hero->nEnchant > 4;
    if (special) {
        growth(100, menu_selector(HeroPopup::clickOnSpecialEnchant), Point(148, 155));
    } else if (MenuItem* enchant = growth(104, menu_selector(HeroPopup::clickOnEnchant), Point(148, 155))) {
        if (gd->m_nTutorialStep == 5)
            if (Sprite* f = heroui::finger(0.8f)) {
                f->setPosition(Point(90, 50));
                enchant->addChild(f, 10);
            }
    }
    if (special && hero->nLevel > 29)
        growth(103, menu_selector(HeroPopup::clickOnRebirth), Point(348, 155));
    else
        growth(101, menu_selector(HeroPopup::clickOnUpGrade), Point(348, 155));
    // The button may be null here. The gauge is drawn anyway, and just the tinting of the button
    // is skipped.
    initEvolutionGauge(growth(102, menu_selector(HeroPopup::clickOnEvolution), Point(548, 155)));

    MenuItemImage* equip = MenuItemImage::create(info("item_btn_equip_01.png"), info("item_btn_equip_02.png"),
                                                 this, menu_selector(HeroPopup::clickOnEquipManager));
    if (equip) {
        LabelTTF* l = label(Common::GetStr(99), 28, Size(400, 308), kTextAlignmentCenter, kWhite);
        const Size s = equip->getContentSize();
        l->setPosition(Point(s.width / 2.f + 30.f, s.height / 2.f + 2.f));
        equip->addChild(l, 5);
        Menu* menu = Menu::createWithItem(equip);
        menu->setPosition(Point(192, 496));
        m_pBackground->addChild(menu, 3);
    }
}

void HeroPopup::initEvolutionGauge(MenuItem* evolution) {
    const stInvenCharacterInfo* hero = getHero();
    const TB_CREATURE* row = hero ? heroui::creatureRow(hero->nTableID) : nullptr;
    if (!row) return;
    const Color3B grey(166, 166, 166);
    // The costs are looked up by the grade in the creature's table row, not by the nGrade of the
    // hero record. Without a row the button turns grey and no gauge is drawn; grey is a tint, so
    // clickOnEvolution still answers a tap.
    const TB_EVOLUTION* evo = findInIntMap(TableMgr::getInstance()->m_mapEvolution, row->nGrade);
    if (!evo) {
        if (evolution) evolution->setColor(grey);
        return;
    }
    struct Stone {
        int kind;
        const char* fill;
        const char* icon;
    };
    static const Stone kStones[4] = {
        {1, "evol_gauge_b.png", "evol_icon_b.png"},
        {2, "evol_gauge_r.png", "evol_icon_r.png"},
        {3, "evol_gauge_y.png", "evol_icon_y.png"},
        {4, "evol_gauge_g.png", "evol_icon_g.png"},
    };
    // Turns the stone kind into an index, so kind 1 becomes 0 and kind 0 becomes -1, which skips
    // the gauge. The index reads both kStones and nSoulStone, so the kind must not exceed 4.
    const int family = heroui::soulStoneKind(row->nClass) - 1;
    if (family >= 0) {
        const Stone& stone = kStones[family];
        const int need = evo->nSoulStone[family];
        const int have = GameDataMgr::getInstance()->getSoulStone(stone.kind);
        ProgressTimer* bar = nullptr;
        Progressbar::CreateProgressbar(bar, info("evol_gauge_bg.png").c_str(), info(stone.fill).c_str());
        if (bar) {
            bar->setAnchorPoint(Point(0, 0));
            bar->setPosition(Point(60, 195));
            // A need of 0 is met already.
            const int pct = need <= 0 ? 100 : std::clamp(static_cast<int>(have * 100.0 / need), 0, 100);
            bar->setPercentage(static_cast<float>(pct));
            m_pBackground->addChild(bar, 3);
            const Size s = bar->getContentSize();
            if (Sprite* icon = Sprite::create(info(stone.icon))) {
                icon->setScale(0.6f);
                icon->setPosition(Point(0, s.height / 2.f));
                bar->addChild(icon, 2);
            }
            LabelTTF* count =
                label(formatText("%d / %d", have, need), 22, Size(), kTextAlignmentCenter, kWhite);
            CommonUI::addStroke(count, 3, kBlack);
            count->setPosition(Point(s.width / 2.f, s.height / 2.f));
            bar->addChild(count, 3);
        }
    }
    // A creature with no next form keeps its gauge but gets a grey button. clickOnEvolution tests
    // the same condition and refuses with text 5027.
    if (!heroui::creatureRow(row->nEvolveTo) && evolution) evolution->setColor(grey);
}

// ---- Hero content ----

void HeroPopup::initName() {
    const stInvenCharacterInfo* hero = getHero();
    const TB_CREATURE* row = hero ? heroui::creatureRow(hero->nTableID) : nullptr;
    if (!row) return;
    std::string first, second;
    heroui::creatureNames(row, first, second);
    const Size bg = m_pBackground->getContentSize();
    // The text box is as large as the whole background. As the text is centred both ways in it,
    // the name lands where the label's centre is put, 60 points below the top edge.
    LabelTTF* name = label(first + " " + second, 38, bg, kTextAlignmentCenter, Color3B(126, 63, 13));
    name->setPosition(Point(bg.width / 2.f, bg.height - 60.f));
    m_pBackground->addChild(name, 2);
}

void HeroPopup::initherocard() {
    stInvenCharacterInfo* hero = getHero();
    if (!hero || !m_pBackground) return;
    // Removing the tagged nodes first lets this method run again for a changed hero without
    // stacking a second card or a second pair of slots.
    m_pBackground->removeChildByTag(kCardTag, true);
    m_pBackground->removeChildByTag(kSkillSlotsTag, true);
    if (SpriteBigHeroCard* card =
            SpriteBigHeroCard::createHerocard(hero, eBIGHEROCARD_TYPE_ANIMATION, false)) {
        card->setAnchorPoint(Point(0, 0.5f));
        card->setPosition(Point(62, 438));
        card->setScale(0.85f);
        m_pBackground->addChild(card, 2, kCardTag);
    }
    Node* slots = Node::create();
    const int skills[2] = {hero->spell1, hero->spell2};
    const float xs[2] = {76, 135};
    for (int i = 0; i < 2; ++i)
        if (Node* slot =
                heroui::skillSlot(skills[i], Point(4, 4), this, menu_selector(HeroPopup::click_skill))) {
            slot->setPosition(Point(xs[i], 404));
            slots->addChild(slot);
        }
    m_pBackground->addChild(slots, 2, kSkillSlotsTag);
}

void HeroPopup::initstat() {
    const stInvenCharacterInfo* hero = getHero();
    const TB_CREATURE* row = hero ? heroui::creatureRow(hero->nTableID) : nullptr;
    if (!row) return;
    Layer* stats = Layer::create();
    stats->setPosition(Point(250, 400));
    m_pBackground->addChild(stats, 3);
    const Color3B valueColour(252, 255, 33);
    // Values end at x 305 and the equipment shares start at x 309, so the two columns meet
    // whatever the number of digits.
    auto value = [&](const std::string& text, float y, float size) {
        LabelTTF* l = label(text, size, Size(200, 40), kTextAlignmentRight, valueColour);
        l->setAnchorPoint(Point(1, 0));
        l->setPosition(Point(305, y));
        stats->addChild(l);
    };
    auto share = [&](int amount, float y) {
        if (amount == 0) return;
        LabelTTF* l =
            label(formatText("(+%d)", amount), 22, Size(200, 32), kTextAlignmentLeft, Color3B(41, 252, 254));
        l->setAnchorPoint(Point(0, 0));
        l->setPosition(Point(309, y));
        stats->addChild(l);
    };
    const stEquipSlotInfo* slot = hero->equip.slot;
    // Slots 0 and 1 feed ATT and DEF alone, while the third item may carry several stats. Each
    // non-zero column of its row adds its own share, so an accessory with ATT and HP raises both
    // the ATT and the HP figure in brackets.
    const TB_EQUIP* third = findInIntMap(TableMgr::getInstance()->m_mapEquip, slot[2].nTableID);
    int attShare = Common::getItemAbility(slot[0].nTableID, slot[0].nEnchant, eEQUIPTYPE_PART_NONE);
    int defShare = Common::getItemAbility(slot[1].nTableID, slot[1].nEnchant, eEQUIPTYPE_PART_NONE);
    int hpShare = 0;
    if (third) {
        if (third->nATT != 0)
            attShare += Common::getItemAbility(slot[2].nTableID, slot[2].nEnchant, eEQUIPTYPE_PART_ATT);
        if (third->nDEF != 0)
            defShare += Common::getItemAbility(slot[2].nTableID, slot[2].nEnchant, eEQUIPTYPE_PART_DEF);
        if (third->nHP != 0)
            hpShare = Common::getItemAbility(slot[2].nTableID, slot[2].nEnchant, eEQUIPTYPE_PART_NONE);
    }
    // The main number comes from the hero record as it is. The share is printed beside it and is
    // not added to it here.
    value(std::to_string(hero->getATT()), 296, 30);
    share(attShare, 296);
    value(std::to_string(hero->getDEF()), 253, 30);
    share(defShare, 253);
    value(formatText("%.0f", static_cast<double>(row->fMoveSpeed)), 212, 30);
    value(formatText("%.0f", static_cast<double>(row->fAttackRange)), 169, 30);
    // The grade picks one of the five speed pictures; a grade outside 0..4 leaves the line empty.
    const int speed = Common::getAttackSpdGrade(row->fAttackSpeed);
    if (speed >= 0 && speed <= 4)
        if (Sprite* s = Sprite::create(Common::GetPath(strAttackSPD[speed]))) {
            s->setScale(0.9f);
            s->setAnchorPoint(Point(1, 0));
            s->setPosition(Point(305, 130));
            stats->addChild(s);
        }
    value(std::to_string(hero->getHP()), 84, 30);
    share(hpShare, 84);
    // A class outside the tables shows neither name nor icon.
    if (row->nClass >= 0 && row->nClass <= 10) {
        if (nTxtLClass[row->nClass] != 0) value(Common::GetStr(nTxtLClass[row->nClass]), 44, 25);
        if (*strImgLClassIcon[row->nClass])
            if (Sprite* icon = Sprite::create(Common::GetPath(strImgLClassIcon[row->nClass]))) {
                icon->setScale(0.75f);
                icon->setPosition(Point(179, 57));
                stats->addChild(icon);
            }
    }
}

void HeroPopup::setExpProgress() {
    const stInvenCharacterInfo* hero = getHero();
    if (!hero) return;
    ProgressTimer* bar = nullptr;
    Progressbar::CreateOnlyProgress(bar, info("warrior_gage.png").c_str());
    if (!bar) return;
    bar->setAnchorPoint(Point(0, 0));
    bar->setPosition(Point(345, 395));
    bar->setPercentage(0);
    m_pBackground->addChild(bar, 100);
    const Size s = bar->getContentSize();
    // A hero at the top level for its card kind shows a full bar with the "max" picture. Returning
    // here means the experience table is not needed for that level.
    if (Common::IsMaxLevelCard(static_cast<eCARDGRADE>(hero->nCardKind), hero->nLevel)) {
        bar->setPercentage(100);
        if (Sprite* max = Sprite::create("Images/lobby_ui/hero/warrior_text_max.png")) {
            max->setPosition(Point(s.width / 2.f, s.height / 2.f));
            bar->addChild(max, 2);
        }
        return;
    }
    const auto& exp = TableMgr::getInstance()->m_mapExp;
    const TB_EXP* cur = findInIntMap(exp, hero->nLevel);
    if (!cur) return;
    // Table values are running totals, so the progress within a level is measured from the
    // previous level's row. With 1000 in the previous row, 1500 in the current one and 1200
    // experience, the bar shows 200 / 500 = 40%. Level 1 has no earlier row and counts from 0.
    const TB_EXP* prevRow = hero->nLevel > 1 ? findInIntMap(exp, hero->nLevel - 1) : nullptr;
    const double prev = prevRow ? prevRow->nExp[0] : 0;
    const double span = cur->nExp[0] - prev;
    // Equal rows leave no span to fill.
    double pct = span == 0 ? 0 : (hero->nExp - prev) / span * 100.0;
    // Experience below the level's starting total would give a negative share, which is shown as
    // 0.
    if (pct < 0) pct = 0;
    // The bar takes the percentage cut to a whole number while the label rounds it, so 40.6 fills
    // 40 and reads "41%".
    bar->setPercentage(static_cast<float>(static_cast<int>(pct)));
    LabelTTF* l = label(formatText("%.0f%%", pct), 28, Size(433, 115), kTextAlignmentCenter, kWhite);
    CommonUI::addStroke(l, 3, kBlack);
    l->setPosition(Point(s.width / 2.f, s.height / 2.f));
    bar->addChild(l, 3);
}

// ---- Equipment ----

void HeroPopup::initEquip() {
    const stInvenCharacterInfo* hero = getHero();
    if (!hero) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const char* icons[3] = {"item_slot01_icon01.png", "item_slot01_icon02.png", "item_slot01_icon03.png"};
    const std::string frame = info("item_slot01.png");
    const std::string back = info("item_slot01_bg.png");
    for (int i = 0; i < 3; ++i) {
        const stEquipSlotInfo& slot = hero->equip.slot[i];
        // The slots run downwards in steps of 68 points, at y 670, 602 and 534. The picture, the
        // button and the unlock effect of a slot share this corner.
        const Point at(265, 670.f - 68.f * static_cast<float>(i));
        const TB_EQUIP* item = findInIntMap(TableMgr::getInstance()->m_mapEquip, slot.nTableID);
        Sprite* picture =
            item ? CommonUI::getItemImage(item, slot.nEnchant, frame.c_str(), back.c_str())
                 : CommonUI::getItemNoneImage(frame.c_str(), back.c_str(), info(icons[i]).c_str());
        if (picture) {
            picture->setAnchorPoint(Point(0, 0));
            picture->setPosition(at);
            m_pBackground->addChild(picture, 1);
        }
        // Just the third slot can show the lock, and its table id -1 tells locked from empty. The
        // continue leaves out the normal slot button, so a tap asks about unlocking instead of
        // opening the equipment tab.
        if (!item && i == 2 && slot.nTableID == -1) {
            Sprite* normal = heroui::lockedSlotImage("item_slot01_icon06.png");
            Sprite* pressed = heroui::lockedSlotImage("item_slot01_icon06_02.png");
            if (normal) {
                MenuItemSprite* lock = MenuItemSprite::create(normal, pressed, this,
                                                              menu_selector(HeroPopup::clickOnEquipLockSlot));
                lock->setTag(2);
                lock->setAnchorPoint(Point(0, 0));
                lock->setPosition(Point(0, 0));
                Menu* menu = Menu::createWithItem(lock);
                menu->setPosition(at);
                m_pBackground->addChild(menu, 2);
            }
            continue;
        }
        MenuItemImage* button =
            MenuItemImage::create(info("item_slot01_alpha.png"), info("item_slot01_alpha.png"), this,
                                  menu_selector(HeroPopup::clickOnEquipSlot));
        if (!button) continue;
        // The tag carries the slot index, which clickOnEquipSlot passes on to the equipment tab.
        button->setTag(i);
        button->setAnchorPoint(Point(0, 0));
        button->setPosition(Point(0, 0));
        Menu* menu = Menu::createWithItem(button);
        menu->setPosition(at);
        m_pBackground->addChild(menu, 2);
        if (i == 2 && !item && gd->getAccesoryFx()) {
            // The flag is cleared before the effect is built, so the unlock effect plays once and
            // does not return the next time a hero window opens.
            gd->setAccesoryFx(false);
            Sprite* cover = Sprite::create(info("item_slot01_02.png"));
            if (!cover) continue;
            const Size size = cover->getContentSize();
            if (Sprite* bg = Sprite::create(info("item_slot01_bg_02.png"))) {
                bg->setPosition(Point(size.width / 2.f, size.height / 2.f));
                cover->addChild(bg, -1);
            }
            if (Sprite* ic = Sprite::create(info("item_slot01_icon06.png"))) {
                ic->setPosition(Point(size.width / 2.f, size.height / 2.f));
                cover->addChild(ic, 1);
            }
            cover->setAnchorPoint(Point(0, 0));
            cover->setPosition(at);
            m_pBackground->addChild(cover, 2);
            // The cover looks like the locked slot and hides the open one. It waits 0.1 seconds,
            // shakes four times and is then removed by callback_RemoveFx, which reveals the empty
            // slot already drawn below.
            cover->runAction(Sequence::create(
                DelayTime::create(0.1f), Repeat::create(CommonUI::actShakefunc(0.1f, Point(2, 2)), 4),
                CallFuncN::create(this, callfuncN_selector(HeroPopup::callback_RemoveFx))));
            heroui::playOnce(m_pBackground, Point(at.x + size.width / 2.f, at.y + size.height / 2.f), 2.f, 3,
                             "Images/fx/ui_fx/cardfx_skillchange.plist", "skillChange_", 32, 0.085f, 0.2f,
                             Point(0.5f, 0.5f));
        }
    }
}

// CallFuncN passes the node that ran the action, here the cover, so no pointer to it has to be
// kept.
void HeroPopup::callback_RemoveFx(Node* node) { CommonUI::removeNode(node); }

// ---- Button rules ----

bool HeroPopup::inParty(int seq) const {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Searches the five slots of the currently selected team; other teams are not looked at.
    for (int slot = 0; slot < 5; ++slot)
        if (gd->getPartyMemberID(gd->getCurrentPartyTeam(), slot) == seq) return true;
    return false;
}

// Having no result lets the handlers write "return refuse(...)" to show the reason and leave in
// one statement.
void HeroPopup::refuse(int text) { heroui::refusal(this, Common::GetStr(text)); }

bool HeroPopup::navigate(int tab) {
    LobbyLayer* lobby = heroui::runningLobby();
    // Without a running lobby the popup stays open and nothing changes. The handlers test for the
    // lobby before they store their arguments as well, so a jump that cannot happen leaves no
    // arguments behind.
    if (!lobby) return false;
    // The popup closes before the tab changes, as the change may tear down the layer it hangs on.
    // Callers must have read what they need from the hero by now and should do nothing more with
    // the popup's children.
    destroyHeroPopup();
    lobby->changeContentLayerWithMenuIndex(tab, -1);
    return true;
}

void HeroPopup::clickOkBtn(Ref*) {
    heroui::clickSound();
    destroyHeroPopup();
}

void HeroPopup::clickPartyBtn(Ref* sender) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nTutorialStep == 5 || m_bClosed) return;
    heroui::clickSound();
    if (gd->m_nTutorialStep == 3)
        if (LobbyLayer* lobby = heroui::runningLobby()) lobby->addNewHeroTutorialFinger(false, 0, 0);
    auto* item = dynamic_cast<Node*>(sender);
    // Replaces the popup's own tag with the pressed button's, because the caller's handler
    // receives the popup as its sender. A sender that is not a node counts as button 1.
    setTag(item ? item->getTag() : 1);
    // The caller's handler may remove the popup itself. This reference keeps the object valid for
    // the destroyHeroPopup call that follows, which does nothing if the popup is closed already.
    retain();
    callHandler(m_pTarget, m_pSelector, this);
    destroyHeroPopup();
    release();
}

void HeroPopup::clickOnEnchant(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stInvenCharacterInfo* hero = getHero();
    if (gd->m_nTutorialStep == 3 || !hero) return;
    if (gd->m_nTutorialStep == 5) HttpMgr::getInstance()->AdbrixFirst("TutorialEnchant");
    heroui::clickSound();
    // The buttons were chosen when the window was built, but the hero is read at the tap, so the
    // limit is tested again. Enchants 0 to 4 pass; from 5 on the special enchant takes over.
    if (hero->nEnchant >= 5) return refuse(5020);
    const int seq = hero->nSequenceID;
    if (!heroui::runningLobby()) return;
    gd->m_nArgEnchant1 = seq;
    // Selects what the shared enchant tab opens with: 0 for enchant, 1 for upgrade and 2 for
    // special enchant. The three handlers differ in this value and in their rules.
    gd->m_nArgEnchant2 = 0;
    navigate(kTabEnchant);
}

void HeroPopup::clickOnSpecialEnchant(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stInvenCharacterInfo* hero = getHero();
    if (gd->m_nTutorialStep == 3 || !hero) return;
    heroui::clickSound();
    // Allows enchants 5 to 9 from level 30 on. The button already appears without the level, so a
    // grade 6 hero with enchant 7 at level 12 is stopped by the second test and reads text 5018.
    if (hero->nEnchant <= 4) return refuse(5017);
    if (hero->nLevel <= 29) return refuse(5018);
    if (hero->nEnchant >= 10) return refuse(5019);
    if (!heroui::runningLobby()) return;
    gd->m_nArgEnchant1 = hero->nSequenceID;
    gd->m_nArgEnchant2 = 2;
    navigate(kTabEnchant);
}

void HeroPopup::clickOnUpGrade(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stInvenCharacterInfo* hero = getHero();
    if (gd->m_nTutorialStep == 3 || gd->m_nTutorialStep == 5 || !hero) return;
    heroui::clickSound();
    // The first failing rule decides the message, so the order matters: a level 20 hero with
    // enchant 2 is told about the level first. To pass, a hero needs level 30, enchant 5 and a
    // grade below 6, and must be neither in the current team nor marked bUse.
    if (hero->nLevel <= 29) return refuse(5021);
    if (hero->nEnchant <= 4) return refuse(5022);
    if (hero->nGrade >= 6) return refuse(5023);
    if (inParty(hero->nSequenceID)) return refuse(5024);
    if (hero->bUse) return refuse(5025);
    if (!heroui::runningLobby()) return;
    gd->m_nArgEnchant1 = hero->nSequenceID;
    gd->m_nArgEnchant2 = 1;
    navigate(kTabEnchant);
}

namespace {
int rebirthPrice() {
    const TB_RANDOM* row = findInIntMap(TableMgr::getInstance()->m_mapRandom, HeroPopup::kRebirthPriceRow);
    // A missing price row reads as 0, which is then also the price shown in the question.
    return row ? row->nPrice : 0;
}
}  // namespace

void HeroPopup::clickOnRebirth(Ref*) {
    const stInvenCharacterInfo* hero = getHero();
    if (!hero) return;
    heroui::clickSound();
    if (hero->nEnchant <= 4) return refuse(5010);
    if (hero->nLevel <= 29) return refuse(5011);
    if (inParty(hero->nSequenceID)) return refuse(5012);
    if (hero->bUse) return refuse(5013);
    const int price = rebirthPrice();
    // The price is tested before any question is asked, and the refusal names the amount. The
    // request sent later carries just the hero's id, not this price.
    if (GameDataMgr::getInstance()->m_nGold < price)
        return heroui::refusal(this, Common::GetStrFormat(5014, price));
    // Rebirth is confirmed twice: this question leads to popup_QuestionRebirth, whose own question
    // leads to popup_SendRebirth, where the request goes out.
    heroui::confirmation(this, Common::GetStrFormat(5015, price), this,
                         menu_selector(HeroPopup::popup_QuestionRebirth));
}

void HeroPopup::popup_QuestionRebirth(Ref*) {
    heroui::confirmation(this, Common::GetStr(5016), this, menu_selector(HeroPopup::popup_SendRebirth));
}

void HeroPopup::popup_SendRebirth(Ref*) {
    const stInvenCharacterInfo* hero = getHero();
    // Two questions lie between the first tap and this call, so the hero is looked up again and a
    // popup closed meanwhile sends nothing.
    if (!hero || m_bClosed) return;
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("RebirthHero");
    http->CSRebirth(hero->nSequenceID);
    // Closes right after sending, without waiting for the reply.
    destroyHeroPopup();
}

void HeroPopup::clickOnEvolution(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stInvenCharacterInfo* hero = getHero();
    if (gd->m_nTutorialStep == 3 || gd->m_nTutorialStep == 5 || !hero) return;
    heroui::clickSound();
    const TB_CREATURE* row = heroui::creatureRow(hero->nTableID);
    // The refusals go from the hero's data to its use: no table row, no next form, in the current
    // team, marked bUse. The soul stones are not tested here, so a half-filled gauge still opens
    // the evolution tab.
    if (!row) return refuse(5026);
    if (!heroui::creatureRow(row->nEvolveTo)) return refuse(5027);
    if (inParty(hero->nSequenceID)) return refuse(5028);
    if (hero->bUse) return refuse(5025);
    if (!heroui::runningLobby()) return;
    gd->m_nArgEvolution = hero->nSequenceID;
    navigate(kTabEvolution);
}

void HeroPopup::clickOnEquipManager(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nTutorialStep == 3 || gd->m_nTutorialStep == 5 || m_nPopupType == ePOPUP_FRIEND) return;
    const stInvenCharacterInfo* hero = getHero();
    // A copied hero is not the inventory's own record, so its sequence id must not be handed to a
    // tab that works on the player's heroes.
    if (!hero || m_pOwnedHero) return;
    heroui::clickSound();
    if (!heroui::runningLobby()) return;
    gd->m_nArgEquipHero = hero->nSequenceID;
    // The general equipment button opens the tab at the first slot, while a tap on a slot picture
    // passes that slot's index.
    gd->m_nArgEquipSlot = 0;
    navigate(kTabEquipment);
}

void HeroPopup::clickOnEquipSlot(Ref* sender) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nTutorialStep == 3 || gd->m_nTutorialStep == 5 || m_nPopupType == ePOPUP_FRIEND) return;
    const stInvenCharacterInfo* hero = getHero();
    auto* item = dynamic_cast<Node*>(sender);
    if (!hero || m_pOwnedHero || !item) return;
    heroui::clickSound();
    if (!heroui::runningLobby()) return;
    gd->m_nArgEquipHero = hero->nSequenceID;
    // The clamp keeps the stored index within the three slots whatever tag the sender carries.
    gd->m_nArgEquipSlot = std::clamp(item->getTag(), 0, 2);
    navigate(kTabEquipment);
}

void HeroPopup::clickOnEquipLockSlot(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nTutorialStep == 3 || gd->m_nTutorialStep == 5 || m_nPopupType == ePOPUP_FRIEND) return;
    if (!getHero() || m_pOwnedHero) return;
    // The tap just asks; the jump to the unlock tab happens in onShowUnLockUI after the player
    // agrees.
    heroui::confirmation(this, Common::GetStr(5033), this, menu_selector(HeroPopup::onShowUnLockUI));
}

void HeroPopup::onShowUnLockUI(Ref*) {
    const stInvenCharacterInfo* hero = getHero();
    // The answer can arrive after the popup was closed or the hero has gone, so the conditions are
    // tested again before the argument is stored.
    if (!hero || m_bClosed || !heroui::runningLobby()) return;
    GameDataMgr::getInstance()->m_nArgHeroSeq = hero->nSequenceID;
    navigate(kTabUnlockSlot);
}

void HeroPopup::click_skill(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    heroui::clickSound();
    // The slot's tag is used as the skill id, so whatever builds the slots has to put the id
    // there.
    setSkillInfo(item->getTag());
}
