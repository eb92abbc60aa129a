/*
 * Builds the detail popup of one creature in the collection: card, name, stats, skills and
 * description. create_Popup copies the hero record and has initSprite lay out the background,
 * attach the popup to the parent and call the init methods, which all add to that background.
 * While the popup is open m_bCollectTouch is false; closing or destroying it sets it back to true.
 * Skill buttons fill one shared panel, which the end of a touch hides again.
 */
#include "heroes/UICollectionPopup.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/EquipKit.h"
#include "heroes/HeroPopup.h"
#include "heroes/HeroUiKit.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteBigHeroCard.h"

using namespace engine;

namespace {

// Reads at most N characters, so a field filled to its last byte without a terminator is still
// read within its bounds.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

LabelTTF* label(const std::string& text, float size, const Size& box, TextAlignment align,
                const Color3B& colour, VerticalTextAlignment vAlign = kVerticalTextAlignmentCenter) {
    LabelTTF* l = LabelTTF::create(text, Common::GetStr(1000), size, box, align, vAlign);
    if (l) l->setColor(colour);
    return l;
}

// The index is 3 * group + skill: the third skill of the second group is entry 5, at x 596.
constexpr float kSkillX[6] = {98.f, 197.f, 299.f, 398.f, 497.f, 596.f};

}  // namespace

// The same pictures and texts as the hero popup's.
const char* const UICollectionPopup::strCol_AttackSPD[5] = {
    HeroPopup::strAttackSPD[0], HeroPopup::strAttackSPD[1], HeroPopup::strAttackSPD[2],
    HeroPopup::strAttackSPD[3], HeroPopup::strAttackSPD[4],
};
// The index is the creature row's nClass, 0 to 10, here and in nCol_TxtLClass; initstat checks the
// range before using either.
const char* const UICollectionPopup::strCol_ImgLClassIcon[11] = {
    HeroPopup::strImgLClassIcon[0], HeroPopup::strImgLClassIcon[1],  HeroPopup::strImgLClassIcon[2],
    HeroPopup::strImgLClassIcon[3], HeroPopup::strImgLClassIcon[4],  HeroPopup::strImgLClassIcon[5],
    HeroPopup::strImgLClassIcon[6], HeroPopup::strImgLClassIcon[7],  HeroPopup::strImgLClassIcon[8],
    HeroPopup::strImgLClassIcon[9], HeroPopup::strImgLClassIcon[10],
};
const int UICollectionPopup::nCol_TxtLClass[11] = {
    HeroPopup::nTxtLClass[0], HeroPopup::nTxtLClass[1], HeroPopup::nTxtLClass[2],  HeroPopup::nTxtLClass[3],
    HeroPopup::nTxtLClass[4], HeroPopup::nTxtLClass[5], HeroPopup::nTxtLClass[6],  HeroPopup::nTxtLClass[7],
    HeroPopup::nTxtLClass[8], HeroPopup::nTxtLClass[9], HeroPopup::nTxtLClass[10],
};

// Returns null unless there is a parent, a record and a creature row for it. That row check
// matters later: initName, initstat and initCreatureInfo use the row without testing it.
UICollectionPopup* UICollectionPopup::create_Popup(Node* parent, stInvenCharacterInfo* info) {
    if (!parent || !info || !heroui::creatureRow(info->nTableID)) return nullptr;
    auto* popup = new UICollectionPopup();
    // The popup works on its own copy, so it does not depend on how long the caller's record
    // lives.
    popup->m_pHero = std::make_unique<stInvenCharacterInfo>(*info);
    if (!popup->init() || !popup->initSprite(parent)) {
        // Deleting a half-built popup lets the cards take taps again.
        if (popup->getParent()) popup->removeFromParentAndCleanup(true);
        delete popup;
        return nullptr;
    }
    // From here the parent's reference keeps the popup alive; the creation reference is given up
    // to the pool.
    popup->autorelease();
    return popup;
}

// Also covers a popup that is removed without destroyHeroPopup, for instance together with its
// parent. The children are removed in the body, before the members are destroyed, so the card made
// from m_pHero is let go while the record still exists.
UICollectionPopup::~UICollectionPopup() {
    GameDataMgr::getInstance()->m_bCollectTouch = true;
    removeAllChildrenWithCleanup(true);
}

bool UICollectionPopup::initSprite(Node* parent) {
    const TB_CREATURE* row = heroui::creatureRow(m_pHero->nTableID);
    if (!row) return false;
    m_pBackground = Sprite::create("Images/lobby_ui/collection/collac_bg01.png");
    if (!m_pBackground) return false;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(m_pBackground);
    // Must come before initName, which places the title by the popup's content size.
    setContentSize(m_pBackground->getContentSize());
    const int captions[7] = {45, 46, 92, 93, 94, 95, 96};
    for (int i = 0; i < 7; ++i)
        if (LabelTTF* l = label(Common::GetStr(captions[i]), 25.f, Size(400.f, 35.f), kTextAlignmentLeft,
                                Color3B(255, 254, 177))) {
            l->setAnchorPoint(Point(0.f, 0.f));
            // The captions go down in steps of 42, from 697 to 445. The values in initstat use the
            // same spacing, so a change here has to be made there too.
            l->setPosition(Point(360.f, 697.f - 42.f * static_cast<float>(i)));
            m_pBackground->addChild(l);
        }
    if (LabelTTF* l =
            label(Common::GetStr(97), 28.f, Size(400.f, 38.f), kTextAlignmentCenter, Color3B::WHITE)) {
        l->setPosition(Point(350.f, 332.f));
        m_pBackground->addChild(l);
    }
    const Size visible = Director::getInstance()->getVisibleSize();
    setPosition(Point(visible.width / 2.f, visible.height / 2.f + 33.f));
    setTouchEnabled(true);
    m_pParent = parent;
    // The order value puts the popup above the parent's other children. Both failure returns come
    // before this line, so a popup that failed here was never attached.
    parent->addChild(this, INT_MAX - 1, kTag);
    for (const char* picture :
         {"Images/lobby_ui/common/common_btn_close_01.png", "Images/lobby_ui/common/closebtn.png"})
        equipkit::imageButton(m_pBackground, picture, picture, Point(605.f, 762.f), Point(0.f, 0.f), 2, this,
                              menu_selector(UICollectionPopup::clickCloseBtn));
    initherocard();
    initName();
    initstat();
    initskillInfo(row->nSkillGroup[0], row->nSkillGroup[1]);
    initCreatureInfo();
    // Set last, when the popup is complete.
    GameDataMgr::getInstance()->m_bCollectTouch = false;
    return true;
}

void UICollectionPopup::initherocard() {
    if (SpriteBigHeroCard* card =
            SpriteBigHeroCard::createHerocard(m_pHero.get(), eBIGHEROCARD_TYPE_ANIMATION, false)) {
        card->setAnchorPoint(Point(0.f, 0.5f));
        card->setPosition(Point(65.f, 480.f));
        m_pBackground->addChild(card, 2);
    }
}

// The text table has priority, and the creature row's own fields are used only when it has no
// entry. The subtitle comes before the name.
void UICollectionPopup::initName() {
    const TB_CREATURE* row = heroui::creatureRow(m_pHero->nTableID);
    std::string first, second;
    if (const TB_CREATURE_TEXT* t = Common::CreatureText(row->nID)) {
        first = fieldText(t->szSubTitle);
        second = fieldText(t->szName);
    } else {
        first = fieldText(row->szSubTitle);
        second = fieldText(row->szName);
    }
    const Size size = getContentSize();
    if (LabelTTF* name = label(formatText("%s %s", first, second), 38.f, size, kTextAlignmentCenter,
                               Color3B(126, 63, 13))) {
        // The label box is as large as the popup and centres its text, so the position given is
        // the middle of the text: 60 below the top edge.
        name->setPosition(Point(size.width / 2.f, size.height - 60.f));
        m_pBackground->addChild(name, 2);
    }
}

void UICollectionPopup::initstat() {
    const TB_CREATURE* row = heroui::creatureRow(m_pHero->nTableID);
    Layer* stats = Layer::create();
    // The values are relative to this layer at y 400: the first one at 300 lands at 700 on the
    // background, next to the caption at 697, and the last at 48 lands at 448, next to 445.
    stats->setPosition(Point(320.f, 400.f));
    m_pBackground->addChild(stats, 2);
    auto value = [&](const std::string& text, float y, float size) {
        if (LabelTTF* l = label(text, size, Size(200.f, 40.f), kTextAlignmentRight, Color3B(255, 227, 74))) {
            // Anchoring at the right edge makes numbers of different lengths end in the same
            // column.
            l->setAnchorPoint(Point(1.f, 0.f));
            l->setPosition(Point(310.f, y));
            stats->addChild(l);
        }
    };
    value(std::to_string(m_pHero->getATT()), 300.f, 30.f);
    value(std::to_string(m_pHero->getDEF()), 258.f, 30.f);
    // Speed and range are shown rounded to whole numbers, so 2.6 reads as 3.
    value(formatText("%.0f", static_cast<double>(row->fMoveSpeed)), 216.f, 30.f);
    value(formatText("%.0f", static_cast<double>(row->fAttackRange)), 174.f, 30.f);
    value(std::to_string(m_pHero->getHP()), 90.f, 30.f);
    const int speed = Common::getAttackSpdGrade(row->fAttackSpeed);
    // The grade is an index into five pictures; outside 0 to 4 the line stays without one.
    if (speed >= 0 && speed <= 4)
        if (Sprite* s = Sprite::create(Common::GetPath(strCol_AttackSPD[speed]))) {
            s->setAnchorPoint(Point(0.5f, 0.f));
            s->setPosition(Point(280.f, 127.f));
            stats->addChild(s, 2);
        }
    // A class outside the tables shows neither name nor icon.
    if (row->nClass < 0 || row->nClass > 10) return;
    // A text id of 0 or an empty icon path leaves out just that part.
    if (nCol_TxtLClass[row->nClass] != 0) value(Common::GetStr(nCol_TxtLClass[row->nClass]), 48.f, 25.f);
    if (*strCol_ImgLClassIcon[row->nClass])
        if (Sprite* icon = Sprite::create(Common::GetPath(strCol_ImgLClassIcon[row->nClass]))) {
            icon->setScale(0.75f);
            icon->setPosition(Point(154.f, 61.f));
            stats->addChild(icon);
        }
}

void UICollectionPopup::initskillInfo(int groupA, int groupB) {
    m_pSkillPanel = Sprite::create("Images/lobby_ui/hero/warrior_pop01.png");
    if (m_pSkillPanel) {
        m_pSkillPanel->setPosition(Point(340.f, 120.f));
        // Hidden until a skill is tapped. Its order 4 puts it above the skill buttons at 3 and the
        // description at 2.
        m_pSkillPanel->setVisible(false);
        m_pBackground->addChild(m_pSkillPanel, 4);
    }
    const auto& groups = TableMgr::getInstance()->m_mapSkillGroup;
    const int groupIds[2] = {groupA, groupB};
    std::vector<MenuItem*> buttons;
    for (int g = 0; g < 2; ++g) {
        const TB_SKILLGROUP* group = findInIntMap(groups, groupIds[g]);
        // A missing group leaves its three places blank. The other group does not move up, since
        // each x comes from the group and skill numbers.
        if (!group) continue;
        for (int k = 0; k < 3; ++k) {
            const int skill = group->nSkillA[k];
            const std::string path = heroui::skillIconPath(heroui::skillRow(skill));
            // Two sprites are made from one picture because the button holds its normal and
            // pressed images as separate nodes.
            Sprite* normal = path.empty() ? nullptr : Sprite::create(path);
            Sprite* pressed = path.empty() ? nullptr : Sprite::create(path);
            if (!normal || !pressed) continue;
            MenuItemSprite* item =
                MenuItemSprite::create(normal, pressed, this, menu_selector(UICollectionPopup::clickSpell));
            // The tag carries the skill id to clickSpell.
            item->setTag(skill);
            item->setScale(1.6f);
            item->setAnchorPoint(Point(0.5f, 0.5f));
            item->setPosition(Point(kSkillX[3 * g + k], 264.f));
            if (Sprite* badge = Sprite::create("Images/lobby_ui/collection/collac_skill.png")) {
                badge->setPosition(Point(20.f, 20.f));
                badge->setScale(0.65f);
                item->addChild(badge, 2);
            }
            buttons.push_back(item);
        }
    }
    Menu* menu = Menu::createWithArray(buttons);
    menu->setPosition(Point(0.f, 0.f));
    m_pBackground->addChild(menu, 3);
}

void UICollectionPopup::initCreatureInfo() {
    const TB_CREATURE* row = heroui::creatureRow(m_pHero->nTableID);
    const TB_CREATURE_TEXT* t = Common::CreatureText(row->nID);
    const std::string text = t ? fieldText(t->szDesc) : fieldText(row->szDesc);
    if (LabelTTF* desc = label(text, 28.f, Size(560.f, 170.f), kTextAlignmentLeft, Color3B(91, 39, 39),
                               kVerticalTextAlignmentTop)) {
        desc->setAnchorPoint(Point(0.f, 1.f));
        // The anchor is the top left corner, so the text starts at y 205 and its box of 170 ends
        // at 35.
        desc->setPosition(Point(55.f, 205.f));
        m_pBackground->addChild(desc, 2);
    }
}

void UICollectionPopup::clickSpell(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (item) heroui::fillSkillExplain(m_pSkillPanel, item->getTag());
}

void UICollectionPopup::ccTouchesEnded(const TouchSet& touches, Event* event) {
    Layer::ccTouchesEnded(touches, event);
    // The panel pointer is null after closing, so a touch that ends later finds nothing to hide.
    if (m_pSkillPanel && m_pSkillPanel->isVisible()) m_pSkillPanel->setVisible(false);
}

void UICollectionPopup::clickCloseBtn(Ref* sender) { destroyHeroPopup(sender); }

// Closes the popup once: a second call only sets the touch flag again and stops at m_bClosed. The
// retain is matched by the autorelease at the end, so the reference count is balanced.
void UICollectionPopup::destroyHeroPopup(Ref*) {
    GameDataMgr::getInstance()->m_bCollectTouch = true;
    if (m_bClosed) return;
    m_bClosed = true;
    // The caller may be one of the popup's own buttons: keep it alive to the end of the frame.
    retain();
    setTouchEnabled(false);
    removeAllChildrenWithCleanup(true);
    // Both nodes went with the children above, so the pointers must not be used any more.
    m_pBackground = nullptr;
    m_pSkillPanel = nullptr;
    removeFromParentAndCleanup(true);
    autorelease();
}
