#include "heroes/HeroUiKit.h"

#include <cstring>

#include "core/Common.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace heroui {

namespace {
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
}  // namespace

LobbyLayer* runningLobby() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
}

const TB_SKILL* skillRow(int skill) {
    return skill != 0 ? findInIntMap(TableMgr::getInstance()->m_mapSkill, skill) : nullptr;
}

const TB_CREATURE* creatureRow(int tableId) {
    return findInIntMap(TableMgr::getInstance()->m_mapCreature, tableId);
}

std::string skillIconPath(const TB_SKILL* row) {
    if (!row) return {};
    std::string path = fieldText(row->szIcon);
    return FileUtils::isSafeRelativePath(path) ? path : std::string();
}

std::string skillName(int skill, const TB_SKILL* row) {
    if (const TB_SKILL_TEXT* t = Common::SkillText(skill)) return fieldText(t->szName);
    return row ? fieldText(row->szName) : std::string();
}

std::string skillDesc(int skill, const TB_SKILL* row) {
    if (const TB_SKILL_TEXT* t = Common::SkillText(skill)) return fieldText(t->szDesc);
    return row ? fieldText(row->szDesc) : std::string();
}

void refusal(Node* parent, const std::string& text) {
    CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", text, "", nullptr);
}

void confirmation(Node* parent, const std::string& text, Ref* target, SEL_MenuHandler ok) {
    CustomPopup::Create_Popup(parent, ok, nullptr, nullptr, 2, "", text, "", target);
}

Node* skillSlot(int skill, const Point& maskAt, Ref* target, SEL_MenuHandler selector) {
    const TB_SKILL* row = skillRow(skill);
    if (!row) {
        Sprite* empty = Sprite::create("Images/lobby_ui/hero/skill_slot_01.png");
        if (empty) empty->setAnchorPoint(Point(0, 0));
        return empty;
    }
    Sprite* frame = Sprite::create("Images/lobby_ui/hero/skill_slot.png");
    if (!frame) return nullptr;
    frame->setAnchorPoint(Point(0, 0));
    Sprite* mask = Sprite::create("Images/lobby_ui/hero/mask01.png");
    ClippingLayer* clip = mask ? ClippingLayer::create(mask) : nullptr;
    if (!clip) return frame;
    clip->setPosition(maskAt);
    frame->addChild(clip);
    const std::string path = skillIconPath(row);
    Sprite* icon = path.empty() ? nullptr : Sprite::create(path);
    if (!icon) return frame;
    const Size ms = mask->getContentSize();
    const Point centre(ms.width / 2.f, ms.height / 2.f);
    if (target && selector) {
        MenuItemSprite* item = MenuItemSprite::create(icon, nullptr, target, selector);
        item->setTag(skill);
        item->setAnchorPoint(Point(0.5f, 0.5f));
        item->setPosition(Point(0, 0));
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(centre);
        clip->addChild(menu);
    } else {
        icon->setPosition(centre);
        clip->addChild(icon);
    }
    return frame;
}

Sprite* finger(float scale) {
    Sprite* f = Sprite::create("Images/finger_click.png");
    if (!f) return nullptr;
    f->setScale(scale);
    f->setAnchorPoint(Point(0, 1));
    if (Animation* a =
            CommonUI::animatebyplist("Images/fx/finger_click/finger_click.plist", "finger_click_", 5)) {
        a->setDelayPerUnit(0.2f);
        f->runAction(RepeatForever::create(Animate::create(a)));
    }
    return f;
}

void playOnce(Node* parent, const Point& at, float scale, int z, const char* plist, const char* prefix,
              int frames, float perFrame, float delay, const Point& anchor) {
    if (!parent) return;
    Animation* a = CommonUI::animatebyplist(plist, prefix, frames);
    if (!a) return;
    a->setDelayPerUnit(perFrame);
    Sprite* fx = Sprite::create();
    fx->setAnchorPoint(anchor);
    fx->setPosition(at);
    fx->setScale(scale);
    parent->addChild(fx, z);
    fx->runAction(Sequence::create(DelayTime::create(delay), Animate::create(a),
                                   CallFuncN::create([](Node* n) { CommonUI::removeNode(n); })));
}

}  // namespace heroui
