/*
 * Plays the credits in two parts until a touch leaves the scene. Once the scene transition is
 * over, initData creates a walking creature for each staff entry, held back by its own delay.
 * Every walker crosses the screen, shows its name card in the middle and removes itself from
 * m_pStaffLayer. update watches that node and, when it is empty, starts the scrolling thanks,
 * which use the same node for their lines.
 */
#include "lobby/CreditLayer.h"

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

struct StaffEntry {
    const char* role;
    const char* name;
    // Key into the creature table, which leads to the animation. An entry whose creature or
    // animation is not found is left out together with its name.
    int creature;
    // Seconds from the common start, not from the entry before: 5 followed by 10 puts the two
    // walkers five seconds apart.
    float delay;
    // Height above or below the middle of the screen.
    float offset;
};

// The staff of this build; the names are stand-ins until the final credits are settled.
constexpr StaffEntry kStaff[CreditLayer::kStaffCount] = {
    {"Executive Producer", "Staff 01", 51501, 0, 35},
    {"Executive Producer", "Staff 02", 11501, 5, -5},
    {"Executive Producer", "Staff 03", 81601, 10, 5},
    {"Director", "Staff 04", 5107, 20, 10},
    {"Programmer", "Staff 05", 5178, 23, 25},
    {"Programmer", "Staff 06", 81501, 26, 0},
    {"Game Design", "Staff 07", 11301, 31, 0},
    {"Game Art", "Staff 08", 5047, 36, 0},
    {"Server", "Staff 09", 71601, 41, 30},
    {"Marketing", "Staff 10", 5118, 46, 0},
    {"Sound", "Staff 11", 91201, 51, -15},
    {"Sound", "Staff 12", 91101, 54, 0},
    {"Map Design", "Staff 13", 21301, 64, 0},
    {"Map Design", "Staff 14", 22401, 67, 0},
    {"Map Design/Art", "Staff 15", 81401, 70, 0},
    {"Writer", "Staff 16", 12401, 75, 0},
    {"Local Producer", "Staff 17", 51101, 78, 10},
    {"Localize Design", "Staff 18", 11301, 81, 0},
    {"Localize Develop", "Staff 19", 12401, 84, 0},
};

// Time for half the way. A walker is gone 20 s after its delay, so the last entry, at 84, leaves
// at 104 s and the thanks follow. The name card needs 0.3 + 2 + 0.3 = 2.6 s and is over well
// before its walker leaves.
constexpr float kWalk = 10.f;
constexpr float kScroll = 20.f;
constexpr float kCardFade = 0.3f;
constexpr float kCardHold = 2.f;

// String 1000 serves as the font name. A failed label comes back as null, which the callers test.
LabelTTF* whiteLabel(const std::string& text, float size) {
    LabelTTF* label = LabelTTF::create(text, Common::GetStr(1000), size);
    if (label) label->setColor(Color3B(255, 255, 255));
    return label;
}

}  // namespace

Scene* CreditLayer::scene() {
    Scene* s = Scene::create();
    CreditLayer* layer = create();
    if (!s || !layer) return nullptr;
    s->addChild(layer);
    return s;
}

CreditLayer* CreditLayer::create() {
    auto* layer = new CreditLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Starting here and not in init keeps the transition from using up the first delays, and touches
// cannot leave the scene before it is fully shown.
void CreditLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    setTouchEnabled(true);
    initData();
}

void CreditLayer::onExit() { Layer::onExit(); }

void CreditLayer::initData() {
    const Size size = getContentSize();
    m_pBackground = Sprite::create("Images/option/credit_bg.png");
    if (m_pBackground) {
        m_pBackground->setAnchorPoint(Point(0, 0));
        // The title is a child of the background, so it scrolls away with it later.
        m_pBackground->setPosition(Point(0, size.height / 2 - 50));
        addChild(m_pBackground);
        const Size bg = m_pBackground->getContentSize();
        if (LabelTTF* title = whiteLabel(Common::GetStr(kTitleText), 40)) {
            title->setAnchorPoint(Point(0.5f, 0.5f));
            title->setPosition(Point(bg.width / 2, bg.height + 40));
            m_pBackground->addChild(title);
        }
    }
    m_pStaffLayer = Node::create();
    addChild(m_pStaffLayer);
    for (const StaffEntry& e : kStaff) CreateSTAFF(e.role, e.name, e.creature, e.delay, e.offset);
    // By the first update the walkers are already in the staff node. If none could be made, the
    // node is empty and the thanks start at once.
    scheduleUpdate();
}

// Returns null if the creature or its animation is unknown. The walker comes back standing;
// CreateSTAFF switches it to walking.
Sprite* CreditLayer::MakeDeveloper(int creature) {
    TableMgr* tables = TableMgr::getInstance();
    const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, creature);
    const TB_ANIMATION* anim = row ? findInIntMap(tables->m_mapAnimation, row->nAnimation) : nullptr;
    if (!anim) return nullptr;
    SpriteAnim* walker = SpriteAnim::createCreature(anim);
    if (walker) walker->setAnimation("idle_es", true, true, true);
    return walker;
}

void CreditLayer::CreateSTAFF(const std::string& role, const std::string& name, int creature, float delay,
                              float offset) {
    Sprite* walker = MakeDeveloper(creature);
    if (!walker || !m_pStaffLayer) return;
    const Size size = getContentSize();
    walker->setScale(1.2f);
    if (auto* anim = dynamic_cast<SpriteAnim*>(walker)) anim->setAnimation("walk_es", true, true, true);
    const float y = offset + size.height / 2;
    walker->setPosition(Point(-50, y));
    m_pStaffLayer->addChild(walker);

    // Name and role hang on the walker and move with it, invisible until ShowNameCard. The
    // walker's scale applies to them too, so size 25 shows as 25 * 1.2 = 30.
    if (LabelTTF* nameLabel = whiteLabel(name, 25)) {
        nameLabel->setOpacity(0);
        nameLabel->setPosition(Point(walker->getContentSize().width / 2, -30));
        walker->addChild(nameLabel, 2, kNameTag);
        if (LabelTTF* roleLabel = whiteLabel(role, 15)) {
            roleLabel->setOpacity(0);
            roleLabel->setAnchorPoint(Point(0, 0));
            roleLabel->setPosition(Point(0, 25));
            nameLabel->addChild(roleLabel, 0, kRoleTag);
        }
    }
    // For a delay of 5 the walker sets off at 5 s, reaches the middle at 15 s and is removed at 25
    // s. Each callback receives the walker itself, so one method serves them all. The walk goes on
    // while the card fades in and out.
    walker->runAction(
        Sequence::create(DelayTime::create(delay), MoveTo::create(kWalk, Point(size.width / 2, y)),
                         CallFuncN::create(this, callfuncN_selector(CreditLayer::ShowNameCard)),
                         MoveTo::create(kWalk, Point(size.width + 20, y)),
                         CallFuncN::create(this, callfuncN_selector(CreditLayer::RemoveDeveloper))));
}

void CreditLayer::ShowNameCard(Node* walker) {
    Node* name = walker ? walker->getChildByTag(kNameTag) : nullptr;
    if (!name) return;
    // Builds a new sequence for each label, because one action object cannot run on two nodes at
    // the same time. The role is faded by itself as it has an opacity of its own.
    auto card = [] {
        return Sequence::create(FadeIn::create(kCardFade), DelayTime::create(kCardHold),
                                FadeOut::create(kCardFade));
    };
    name->runAction(card());
    if (Node* role = name->getChildByTag(kRoleTag)) role->runAction(card());
}

// Taking the walker out of the staff node is also what lets update see the end of the first part.
void CreditLayer::RemoveDeveloper(Node* walker) {
    if (walker) walker->removeFromParentAndCleanup(true);
}

// The thanks lines fill and empty the same node again, so both m_bThanks and the unschedule keep
// this from firing a second time.
void CreditLayer::update(float) {
    if (m_bThanks || !m_pStaffLayer || m_pStaffLayer->getChildrenCount() != 0) return;
    StartThankTo();
    unscheduleUpdate();
}

void CreditLayer::StartThankTo() {
    if (m_bThanks) return;
    m_bThanks = true;
    const Size size = getContentSize();
    if (m_pBackground) {
        // Background and heading both take 20 s but cover different distances. On a screen 1000
        // high the background goes from 450 to 1030 and the heading from -30 to 1030, so the
        // heading moves faster.
        m_pBackground->runAction(
            Sequence::create(MoveTo::create(kScroll, Point(0, size.height + 30)), RemoveSelf::create()));
        // The sprite removes itself when its scroll ends, so the pointer is dropped now and cannot
        // be used after that.
        m_pBackground = nullptr;
    }
    if (LabelTTF* heading = whiteLabel("Special Thanks to", 30)) {
        heading->setAnchorPoint(Point(0.5f, 0.5f));
        heading->setPosition(Point(size.width / 2, -30));
        addChild(heading);
        heading->runAction(Sequence::create(MoveTo::create(kScroll, Point(size.width / 2, size.height + 30)),
                                            RemoveSelf::create()));
    }
    // The thanks names of this build are stand-ins until the final list is settled.
    for (int i = 0; i < kThanksCount; ++i) ThanksTo(formatText("Friend %d", i + 1), 2.f + i, 25);
    // Set off at 30 s, the player's own line is gone at 50 s. Nothing pops the scene then; it
    // waits for a touch.
    ThanksTo(formatText("And %s", GameDataMgr::getInstance()->m_strUserName), 30, 35);
}

// Every line is created at once and waits 30 below the lower edge until its delay has passed, then
// scrolls out at the top and removes itself.
void CreditLayer::ThanksTo(const std::string& text, float delay, float size) {
    LabelTTF* line = whiteLabel(text, size);
    if (!line || !m_pStaffLayer) return;
    const Size s = getContentSize();
    line->setAnchorPoint(Point(0.5f, 0.5f));
    line->setPosition(Point(s.width / 2, -30));
    m_pStaffLayer->addChild(line);
    line->runAction(Sequence::create(DelayTime::create(delay),
                                     MoveTo::create(kScroll, Point(s.width / 2, s.height + 30)),
                                     RemoveSelf::create()));
}

void CreditLayer::leave() {
    // Touches go off first, so a second one arriving before the scene is gone cannot pop the scene
    // underneath as well. popScene expects that this scene was pushed on top of another.
    setTouchEnabled(false);
    Director::getInstance()->popScene();
}

void CreditLayer::ccTouchesBegan(const TouchSet&, Event*) { leave(); }

// The layer never turns the back key on, so this does not run.
void CreditLayer::keyBackClicked() { leave(); }
