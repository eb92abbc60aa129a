/*
 * Builds the small pieces that screens share: outlined labels, portraits, item and profile
 * pictures, party rows, counting numbers, a flying orb and paged tables. The builders return nodes
 * for the caller to place, and a missing picture usually costs that piece rather than the whole.
 * Counts and orb flights are action sequences whose callbacks go to the one CommonUI instance, so
 * they need no object of their own. The state they leave outside their nodes is the sprite frame
 * cache and the game state's count of orbs in flight.
 */
#include "ui/widgets/CommonUI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/IBattleLayer.h"
#include "core/ReplyRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/LabelAtlas.h"
#include "engine/Layer.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TableView.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Reads a table text that may fill its array without a terminating zero: the array's size, taken
// from its type, bounds the search.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The step travels inside the pointer value itself, not in memory it points to, so nothing has to
// be freed. Going through intptr_t keeps a negative step negative.
int stepOf(void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }

// Builds the count's action on `label`: a wait, `ticks` steps, then the callback.
void runCount(Node* label, float delay, int from, int to, FiniteTimeAction* callback, SEL_CallFuncND tick) {
    // From 0 to 60 the step is 3 and the interval 0.04 s, which makes 20 ticks, 0.8 s after the
    // wait. The step functions take the distance without its sign.
    const int diff = to - from;
    const int n = std::abs(diff);
    const float interval = CommonUI::getCountAniInterval(n);
    int step = CommonUI::getCountAniLoopValue(n);
    if (diff < 0) step = -step;
    // Both values have the same sign, so the result is never negative, and the step is at least 1
    // in size, so the division is defined. Rounding down keeps the count from running past its
    // target.
    const int ticks = diff / step;
    std::vector<FiniteTimeAction*> parts{DelayTime::create(delay)};
    // With equal numbers there are no ticks: the wait and the callback still run.
    if (ticks > 0) {
        FiniteTimeAction* one =
            Sequence::create(CallFuncND::create(CommonUI::getInstance(), tick, CommonUI::stepData(step)),
                             DelayTime::create(interval));
        parts.push_back(Repeat::create(one, static_cast<unsigned>(ticks)));
    }
    if (callback) parts.push_back(callback);
    label->runAction(Sequence::create(parts));
}

// The clipping area of a slot picture: the back picture's size, centred on the frame.
ClippingNode* slotClip(Sprite* frame, const Size& backSize) {
    DrawNode* stencil = DrawNode::create();
    ClippingNode* clip = stencil ? ClippingNode::create(stencil) : nullptr;
    // One check covers both failures, as no clip is made without a stencil.
    if (!clip) return nullptr;
    // The rectangle gives the clip its shape; it is not a visible part of the picture.
    stencil->drawSolidRect(Point(0.f, 0.f), Point(backSize.width, backSize.height),
                           Color4F{1.f, 1.f, 1.f, 1.f});
    clip->setContentSize(backSize);
    clip->setAnchorPoint(Point(0.5f, 0.5f));
    const Size fs = frame->getContentSize();
    clip->setPosition(Point(fs.width / 2.f, fs.height / 2.f));
    frame->addChild(clip, 2);
    return clip;
}

// Frame, back picture and clipping area of a slot; `clip` and `backSize` stay empty without a back.
Sprite* slotBase(const char* frameImage, const char* backImage, ClippingNode** clip, Size* backSize) {
    *clip = nullptr;
    Sprite* frame = frameImage ? Sprite::create(frameImage) : nullptr;
    if (!frame) return nullptr;
    // A starting position for callers that do not set their own; the parts below are placed
    // relative to the frame and move with it.
    frame->setPosition(Point(410.f, 400.f));
    Sprite* back = backImage ? Sprite::create(backImage) : nullptr;
    // The callers see the null clip and return the bare frame.
    if (!back) return frame;
    const Size fs = frame->getContentSize();
    back->setPosition(Point(fs.width / 2.f, fs.height / 2.f));
    // A negative z draws the back picture behind the frame it belongs to.
    frame->addChild(back, -1);
    *backSize = back->getContentSize();
    *clip = slotClip(frame, *backSize);
    return frame;
}

constexpr int kPartyPlaces = 5;
constexpr const char* kPartyTapImage = "Images/lobby_ui/common/scard/scard_b.png";

// Card kind, grade and stats of a hero from its creature row and its three equipment slots; a
// hero without a creature row is left as it is.
void fillHeroFromTables(stInvenCharacterInfo& hero) {
    // Works out the stats afresh from the tables on each call, so calling it twice does not add
    // the equipment twice. The basic stats are creature, level and enchant; the totals add the
    // weapon to attack, the armour to defence and the accessory to one stat.
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, hero.nTableID);
    if (!row) return;
    hero.nCardKind = row->nCardKind;
    hero.nGrade = row->nGrade;
    const stEquipSlotInfo& weapon = hero.equip.slot[0];
    const stEquipSlotInfo& armour = hero.equip.slot[1];
    const stEquipSlotInfo& accessory = hero.equip.slot[2];
    const int basicAtt = Common::caculate_Attack(row, hero.nLevel, true, hero.nEnchant);
    const int basicDef = Common::caculate_defnece(row, hero.nLevel, true, hero.nEnchant);
    const int basicHp = Common::caculate_HP(row, hero.nLevel, true, hero.nEnchant);
    int att = basicAtt + Common::getItemAbility(weapon.nTableID, weapon.nEnchant, eEQUIPTYPE_PART_NONE);
    int def = basicDef + Common::getItemAbility(armour.nTableID, armour.nEnchant, eEQUIPTYPE_PART_NONE);
    int hp = basicHp;
    if (const TB_EQUIP* item = findInIntMap(tables->m_mapEquip, accessory.nTableID)) {
        // The accessory raises one stat, tried in this order: one with both an attack and a
        // defence value counts for attack, and one with neither counts for health. An accessory
        // not in the table adds nothing.
        if (item->nATT != 0)
            att += Common::getItemAbility(accessory.nTableID, accessory.nEnchant, eEQUIPTYPE_PART_ATT);
        else if (item->nDEF != 0)
            def += Common::getItemAbility(accessory.nTableID, accessory.nEnchant, eEQUIPTYPE_PART_DEF);
        else
            hp += Common::getItemAbility(accessory.nTableID, accessory.nEnchant, eEQUIPTYPE_PART_HP);
    }
    // The basic stats too, so a fresh record of another player's hero reads back sensibly.
    hero.setBasicATT(basicAtt);
    hero.setBasicDEF(basicDef);
    hero.setBasicHP(basicHp);
    hero.setATT(att);
    hero.setDEF(def);
    hero.setHP(hp);
}

// One skill slot anchored at (0, 0) at `at`: the empty slot for an unknown skill, else the frame
// with the skill's icon clipped to the mask.
void addSkillSlot(Node* layer, int skillId, const Point& at) {
    // Id 0 means no skill and is not looked up; an id without a row ends in the same empty slot.
    const TB_SKILL* skill =
        skillId != 0 ? findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId) : nullptr;
    if (!skill) {
        if (Sprite* empty = Sprite::create("Images/lobby_ui/hero/skill_slot_01.png")) {
            empty->setAnchorPoint(Point(0.f, 0.f));
            empty->setPosition(at);
            layer->addChild(empty);
        }
        return;
    }
    Sprite* frame = Sprite::create("Images/lobby_ui/hero/skill_slot.png");
    if (!frame) return;
    frame->setAnchorPoint(Point(0.f, 0.f));
    frame->setPosition(at);
    layer->addChild(frame, -1);
    Sprite* mask = Sprite::create("Images/lobby_ui/hero/mask01.png");
    // A null mask gives a null clip, so past the check below the mask can be used without one of
    // its own.
    ClippingLayer* clip = ClippingLayer::create(mask);
    if (!clip) return;
    clip->setPosition(Point(4.f, 4.f));
    frame->addChild(clip);
    // The icon path is a table text: a patched table must not reach outside the assets.
    const std::string iconPath = fieldText(skill->szIcon);
    Sprite* icon = FileUtils::isSafeRelativePath(iconPath) ? Sprite::create(iconPath) : nullptr;
    if (!icon) return;
    const Size ms = mask->getContentSize();
    // The middle of the mask as drawn, its scale included: a mask 80 wide at scale 0.5 gives x 20.
    // The icon is added after the mask and so draws over it.
    icon->setPosition(Point(ms.width * mask->getScaleX() / 2.f, ms.height * mask->getScaleY() / 2.f));
    clip->addChild(icon);
}

// Place `place` of a party row: the card, the invisible tap item over it and the skill slots of
// `hero` (read now, not kept).
void addPartyPlace(Node* row, int place, SpriteHeroCard* card, const stInvenCharacterInfo& hero, Ref* target,
                   SEL_MenuHandler selector) {
    // Without a card the whole place stays empty, its skill slots too.
    if (!card) return;
    // Places are 124 apart: 44, 168, 292, 416 and 540 for places 0 to 4. The card stands one point
    // to the left of that.
    const float x = 44.f + 124.f * static_cast<float>(place);
    const Point cardAt(x - 1.f, 190.f);
    card->setPosition(cardAt);
    row->addChild(card);
    if (MenuItemImage* item = MenuItemImage::create(kPartyTapImage, kPartyTapImage, target, selector)) {
        item->setAnchorPoint(Point(0.f, 0.f));
        item->setPosition(Point(0.f, 0.f));
        // Opacity 0 hides the tap picture while the item stays visible to the menu, which passes
        // over items that are set invisible.
        item->setOpacity(0);
        item->setTag(place);
        // The card is not retained here. It and the item's menu are children of the same row, so
        // the pointer holds while the row is left whole. UI_VisitFriend::callbackHeroCard reads it
        // back.
        item->setUserData(card);
        if (Menu* menu = Menu::createWithItem(item)) {
            menu->setPosition(cardAt);
            row->addChild(menu);
        }
    }
    if (Layer* skills = Layer::create()) {
        skills->setPosition(Point(x, 140.f));
        addSkillSlot(skills, hero.spell1, Point(7.f, -3.f));
        addSkillSlot(skills, hero.spell2, Point(57.f, -3.f));
        row->addChild(skills);
    }
}

}  // namespace

CommonUI* CommonUI::getInstance() {
    static CommonUI* instance = nullptr;
    return engine::lifetime::singleRef(instance, [] { return new CommonUI(); });
}

// Draws the label 24 times, each 15 degrees further round a circle of radius `size`, into a
// texture with that margin on each side: a text of 100 by 30 with size 3 needs 106 by 36. The
// label is borrowed for this and gets its position, colour, opacity and visibility back. The
// result is a snapshot, so a later change of the text does not reach it.
RenderTexture* CommonUI::createStroke(LabelTTF* label, float size, const Color3B& colour, uint8_t opacity) {
    if (!label) return nullptr;
    const Size text = label->getContentSize();
    RenderTexture* rt = RenderTexture::create(static_cast<int>(text.width + 2.f * size),
                                              static_cast<int>(text.height + 2.f * size));
    if (!rt) return nullptr;
    const Point oldPos = label->getPosition();
    const Color3B oldColour = label->getColor();
    const uint8_t oldOpacity = label->getOpacity();
    const bool oldVisible = label->isVisible();
    label->setColor(colour);
    label->setOpacity(opacity);
    // A hidden label would draw nothing when visited.
    label->setVisible(true);
    const Point anchor = label->getAnchorPoint();
    // The anchor's place inside the texture, so that the text is centred for any anchor: 100 by 30
    // with anchor (0.5, 0.5) gives (53, 18), with anchor (0, 0) it gives (3, 3).
    const Point centre(size + text.width * anchor.x, size + text.height * anchor.y);
    rt->begin();
    for (int i = 0; i < 360; i += 15) {
        const float a = static_cast<float>(i) * kPi / 180.f;
        label->setPosition(Point(centre.x + std::sin(a) * size, centre.y + std::cos(a) * size));
        label->visit();
    }
    rt->end();
    label->setPosition(oldPos);
    label->setColor(oldColour);
    label->setVisible(oldVisible);
    label->setOpacity(oldOpacity);
    // Leads from the label's anchor to its middle, where the texture belongs. For anchor (0, 0)
    // and 100 by 30 the offset is (-50, -15), so the stroke goes 50 right and 15 up from the
    // label's position.
    const Point anchorOffset(text.width * anchor.x - text.width / 2.f,
                             text.height * anchor.y - text.height / 2.f);
    rt->setPosition(oldPos - anchorOffset);
    return rt;
}

void CommonUI::addStroke(LabelTTF* label, float size, const Color3B& colour) {
    RenderTexture* stroke = createStroke(label, size, colour, 255);
    if (!stroke) return;
    const Size s = label->getContentSize();
    stroke->setAnchorPoint(Point(0.5f, 0.5f));
    // Replaces the position createStroke chose, which was in the label's parent; as a child the
    // stroke needs the label's own coordinates. It follows later moves and anchor changes of the
    // label, but not a new text.
    stroke->setPosition(Point(s.width / 2.f, s.height / 2.f));
    label->addChild(stroke, -1);
}

Sprite* CommonUI::createPortrait(const TB_CREATURE* creature, float scale) {
    if (!creature) return nullptr;
    const TB_ANIMATION* anim = findInIntMap(TableMgr::getInstance()->m_mapAnimation, creature->nAnimation);
    if (!anim) return nullptr;
    // The sheet name is a table text: a patched table must not reach outside the assets.
    const std::string sheet = fieldText(anim->szIdleSheet) + ".plist";
    // The sheet has to be in the cache before the frame is looked up by name. When the path is
    // refused, the lookup still runs and finds the frame if it is already cached.
    if (FileUtils::isSafeRelativePath(sheet)) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    Sprite* portrait = Sprite::createWithSpriteFrameName(fieldText(anim->szPortrait));
    if (!portrait) return nullptr;
    portrait->setAnchorPoint(Point(creature->fPortraitAnchorX, creature->fPortraitAnchorY));
    portrait->setScale(scale);
    return portrait;
}

// The separate text row comes first; the name in the creature row is used when there is none. A
// null creature gives an empty text.
std::string CommonUI::creatureName(const TB_CREATURE* creature) {
    if (!creature) return {};
    if (const TB_CREATURE_TEXT* text = Common::CreatureText(creature->nID)) return fieldText(text->szName);
    return fieldText(creature->szName);
}

void CommonUI::addStars(Node* parent, int grade, int kind, float x0, float dx, float y, int z) {
    if (!parent) return;
    const char* path = kind == 2 ? "Images/lobby_ui/common/lcard/lcard_star_kelvor.png"
                                 : "Images/lobby_ui/common/lcard/lcard_star.png";
    // One star per grade, running from x0: grade 3 with x0 10 and dx 20 gives 10, 30 and 50. A
    // grade of 0 or less adds none. The stars share tag 9, so a lookup by tag finds one of them,
    // not the row.
    for (int i = 0; i < grade; ++i) {
        Sprite* star = Sprite::create(path);
        if (!star) continue;
        star->setPosition(Point(x0 + dx * static_cast<float>(i), y));
        parent->addChild(star, z, 9);
    }
}

LabelTTF* CommonUI::makeLabel(const std::string& text, float fontSize, const Size& box, TextAlignment hAlign,
                              const Color3B& colour) {
    LabelTTF* label =
        LabelTTF::create(text, Common::GetStr(1000), fontSize, box, hAlign, kVerticalTextAlignmentCenter);
    if (!label) return nullptr;
    label->setColor(colour);
    label->setAnchorPoint(Point(0.5f, 0.5f));
    return label;
}

// Takes a distance of 0 or more and returns at least 1, which runCount relies on when it divides.
// The bands limit the number of ticks: 49 gives step 1 and 49 ticks, 149 gives step 3 and 49
// ticks, 600 gives step 29 and 20 ticks. From 1000 on the step grows with the distance and the
// ticks stay below 25; 10000 gives step 419 and 23 ticks.
int CommonUI::getCountAniLoopValue(int n) {
    if (n >= 10000) return n / 25 + 19;
    if (n >= 1000) return n / 25 + 17;
    if (n >= 600) return 29;
    if (n >= 300) return 19;
    if (n >= 150) return 9;
    if (n >= 50) return 3;
    return 1;
}

float CommonUI::getCountAniInterval(int n) {
    if (n >= 1000) return 0.03f;
    if (n >= 30) return 0.04f;
    return 0.05f;
}

void CommonUI::animationNumberCount(LabelTTF* label, float delay, int from, int to,
                                    FiniteTimeAction* callback) {
    if (!label) return;
    // The start value shows during the wait, and it is also what the first tick reads back and
    // adds to.
    label->setString(std::to_string(from));
    runCount(label, delay, from, to, callback, callfuncND_selector(CommonUI::countAni));
}

void CommonUI::atlas_animationNumberCount(LabelAtlas* label, float delay, int from, int to,
                                          FiniteTimeAction* callback) {
    if (!label) return;
    label->setString(std::to_string(from));
    runCount(label, delay, from, to, callback, callfuncND_selector(CommonUI::atlas_countAni));
}

void CommonUI::countAni(Node* node, void* step) {
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (!label) return;
    // The label's text is the running total; no number is kept elsewhere. The text therefore has
    // to stay a plain decimal during the count, and anything else that writes to it shifts the
    // result.
    label->setString(std::to_string(std::atoi(label->getString().c_str()) + stepOf(step)));
}

void CommonUI::atlas_countAni(Node* node, void* step) {
    auto* label = dynamic_cast<LabelAtlas*>(node);
    if (!label) return;
    label->setString(std::to_string(std::atoi(label->getString().c_str()) + stepOf(step)));
    // Sounds once per tick, which the count on an ordinary label does not do.
    SndMgr::getInstance()->PlayEffect(kCountTickEffect);
}

// Moves out by the offset and back by its opposite, so the node ends where it began. With a
// duration of 0.1 the whole takes 0.22 s, pauses included.
FiniteTimeAction* CommonUI::actShakefunc(float duration, const Point& offset) {
    return Sequence::create(EaseBackInOut::create(MoveBy::create(duration, offset)), DelayTime::create(0.01f),
                            EaseBackInOut::create(MoveBy::create(duration, -offset)),
                            DelayTime::create(0.01f));
}

Animation* CommonUI::animatebyplist(const char* plist, const char* prefix, int count) {
    if (!plist || !prefix) return nullptr;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Empties the shared cache so that a frame of the same name from another sheet cannot be
    // taken. Code that looks up frames by name afterwards has to load its sheet again, as
    // createPortrait does.
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile(plist);
    std::vector<SpriteFrame*> frames;
    // Frame names are the prefix and the index in two, three or four digits at least, then
    // ".png"; one text is reused for every name tried.
    std::string name = prefix;
    const size_t prefixLength = name.size();
    for (int i = 0; i < count; ++i) {
        const std::string digits = std::to_string(i);
        // Index 7 is tried as 07, 007 and 0007, and the first name found wins. An index without a
        // frame is skipped, so the animation can have fewer frames than `count`.
        for (size_t width = 2; width <= 4; ++width) {
            // Cuts the text back to the prefix before the next name is put together.
            name.resize(prefixLength);
            if (digits.size() < width) name.append(width - digits.size(), '0');
            name += digits;
            name += ".png";
            if (SpriteFrame* f = cache->spriteFrameByName(name)) {
                frames.push_back(f);
                break;
            }
        }
    }
    if (frames.empty()) return nullptr;
    // The frame time is 0 here; the caller sets it, as changeGemAnimation does.
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.f);
    if (animation) animation->setRestoreOriginalFrame(true);
    return animation;
}

void CommonUI::removeNode(Node* node) {
    if (!node) return;
    node->removeAllChildrenWithCleanup(true);
    // A node with a parent is held by it, so removing it is enough. One without a parent loses a
    // reference instead, and the caller must not use it afterwards.
    if (node->getParent()) {
        node->removeFromParentAndCleanup(true);
        return;
    }
    // Releasing the pool's only reference would free the node before the pool drains.
    if (AutoreleasePool::getInstance()->contains(node) && node->getReferenceCount() <= 1) return;
    node->release();
}

void CommonUI::changeGemAnimation(const Point& to, const Point& from, const char* plist, const char* prefix,
                                  int count, float delay) {
    IBattleLayer* battle = GameDataMgr::getInstance()->getRefGamemainLayer();
    Node* layer = battle ? battle->getBattleLayerNode() : nullptr;
    // Returns before the count goes up, so a missing battle layer leaves nothing to wait for.
    if (!layer) return;
    Sprite* orb = Sprite::create();
    if (!orb) return;
    orb->setPosition(from);
    orb->setScale(2.f);
    layer->addChild(orb, 5);

    CommonUI* ui = getInstance();
    std::vector<FiniteTimeAction*> apply{
        CallFuncN::create(ui, callfuncN_selector(CommonUI::callbackChangeGem)), DelayTime::create(delay)};
    // Also keeps the division below from meeting a count of 0. A full sheet plays for 0.3 s in
    // all: 10 frames last 0.03 s each.
    if (count > 0) {
        if (Animation* animation = animatebyplist(plist, prefix, count)) {
            animation->setDelayPerUnit(0.3f / static_cast<float>(count));
            apply.push_back(Animate::create(animation));
        }
    }
    // Two sequences run side by side on the orb. This one changes the gem at once, waits and plays
    // the sheet; the other waits equally long, flies for 0.2 s, rests for 0.05 s and removes the
    // orb at delay + 0.25 s, which ends whatever is still playing.
    orb->runAction(Sequence::create(apply));
    // The landing half runs whether or not the sheet could be had, so the count always comes back.
    orb->runAction(
        Sequence::create(DelayTime::create(delay), MoveTo::create(0.2f, to), DelayTime::create(0.05f),
                         CallFuncN::create(ui, callfuncN_selector(CommonUI::callbackRemoveSpriteAni))));
    // Paired with the decrement in callbackRemoveSpriteAni, which the landing sequence calls at
    // its end.
    ++GameDataMgr::getInstance()->m_nChangeGemAni;
}

void CommonUI::callbackRemoveSpriteAni(Node* node) {
    --GameDataMgr::getInstance()->m_nChangeGemAni;
    removeNode(node);
}

void CommonUI::callbackChangeGem(Node* node) {
    (void)node;
    // The battle layer is asked for again rather than carried along with the action, and may be
    // null by now.
    if (IBattleLayer* battle = GameDataMgr::getInstance()->getRefGamemainLayer()) battle->changeGem();
}

void CommonUI::callback_Visible(Node* node, void* data) {
    // The pointer serves as a flag and is not followed: null hides the node, any other value shows
    // it.
    if (node) node->setVisible(data != nullptr);
}

Sprite* CommonUI::getItemImage(const TB_EQUIP* item, int slot, const char* frameImage,
                               const char* backImage) {
    ClippingNode* clip = nullptr;
    Size backSize;
    Sprite* frame = slotBase(frameImage, backImage, &clip, &backSize);
    // Returns null without a frame, and the frame alone when there is no clip to put a picture in.
    if (!frame || !clip) return frame;
    float s = 1.f;
    if (item) {
        // The picture is a table text: a patched table must not reach outside the assets.
        const std::string path = fieldText(item->szText2);
        if (Sprite* picture = FileUtils::isSafeRelativePath(path) ? Sprite::create(path) : nullptr) {
            const Size ps = picture->getContentSize();
            // Scales the picture to four fifths of the back's height: 160 high on a back of 100
            // gives 0.5. A picture without height keeps scale 1 instead of dividing by 0.
            s = ps.height > 0.f ? 0.8f * backSize.height / ps.height : 1.f;
            picture->setScale(s);
            picture->setPosition(Point(backSize.width / 2.f, backSize.height / 2.f));
            clip->addChild(picture);
            Node* stars = Node::create();
            for (int i = 0; i < item->nGrade; ++i) {
                Sprite* star = Sprite::create("Images/lobby_ui/equip/item_star.png");
                if (!star) continue;
                star->setAnchorPoint(Point(0.f, 0.f));
                star->setPosition(Point(6.f * static_cast<float>(i), 0.f));
                stars->addChild(star);
            }
            // The stars are children of the scaled picture, so distances meant in the back's
            // points are divided by the scale. With picture width 160, grade 3, a back of 100 by
            // 100 and scale 0.5 this gives x 80 - 6 - 20 = 54 and y -20, which shows as 10 points.
            stars->setPosition(
                Point(ps.width / 2.f - 3.f * static_cast<float>(item->nGrade - 1) - backSize.width * 0.1f / s,
                      -backSize.height * 0.1f / s));
            picture->addChild(stars, 2);
        }
    }
    if (slot != 0) {
        char path[128];
        snprintf(path, sizeof path, "Images/lobby_ui/equip/item_slot_%d.png", slot);
        if (Sprite* badge = Sprite::create(path)) {
            // The badge has half the picture's scale, or 0.5 when there is no picture, as the
            // scale is then still 1.
            const float bs = s / 2.f;
            const Size b = badge->getContentSize();
            const Size fs = frame->getContentSize();
            badge->setScale(bs);
            // Leaves 6 points to the frame's top and right edges: a frame 120 wide with a badge 60
            // wide at 0.25 gives x 106.5.
            badge->setPosition(
                Point(fs.width - bs * b.width / 2.f - 6.f, fs.height - bs * b.height / 2.f - 6.f));
            frame->addChild(badge, 3, 3);
        }
    }
    return frame;
}

// The counterpart of getItemImage for a slot without an item: the same frame, back and clip, with
// the empty picture in the middle at its own size.
Sprite* CommonUI::getItemNoneImage(const char* frameImage, const char* backImage, const char* emptyImage) {
    ClippingNode* clip = nullptr;
    Size backSize;
    Sprite* frame = slotBase(frameImage, backImage, &clip, &backSize);
    if (!frame || !clip) return frame;
    if (Sprite* empty = emptyImage ? Sprite::create(emptyImage) : nullptr) {
        empty->setPosition(Point(backSize.width / 2.f, backSize.height / 2.f));
        clip->addChild(empty);
    }
    return frame;
}

Sprite* CommonUI::createProfile(int creatureId, int level, int enchant, const char* frameImage, Ref* target,
                                SEL_MenuHandler selector, void* userData) {
    Sprite* frame = frameImage ? Sprite::create(frameImage) : nullptr;
    if (!frame) return nullptr;
    frame->setAnchorPoint(Point(0.f, 0.f));
    const Size fs = frame->getContentSize();
    if (MenuItemImage* item = MenuItemImage::create(frameImage, frameImage, target, selector)) {
        item->setAnchorPoint(Point(0.f, 0.f));
        item->setPosition(Point(0.f, 0.f));
        // Passed on as it is and not owned: whatever it points to has to last as long as the item
        // can be tapped.
        item->setUserData(userData);
        if (Menu* menu = Menu::createWithItem(item)) {
            menu->setPosition(Point(0.f, 0.f));
            // Lower numbers get a touch first, so a menu of the default priority on the same spot
            // comes before this one.
            menu->setTouchPriority(Menu::kDefaultTouchPriority + 1);
            frame->addChild(menu);
        }
    }

    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* creature = findInIntMap(tables->m_mapCreature, creatureId);
    // A creature without a table row gets the default icon, and no stars, enchant or level
    // whatever the arguments say.
    if (!creature) {
        Sprite* icon = Sprite::create("Images/lobby_ui/friend/friend_icon_default.png");
        ClippingLayer* clip = ClippingLayer::create(fs, nullptr);
        if (icon && clip) {
            icon->setScale(1.1f);
            icon->setPosition(Point(fs.width / 2.f, fs.height / 2.f));
            clip->addChild(icon);
            frame->addChild(clip, -1);
        }
        return frame;
    }

    Sprite* bg = Sprite::create("Images/lobby_ui/friend/card_bg.png");
    // A missing card background gives a null clip and costs the portrait as well; stars and labels
    // are added all the same.
    if (ClippingLayer* clip = ClippingLayer::create(bg)) {
        frame->addChild(clip, -1);
        if (Sprite* portrait = createPortrait(creature, 1.2f)) {
            portrait->setPosition(Point(bg->getContentSize().width / 2.f, 3.f));
            clip->addChild(portrait);
        }
    }
    char path[128];
    // Card kind 2 has one fixed star picture; the grade picks the picture for the others.
    if (creature->nCardKind == 2)
        snprintf(path, sizeof path, "Images/lobby_ui/lobby/main_star6_kelvor.png");
    else
        snprintf(path, sizeof path, "Images/lobby_ui/lobby/main_star%d.png", creature->nGrade);
    if (Sprite* stars = Sprite::create(path)) {
        stars->setScale(0.65f);
        stars->setPosition(Point(fs.width / 2.f, 20.f));
        frame->addChild(stars);
    }
    if (enchant > 0) {
        LabelTTF* label = makeLabel("+" + std::to_string(enchant), 19.f, Size(60.f, 20.f),
                                    kTextAlignmentRight, Color3B::WHITE);
        if (label) {
            // The stroke hangs on the middle of the label in the label's own space, so the anchor
            // change that follows moves both together.
            addStroke(label, 1.f, Color3B::WHITE);
            label->setAnchorPoint(Point(1.f, 1.f));
            label->setPosition(Point(fs.width - 8.f, fs.height));
            frame->addChild(label, 10);
        }
    }
    if (level > 0) {
        LabelTTF* label = makeLabel("Lv." + std::to_string(level), 19.f, Size(90.f, 23.f), kTextAlignmentLeft,
                                    Color3B(237, 210, 0));
        if (label) {
            addStroke(label, 1.f, Color3B::BLACK);
            label->setAnchorPoint(Point(0.f, 1.f));
            label->setPosition(Point(5.f, fs.height));
            frame->addChild(label, 10);
        }
    }
    return frame;
}

// Leaves the equipment out; a caller that wants it in the stats copies it before the stats are
// worked out.
stInvenCharacterInfo CommonUI::heroOfEntry(const stFriendHeroInfo& entry) {
    stInvenCharacterInfo hero;
    hero.nSequenceID = static_cast<int>(entry.nSequenceID);
    hero.nTableID = static_cast<int>(entry.nTableID);
    hero.nLevel = static_cast<int>(entry.nLevel);
    hero.spell1 = static_cast<int>(entry.nSkill1);
    hero.spell2 = static_cast<int>(entry.nSkill2);
    hero.nEnchant = static_cast<int>(entry.nEnchant);
    return hero;
}

Node* CommonUI::setPartyCardImage(const stFriendBasicInfo* friendInfo, Ref* target,
                                  SEL_MenuHandler selector) {
    Node* row = Node::create();
    // Without a profile the row comes back empty rather than null, so it can be added like any
    // other.
    if (!row || !friendInfo) return row;
    for (int i = 0; i < kPartyPlaces; ++i) {
        const stFriendHeroInfo& entry = friendInfo->hero[i];
        // An empty entry leaves a gap: the later heroes keep the positions of their own places.
        if (entry.nTableID == 0) continue;
        stInvenCharacterInfo hero = heroOfEntry(entry);
        // Has to come before fillHeroFromTables, which reads the three equipment slots.
        hero.equip = entry.equip;
        fillHeroFromTables(hero);
        // The card keeps its own copy: the profile belongs to a list a later reply replaces.
        addPartyPlace(row, i, SpriteHeroCard::createHerocardWithCopy(hero, false, nullptr, nullptr), hero,
                      target, selector);
    }
    return row;
}

Node* CommonUI::setMyPartyCardImage(int, Ref* target, SEL_MenuHandler selector) {
    Node* row = Node::create();
    if (!row) return row;
    GameDataMgr* data = GameDataMgr::getInstance();
    for (int i = 0; i < kPartyPlaces; ++i) {
        stInvenCharacterInfo* hero = data->getMyTeamPartyInfo(i);
        if (!hero) continue;
        // Writes the fresh stats into the game state's own record, unlike the friend's row, which
        // works on a local copy.
        fillHeroFromTables(*hero);
        addPartyPlace(row, i, SpriteHeroCard::createHerocard(hero, false, nullptr, nullptr), *hero, target,
                      selector);
    }
    return row;
}

TableViewCell* CommonUI::cellWithRow(TableView* table, Node* row) {
    TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    if (cell) {
        // Without clean-up the old row's actions are not stopped, so a row the caller keeps can go
        // into a cell again and carry on.
        cell->removeAllChildrenWithCleanup(false);
    } else if (!(cell = TableViewCell::create())) {
        return nullptr;
    }
    if (row) {
        // A row can have one parent, so it leaves its old cell first. That drops the old cell's
        // reference before the new one is taken, so the caller needs to hold its own.
        if (row->getParent()) row->removeFromParentAndCleanup(false);
        cell->addChild(row);
    }
    return cell;
}

TableView* CommonUI::addTopDownTable(Node* layer, TableViewDataSource* source, TableViewDelegate* delegate,
                                     const Size& size, int tag) {
    if (!layer) return nullptr;
    TableView* table = TableView::create(source, size);
    if (!table) return nullptr;
    table->setDirection(kScrollViewDirectionVertical);
    table->setVerticalFillOrder(kTableViewFillTopDown);
    table->setPosition(Point(0.f, 0.f));
    table->setDelegate(delegate);
    layer->addChild(table, 1, tag);
    return table;
}

// Returns 1 at the largest offset, -1 at the smallest and 0 between them or for a null table. The
// comparison is exact, so a table just short of an edge does not count. When both edges coincide
// the first test wins and the result is 1.
int CommonUI::pageTurnAt(const TableView* table) {
    if (!table) return 0;
    const Point offset = table->getContentOffset();
    const Point end = table->maxContainerOffset();
    const Point start = table->minContainerOffset();
    if (offset.x == end.x && offset.y == end.y) return 1;
    if (offset.x == start.x && offset.y == start.y) return -1;
    return 0;
}

void CommonUI::placeTurnedPage(TableView* table, int delta, float back) {
    if (!table || delta == 0) return;
    // Opens the new page at the opposite edge from the one that pageTurnAt reported: 1 starts at
    // the smallest offset, -1 at the largest.
    const Point edge = delta > 0 ? table->minContainerOffset() : table->maxContainerOffset();
    // `back` shifts the page from that edge: an edge at y -400 with 50 gives -350. The offset is
    // set without animation.
    table->setContentOffset(Point(edge.x, edge.y + back), false);
}
