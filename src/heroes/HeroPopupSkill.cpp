// The hero popup's skill block and the skill change: a sub-popup listing the skill group, the
// request, then a roulette over the three slots, a blink on the new skill and the refresh.

#include <algorithm>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "heroes/HeroUiKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"

using namespace engine;

namespace {

constexpr float kRouletteTick = 0.1f;
constexpr float kRouletteTime = 5.f;
constexpr float kBlinkTick = 0.25f;
constexpr float kBlinkTime = 1.9f;
constexpr const char* kSkillChange = "Images/lobby_ui/hero/skillchange/";

std::string sc(const char* name) { return std::string(kSkillChange) + name; }

LabelTTF* label(const std::string& text, float size, const Size& box, TextAlignment align) {
    return LabelTTF::create(text, Common::GetStr(1000), size, box, align, kVerticalTextAlignmentTop);
}

// The skill group listed for a skill slot: the creature's first column for slot 0, its second
// for slot 1.
const TB_SKILLGROUP* groupOf(const stInvenCharacterInfo* hero, int slot) {
    const TB_CREATURE* row = hero ? heroui::creatureRow(hero->nTableID) : nullptr;
    // Callers may pass -1 for a skill that sits in neither slot; the range check turns that into
    // null before nSkillGroup is indexed.
    if (!row || slot < 0 || slot > 1) return nullptr;
    return findInIntMap(TableMgr::getInstance()->m_mapSkillGroup, row->nSkillGroup[slot]);
}

}  // namespace

// ---- The skill block ----

void HeroPopup::initskillInfo() {
    // Both labels start with a blank and get their text from setSkillInfo each time a skill is
    // chosen. The description hangs from its top left corner, so longer text grows downwards from
    // y 340.
    m_pSkillName = label(" ", 28, Size(433, 38), kTextAlignmentLeft);
    m_pSkillName->setAnchorPoint(Point(0, 1));
    m_pSkillName->setPosition(Point(185, 375));
    m_pBackground->addChild(m_pSkillName, 3);
    m_pSkillDesc = label(" ", 28, Size(433, 115), kTextAlignmentLeft);
    m_pSkillDesc->setAnchorPoint(Point(0, 1));
    m_pSkillDesc->setPosition(Point(185, 340));
    m_pBackground->addChild(m_pSkillDesc, 3);
    // A friend's hero gets no change button. m_pChangeMenu then stays null, which is why
    // setSkillInfo tests it before use.
    if (m_nPopupType == ePOPUP_FRIEND) return;

    // Builds one face of the change button with the price drawn on it. The "5" is a literal, so it
    // has to be altered together with kSkillChangePrice, which changeSkill compares with the gems.
    auto face = [](const char* image) -> Sprite* {
        Sprite* s = Sprite::create(std::string("Images/lobby_ui/common/infopopup/") + image);
        if (!s) return nullptr;
        if (LabelAtlas* price = LabelAtlas::create("5", "fonts/card_num_01.png", 16, 20, 43)) {
            price->setScale(1.2f);
            price->setPosition(Point(27, 8));
            s->addChild(price, 2);
        }
        return s;
    };
    Sprite* normal = face("warrior_btn_change_01.png");
    if (!normal) return;
    MenuItemSprite* change = MenuItemSprite::create(normal, face("warrior_btn_change_02.png"), this,
                                                    menu_selector(HeroPopup::clickchangeSkill));
    LabelTTF* text = label(Common::GetStr(98), 24, Size(400, 34), kTextAlignmentCenter);
    const Size s = change->getContentSize();
    text->setPosition(Point(s.width / 2.f, s.height / 2.f + 5.f));
    change->addChild(text, 5);
    m_pChangeMenu = Menu::createWithItem(change);
    m_pChangeMenu->setPosition(Point(205, 404));
    m_pBackground->addChild(m_pChangeMenu, 2);
}

// Finds which of the hero's two skill slots holds the skill, spell1 first, and offers the change
// only if that slot's group lists at least two skills. A group of {101, 0, 205} counts two and
// qualifies; {101, 0, 0} counts one and does not, as there is nothing to change to.
bool HeroPopup::isClickChangeBtn(const stInvenCharacterInfo* hero, int skill) const {
    if (m_nPopupType == ePOPUP_INFO || !hero) return false;
    const int slot = skill == hero->spell1 ? 0 : skill == hero->spell2 ? 1 : -1;
    const TB_SKILLGROUP* group = groupOf(hero, slot);
    if (!group) return false;
    return std::count_if(group->nSkillA, group->nSkillA + 3, [](int id) { return id != 0; }) >= 2;
}

// Shows one skill in the block: icon, name, description and change button. It also records in
// GameDataMgr which popup and slot a later skill change is for, and clickchangeSkill, changeSkill
// and the roulette read that slot back. So it has to run for the chosen skill before the change is
// opened.
void HeroPopup::setSkillInfo(int skill) {
    if (!m_pBackground) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stInvenCharacterInfo* hero = getHero();
    const TB_SKILL* row = heroui::skillRow(skill);
    // The icon is rebuilt rather than updated. An unknown skill passes 0 to skillSlot and gets the
    // empty slot picture; the null target makes the icon a plain picture, not a button.
    if (m_pSkillIcon) m_pSkillIcon->removeFromParentAndCleanup(true);
    m_pSkillIcon = heroui::skillSlot(row ? skill : 0, Point(5, 5), nullptr, nullptr);
    if (m_pSkillIcon) {
        m_pSkillIcon->setAnchorPoint(Point(0.5f, 0.5f));
        m_pSkillIcon->setScale(1.3f);
        m_pSkillIcon->setPosition(Point(118, 316));
        m_pBackground->addChild(m_pSkillIcon, row ? 2 : 3);
    }
    // A skill equal to spell1 registers slot 0, one equal to spell2 slot 1. For anything else the
    // registration is cleared, but only if it belongs to this popup or to none, so that another
    // open popup keeps its own.
    m_nShownSkill = skill;
    if (row && hero && skill == hero->spell1)
        gd->setSkillChangeInfo(this, 0);
    else if (row && hero && skill == hero->spell2)
        gd->setSkillChangeInfo(this, 1);
    else if (gd->getCurrentHeroPopup() == this || !gd->getCurrentHeroPopup())
        gd->setSkillChangeInfo(nullptr, 0);
    if (m_pSkillName) m_pSkillName->setString(row ? heroui::skillName(skill, row) : " ");
    if (m_pSkillDesc) m_pSkillDesc->setString(row ? heroui::skillDesc(skill, row) : " ");
    if (m_pChangeMenu) m_pChangeMenu->setVisible(row && isClickChangeBtn(hero, skill));
}

// ---- The sub-popup ----

void HeroPopup::clickchangeSkill(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nTutorialStep == 3 || gd->m_nTutorialStep == 5 || m_bClosed) return;
    // Stops roulette, blink or reply ticks still scheduled from an earlier change, so they cannot
    // act on the slots of the sub-popup built below.
    unscheduleAllSelectors();
    heroui::clickSound();
    destroySkillPopup(nullptr);
    BlockLayer* block = BlockLayer::create();
    if (!block) return;
    block->setAnchorPoint(Point(0, 0));
    addChild(block, 10);
    // Stored before the contents are built, so that even when the background picture is missing
    // and the method returns early, destroySkillPopup can still remove the block layer.
    m_pSkillPopup = block;

    Sprite* bg = Sprite::create(sc("warrior_bg_skill.png"));
    if (!bg) return;
    bg->setPosition(Point(0, 0));
    block->addChild(bg);
    const Size size = bg->getContentSize();

    // The explanation panel is itself a menu item: tapping it closes it again. It stays hidden
    // until clickSpell fills it, and lies at z 5, above the slot buttons at z 3.
    m_pSkillExplain = MenuItemImage::create("Images/lobby_ui/hero/warrior_pop01.png",
                                            "Images/lobby_ui/hero/warrior_pop01.png", this,
                                            menu_selector(HeroPopup::destorySkillExplain));
    if (m_pSkillExplain) {
        Menu* menu = Menu::createWithItem(m_pSkillExplain);
        menu->setPosition(Point(size.width / 2.f, size.height / 2.f));
        m_pSkillExplain->setVisible(false);
        bg->addChild(menu, 5);
    }
    const Point titleAt(size.width / 2.f, size.height * 0.85f);
    if (Sprite* title = Sprite::create(sc("warrior_txt_skill.png"))) {
        title->setPosition(titleAt);
        bg->addChild(title, 5);
    }
    LabelTTF* titleText = LabelTTF::create(Common::GetStr(97), Common::GetStr(1000), 30, Size(400, 40),
                                           kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    titleText->setColor(Color3B(254, 230, 214));
    titleText->setPosition(titleAt);
    bg->addChild(titleText, 5);

    const stInvenCharacterInfo* hero = getHero();
    // Lists the group of the slot that setSkillInfo registered. Without a group the sub-popup
    // opens with no slots, and m_pSlotItem keeps the nulls set by destroySkillPopup.
    if (const TB_SKILLGROUP* group = groupOf(hero, gd->getSkillSlot())) {
        const float xs[3] = {150, 285, 420};
        std::vector<MenuItem*> items;
        // Each slot is a stack at one position: the frame with the icon at z 1, the outer frame at
        // z 2 and a transparent button at z 3.
        for (int k = 0; k < 3; ++k) {
            const int skill = group->nSkillA[k];
            const TB_SKILL* row = heroui::skillRow(skill);
            const Point at(xs[k], 365);
            Sprite* frame2 = Sprite::create(sc("warrior_frame2.png"));
            if (frame2) {
                frame2->setPosition(at);
                bg->addChild(frame2, 1);
                const std::string path = heroui::skillIconPath(row);
                if (Sprite* icon = path.empty() ? nullptr : Sprite::create(path)) {
                    const Size fs = frame2->getContentSize();
                    const Size is = icon->getContentSize();
                    icon->setAnchorPoint(Point(0, 0));
                    // Stretches the icon to fill the frame, each axis on its own: a 100 wide frame
                    // and an 80 wide icon give a scale of 1.25. The test keeps an icon of zero
                    // size from causing a division by zero.
                    if (is.width > 0 && is.height > 0) {
                        icon->setScaleX(fs.width / is.width);
                        icon->setScaleY(fs.height / is.height);
                    }
                    frame2->addChild(icon);
                }
            }
            if (Sprite* frame1 = Sprite::create(sc("warrior_frame1.png"))) {
                frame1->setPosition(at);
                bg->addChild(frame1, 2);
            }
            MenuItemImage* item = MenuItemImage::create(sc("warrior_frame3.png"), sc("warrior_frame3.png"),
                                                        this, menu_selector(HeroPopup::clickSpell));
            if (!item) continue;
            // Fully transparent, yet still visible to the menu, so it takes presses. changeSkill
            // later makes the same picture opaque and uses it as the roulette's highlight.
            item->setOpacity(0);
            // The tag carries the skill id. clickSpell reads it to explain the skill, and
            // updateSkillChange compares it with the new skill to know where to stop.
            if (row) item->setTag(skill);
            item->setPosition(at);
            // Stored by position k, so a slot whose button could not be made leaves a null at its
            // own place instead of shifting the later ones. Users of the array test each entry.
            m_pSlotItem[k] = item;
            items.push_back(item);
        }
        Menu* slots = Menu::createWithArray(items);
        slots->setPosition(Point(0, 0));
        bg->addChild(slots, 3);
    }

    LabelTTF* question =
        LabelTTF::create(Common::GetStr(5031), Common::GetStr(1000), 32, Size(size.width, 80),
                         kTextAlignmentCenter, kVerticalTextAlignmentCenter);
    question->setPosition(Point(size.width / 2.f, 220));
    bg->addChild(question, 4);

    // Makes one captioned button. Both buttons are kept in members because changeSkill disables
    // them while the request runs.
    auto button = [this](int text, SEL_MenuHandler sel) {
        MenuItemImage* item = MenuItemImage::create("Images/popup/button_ok_001.png",
                                                    "Images/popup/button_ok_001.png", this, sel);
        if (!item) return item;
        LabelTTF* l = LabelTTF::create(Common::GetStr(text), Common::GetStr(1000), 38, Size(400, 48),
                                       kTextAlignmentCenter, kVerticalTextAlignmentCenter);
        const Size s = item->getContentSize();
        l->setPosition(Point(s.width / 2.f, s.height / 2.f + 5.f));
        item->addChild(l, 5);
        return item;
    };
    m_pSkillOk = button(1, menu_selector(HeroPopup::changeSkill));
    m_pSkillCancel = button(2, menu_selector(HeroPopup::destroySkillPopup));
    Menu* buttons = Menu::create(m_pSkillOk, m_pSkillCancel);
    buttons->alignItemsHorizontallyWithPadding(20);
    buttons->setPosition(Point(size.width / 2.f, 70));
    bg->addChild(buttons, 4);
}

// The pressed slot's tag is the skill id. For an id without a table row fillSkillExplain returns
// false before touching the panel, so the panel stays as it was.
void HeroPopup::clickSpell(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || !m_pSkillExplain) return;
    heroui::fillSkillExplain(m_pSkillExplain, item->getTag());
}

void HeroPopup::destorySkillExplain(Ref*) {
    if (m_pSkillExplain && m_pSkillExplain->isVisible()) m_pSkillExplain->setVisible(false);
}

// Sends the change for the registered slot. From here the sub-popup is locked: both buttons and
// the slots are disabled, and it closes through waitSkillChange, the refusal's handler or the end
// of the blink.
void HeroPopup::changeSkill(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stInvenCharacterInfo* hero = getHero();
    if (!hero || !m_pSkillPopup) return;
    // Tested before anything is disabled, so after the refusal message the sub-popup can still be
    // used or cancelled.
    if (gd->m_nGem < kSkillChangePrice) return refuse(5032);
    if (m_pSkillOk) m_pSkillOk->setEnabled(false);
    if (m_pSkillCancel) m_pSkillCancel->setEnabled(false);
    // Turns the slot buttons into highlights: opaque but hidden, so that the roulette can show one
    // at a time by visibility alone. Disabled, they no longer open the explanation.
    for (MenuItem* item : m_pSlotItem)
        if (item) {
            item->setVisible(false);
            item->setOpacity(255);
            item->setEnabled(false);
        }
    if (m_pSkillExplain) m_pSkillExplain->setVisible(false);
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("Skill_SkillChange_Zerul_5");
    // The request's result goes straight into the wait, which waitSkillChange polls on each frame,
    // since no interval is given to schedule.
    m_skillWait.start("skillchange", http->CSSkillChange(hero->nSequenceID, gd->getSkillSlot()));
    schedule(schedule_selector(HeroPopup::waitSkillChange));
}

void HeroPopup::waitSkillChange(float) {
    // While the reply is pending nothing changes. Any other end stops the polling first; kIdle
    // means there was nothing to wait for, so the sub-popup is left alone in that case.
    const net::WaitEnd end = m_skillWait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    unschedule(schedule_selector(HeroPopup::waitSkillChange));
    // An accepted change plays its roulette (the reply's handler starts it); a refusal's handler
    // has removed the sub-popup already, a drop runs no handler at all.
    if (end != net::WaitEnd::kIdle && !net::accepted(end)) destroySkillPopup(nullptr);
    m_skillWait.reset();
}

// The slot items, both buttons and the explanation panel are descendants of the sub-popup and are
// not retained here, so their pointers must be cleared together with it. Calling this with no
// sub-popup open is harmless, and clickchangeSkill relies on that.
void HeroPopup::destroySkillPopup(Ref*) {
    if (m_pSkillPopup) m_pSkillPopup->removeFromParentAndCleanup(true);
    m_pSkillPopup = nullptr;
    std::fill(std::begin(m_pSlotItem), std::end(m_pSlotItem), nullptr);
    m_pSkillOk = m_pSkillCancel = m_pSkillExplain = nullptr;
}

void HeroPopup::changeSkillPopupEffect() {
    if (m_bClosed) return;
    // The roulette and the blink share this timer, so each phase has to start it from zero.
    m_fSkillTimer = 0.f;
    m_nChosenSlot = 0;
    schedule(schedule_selector(HeroPopup::updateSkillChange), kRouletteTick);
}

void HeroPopup::updateSkillChange(float dt) {
    m_fSkillTimer += dt;
    // The highlighted slot is read back from the items' visibility instead of being kept in a
    // member; 0 means none is shown yet, as on the first tick.
    int visible = 0;
    for (int k = 0; k < 3; ++k)
        if (m_pSlotItem[k] && m_pSlotItem[k]->isVisible()) {
            visible = k + 1;
            break;
        }
    // Steps 1, 2, 3 and back to 1: from none or 3 it goes to 1, from 1 to 2, from 2 to 3. Slots
    // are counted from 1 here, while m_pSlotItem counts from 0.
    const int next = visible == 0 || visible == 3 ? 1 : visible + 1;
    for (int k = 0; k < 3; ++k)
        if (m_pSlotItem[k]) m_pSlotItem[k]->setVisible(k + 1 == next);
    if (m_fSkillTimer <= kRouletteTime) return;

    // The skill to land on: the returned record's skill of the changed slot.
    GameDataMgr* gd = GameDataMgr::getInstance();
    // m_nChangedSkillID serves for slot 0, and for slot 1 when there is no changed record;
    // otherwise slot 1 takes spell2 of that record.
    int wanted = gd->m_nChangedSkillID;
    if (gd->getSkillSlot() == 1 && gd->m_pChangedHero) wanted = gd->m_pChangedHero->spell2;
    bool listed = false;
    for (MenuItem* item : m_pSlotItem)
        if (item && item->getTag() == wanted) listed = true;
    // Once the time is up the highlight goes on turning until it reaches the wanted skill. If time
    // runs out on slot 3 and the skill is in slot 2, two more ticks (1, then 2) end it.
    MenuItem* shown = m_pSlotItem[next - 1];
    // A skill in none of the slots stops the roulette at once rather than turning forever.
    if (listed && !(shown && shown->getTag() == wanted)) return;
    // 0 means no slot was chosen: the blink phase then only lets its time pass before the refresh.
    m_nChosenSlot = listed ? next : 0;
    m_fSkillTimer = 0.f;
    unschedule(schedule_selector(HeroPopup::updateSkillChange));
    schedule(schedule_selector(HeroPopup::updateSkillBlinkEffect), kBlinkTick);
}

void HeroPopup::updateSkillBlinkEffect(float dt) {
    m_fSkillTimer += dt;
    MenuItem* chosen = m_nChosenSlot >= 1 && m_nChosenSlot <= 3 ? m_pSlotItem[m_nChosenSlot - 1] : nullptr;
    // Starting visible, the slot flips on each tick. An even number of ticks ends visible anyway,
    // and the explicit show below covers an odd count when frames run long.
    if (chosen) chosen->setVisible(!chosen->isVisible());
    if (m_fSkillTimer <= kBlinkTime) return;
    if (chosen) chosen->setVisible(true);
    unschedule(schedule_selector(HeroPopup::updateSkillBlinkEffect));
    // The chosen item is a descendant of the sub-popup, so the local pointer must not be used
    // after this call.
    destroySkillPopup(nullptr);
    GameDataMgr* gd = GameDataMgr::getInstance();
    changeSkillInfo(gd->getSkillSlot(), gd->m_pChangedHero);
}

void HeroPopup::changeSkillInfo(int slot, stInvenCharacterInfo* hero) {
    if (!m_pBackground) return;
    // Takes the old hero card away at once; ChangeSpellIcon calls initherocard when the delay
    // below is over.
    m_pBackground->removeChildByTag(kCardTag, true);
    // The inventory record already carries the change; a popup's own copy takes the new record.
    if (m_pOwnedHero && hero && hero->nSequenceID == m_nHeroSeq) *m_pOwnedHero = *hero;
    const char* plist = "Images/fx/ui_fx/cardfx_skillchange.plist";
    // 32 frames at 0.0825 s last 2.64 s, so the refresh after 1 s happens while both effects are
    // still playing. The second effect moves with the slot: x 38 for slot 0, 90 for slot 1.
    heroui::playOnce(m_pBackground, Point(40, 240), 2.4f, 3, plist, "skillChange_", 32, 0.0825f, 0.f,
                     Point(0, 0));
    heroui::playOnce(m_pBackground, Point(slot == 0 ? 38.f : 90.f, 365), 2.f, 3, plist, "skillChange_", 32,
                     0.0825f, 0.f, Point(0, 0));
    // The slot number travels inside the pointer argument and is cast back in ChangeSpellIcon; it
    // is not an address and must not be dereferenced.
    runAction(Sequence::create(DelayTime::create(1.f), CallFunc::create([this, slot] {
                                   ChangeSpellIcon(this,
                                                   reinterpret_cast<void*>(static_cast<intptr_t>(slot)));
                               })));
}

void HeroPopup::ChangeSpellIcon(Node*, void* data) {
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(data));
    // Looked up afresh, because a second has passed since the effect began and the record may have
    // gone from the inventory. setSkillInfo then shows the new skill and registers the popup and
    // slot again.
    const stInvenCharacterInfo* hero = getHero();
    if (!hero) return;
    setSkillInfo(slot == 0 ? hero->spell1 : hero->spell2);
    initherocard();
}
