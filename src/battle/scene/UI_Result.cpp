/*
 * Builds the win screen once, then runs it from timers and action callbacks. initUI picks a layout
 * from GameDataMgr's game mode and hangs the content on m_pFrame, which must exist first because
 * the add helpers use it unchecked. Bars and stars are chains: levelupProgress schedules itself
 * again for a further gained level, and fallStar starts the next star when one has landed. The
 * visibility of m_pTouchPrompt is the gate to the reward pick: waitingCard opens it after one
 * second, and click_BackImage closes it as it starts the pick. Leaving goes through the parent
 * layer, so the screen must be a direct child of the battle layer.
 */
#include "battle/scene/UI_Result.h"

#include <algorithm>
#include <cmath>

#include "battle/scene/GameMainLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/IBattleLayer.h"
#include "core/ICreature.h"
#include "core/Progressbar.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteBigHeroCard.h"

using namespace engine;

// Places in frame coordinates, ordered left, right, middle. The middle one lies halfway between
// the others (342.5) and 35 higher, and comes last so that it is the final star to fall.
const Point UI_Result::g_ptUI_Result_Star[3] = {Point(272.5f, 755.f), Point(412.5f, 755.f),
                                                Point(342.5f, 790.f)};

namespace {

// Short access to the shared game data, which is asked for again at each use here rather than kept
// in a member.
GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// The EXP total at which a level ends, as expPercent uses it. A level below 1 or without a table
// row gives 0, so callers need no null check.
int firstExp(int level) {
    if (level < 1) return 0;
    const TB_EXP* row = findInIntMap(TableMgr::getInstance()->m_mapExp, level);
    return row ? row->nExp[0] : 0;
}

// The anchor is the bottom right corner and the text is right-aligned, so numbers of different
// lengths end at the same x and grow to the left. Null when the label cannot be made; callers test
// for that.
LabelTTF* valueLabel(const std::string& text, float size, const Size& box, const Color3B& colour) {
    LabelTTF* l = LabelTTF::create(text, Common::GetStr(1000), size, box, kTextAlignmentRight,
                                   kVerticalTextAlignmentBottom);
    if (!l) return nullptr;
    l->setColor(colour);
    l->setAnchorPoint(Point(1.f, 0.f));
    return l;
}

const Color3B kValueColour(215, 224, 31);
const Color3B kScoreColour(104, 227, 255);

// Splits whole seconds into minutes and seconds for the format text: 125 s gives 2 and 5.
std::string playTimeText() {
    const int s = gd()->getBattleOutcome().nPlaySeconds;
    return Common::GetStrFormat(UI_Result::kPlayTimeText, s / 60, s % 60);
}

// Packs a small count into the callback's data pointer. Nothing is allocated, so nothing has to be
// freed; levelupProgress casts it back and must never dereference it.
void* levelsData(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

}  // namespace

// Initialises the base layer before initUI adds children to it. On failure the object is deleted
// directly, because it has not yet been handed to the autorelease pool.
UI_Result* UI_Result::createUI() {
    auto* screen = new UI_Result();
    if (screen->BlockLayer::init() && screen->initUI()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

// Repeats the reset of onExit for a screen that is destroyed without having been entered, such as
// one whose initUI failed.
UI_Result::~UI_Result() { gd()->m_bRewardVideoPending = false; }

void UI_Result::onExit() {
    // A video still playing when the screen goes must not re-pick for a result no longer shown.
    gd()->m_bRewardVideoPending = false;
    BlockLayer::onExit();
}

// Builds the caption first because it serves two ends: a child of the picture item, or the button
// itself when the picture item cannot be made. Null comes back without a parent, or when no item
// or menu could be created.
Menu* UI_Result::addCaptionButton(Node* parent, const char* normal, const char* pressed, const Point& at,
                                  int text, float offset, Ref* target, SEL_MenuHandler handler) {
    if (!parent) return nullptr;
    LabelTTF* caption = LabelTTF::create(Common::GetStr(text), Common::GetStr(1000), 34.f, Size(400.f, 44.f),
                                         kTextAlignmentLeft, kVerticalTextAlignmentCenter);
    if (caption) {
        caption->setColor(Color3B(255, 255, 255));
        caption->setAnchorPoint(Point(0.5f, 0.5f));
    }
    MenuItem* item = MenuItemImage::create(normal, pressed, target, handler);
    if (item) {
        const Size s = item->getContentSize();
        if (caption) {
            // The caption is centred on this point but its text is left-aligned in a box 400 wide,
            // so the text starts at offset - 200 from the item's centre. An offset of 150 starts
            // it 50 left of the centre.
            caption->setPosition(Point(offset + s.width / 2.f, 2.f + s.height / 2.f));
            item->addChild(caption, 5);
        }
    } else {
        // The way out stays without its picture: the caption alone is the button.
        item = MenuItemLabel::create(caption, target, handler);
    }
    if (!item) return nullptr;
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return nullptr;
    // With the item at the menu's origin, the menu's position alone places the button.
    item->setPosition(Point(0.f, 0.f));
    menu->setAnchorPoint(Point(0.5f, 0.5f));
    menu->setPosition(at);
    parent->addChild(menu);
    return menu;
}

// Tries the limits from index 2 down to 0 and takes the first one the play time fits, so a run
// that meets several limits earns the bonus with the highest index. A time equal to the limit
// still counts; a time over all three earns 0.
int UI_Result::stageTimeBonus(int stageId, int seconds, bool defeated) {
    const TB_STAGE* row = findInIntMap(TableMgr::getInstance()->m_mapStage, stageId);
    if (!row || defeated) return 0;
    for (int k = 2; k >= 0; --k)
        if (seconds <= row->nTimeLimit[k]) return row->nTimeBonus[k];
    return 0;
}

// Counts thresholds in order and stops at the first one not reached, so the table's scores are
// expected to rise. With thresholds 100, 200 and 300, a total of 200 gives two stars, since
// equality counts.
int UI_Result::stageStars(int stageId, int total) {
    const TB_STAGE* row = findInIntMap(TableMgr::getInstance()->m_mapStage, stageId);
    if (!row) return 0;
    int stars = 0;
    while (stars < 3 && total >= row->nGradeScore[stars]) ++stars;
    return stars;
}

// EXP is a running total, so a level's span runs from the end of the level before it to its own
// end. If level 4 ends at 300 and level 5 at 500, 350 EXP at level 5 is (350 - 300) / 200, or 25
// percent.
float UI_Result::expPercent(int level, int exp) {
    const int cur = firstExp(level);
    const int prev = level <= 1 ? 0 : firstExp(level - 1);
    const float span = static_cast<float>(cur - prev);
    // Guards the division: when both table rows are missing, both ends are 0 and the span is
    // empty.
    if (std::fabs(span) <= 0.01f) return 0.f;
    return std::clamp(static_cast<float>(exp - prev) / span * 100.f, 0.f, 100.f);
}

// The frame is the one piece the screen cannot do without, so its absence alone makes this return
// false. Other missing pictures or labels are skipped and the rest is still shown.
bool UI_Result::initUI() {
    setAnchorPoint(Point(0.5f, 0.5f));
    const int mode = gd()->m_nGameMode;
    // 2. The frame.
    m_pFrame = Sprite::create(mode == 3 ? "Images/play/result/result_frame2.png"
                                        : "Images/play/result/result_frame.png");
    if (!m_pFrame) return false;
    // Mode 3 shows no time, gold or score, so its frame goes without the three row captions.
    if (mode != 3) {
        static const struct {
            int text;
            float size, h, x, y;
        } kCaptions[3] = {
            {34, 29.f, 40.f, 245.f, 590.f}, {35, 29.f, 40.f, 245.f, 535.f}, {36, 36.f, 46.f, 245.f, 450.f}};
        for (const auto& c : kCaptions) {
            LabelTTF* l =
                LabelTTF::create(Common::GetStr(c.text), Common::GetStr(1000), c.size, Size(300.f, c.h),
                                 kTextAlignmentRight, kVerticalTextAlignmentCenter);
            if (!l) continue;
            l->setColor(Color3B(0, 0, 0));
            l->setAnchorPoint(Point(1.f, 0.f));
            l->setPosition(Point(c.x, c.y));
            // The outline is a child of its own label at z -1, which draws it behind the letters
            // and keeps it with them if the label moves.
            if (RenderTexture* stroke = CommonUI::createStroke(l, 3.f, Color3B(255, 255, 255), 255)) {
                const Size s = l->getContentSize();
                stroke->setPosition(Point(s.width / 2.f, s.height / 2.f));
                l->addChild(stroke, -1);
            }
            m_pFrame->addChild(l, 5);
        }
    }
    // 3.
    addChild(m_pFrame);
    // 4. Content by mode.
    switch (mode) {
        // Ext1 shows the party without EXP bars and has no stars; the number of cleared floors is
        // shown instead.
        case 1:
            addMessageNodes();
            addRibbon();
            addParty(false);
            addExt1Values();
            addFloorsCleared();
            break;
        // This mode gets just the frame and the back image, and waitingCard adds neither prompt
        // nor buttons for it.
        case 2:
            break;
        case 3:
            addExt3Party();
            addMessageNodes();
            addRibbon();
            addStars(3, false);
            break;
        default: {
            // Must come before addParty: bars that need no level-up finish while they are being
            // built, and checkFinishLevelProgress gives up when the prompt does not exist yet.
            addMessageNodes();
            addRibbon();
            addParty(true);
            addStageValues();
            addStars(gd()->getBattleOutcome().nGrade, true);
            break;
        }
    }
    // 5.
    changeBackMenu("Images/play/result/resultbackimage.png");
    // Until this fires the prompt stays hidden, so a tap during the first second does nothing.
    scheduleOnce(schedule_selector(UI_Result::waitingCard), 1.f);
    return true;
}

// Both sprites start hidden. Either may stay null when its picture is missing, so later users have
// to test them; without the prompt the reward pick cannot be started from a tap.
void UI_Result::addMessageNodes() {
    const float w = m_pFrame->getContentSize().width;
    m_pTouchPrompt = Sprite::create(Common::GetPath("Images/play/success/success_btn_touch.png"));
    if (m_pTouchPrompt) {
        m_pTouchPrompt->setPosition(Point(w / 2.f, 130.f));
        m_pTouchPrompt->setVisible(false);
        m_pFrame->addChild(m_pTouchPrompt, 2);
    }
    m_pGiftCaption = Sprite::create(Common::GetPath("Images/play/result/result_txt_gift.png"));
    if (m_pGiftCaption) {
        m_pGiftCaption->setPosition(Point(w / 2.f, 690.f));
        m_pGiftCaption->setVisible(false);
        m_pFrame->addChild(m_pGiftCaption, 12);
    }
}

// The ribbon hangs above the frame's top edge, and its parts are children placed around the middle
// of its width, so they follow it.
void UI_Result::addRibbon() {
    Sprite* ribbon = Sprite::create("Images/play/result/result_ribbon.png");
    if (!ribbon) return;
    const Size f = m_pFrame->getContentSize();
    ribbon->setAnchorPoint(Point(0.5f, 0.5f));
    ribbon->setPosition(Point(f.width / 2.f, f.height + 40.f));
    m_pFrame->addChild(ribbon);
    const Size r = ribbon->getContentSize();
    static const struct {
        const char* file;
        int z;
        float ax, ay, dx, y, delay, angle, half;
        unsigned times;
    } kParts[5] = {
        {"Images/play/result/result_flag_L.png", 1, 1.f, 0.f, -15.f, 120.f, 2.f, 15.f, 2.f, 300},
        {"Images/play/result/result_flag_R.png", 1, 0.f, 0.f, 15.f, 120.f, 2.f, -15.f, 2.f, 300},
        {"Images/play/result/result_shield.png", 2, 0.5f, 0.f, 0.f, 10.f, 0.f, 0.f, 0.f, 0},
        {"Images/play/result/result_grass_L.png", 3, 1.f, 0.f, 5.f, 0.f, 2.5f, 5.f, 1.f, 600},
        {"Images/play/result/result_grass_R.png", 3, 0.f, 0.f, -1.f, 0.f, 2.5f, -5.f, 1.f, 600},
    };
    for (const auto& p : kParts) {
        Sprite* s = Sprite::create(p.file);
        if (!s) continue;
        s->setAnchorPoint(Point(p.ax, p.ay));
        s->setPosition(Point(r.width / 2.f + p.dx, p.y));
        ribbon->addChild(s, p.z);
        // A count of 0 marks a part that stays still, here the shield. For the others one swing
        // out and back takes twice `half`: flags 300 x 4 s and grass 600 x 2 s, so both stop after
        // 1200 s of swinging.
        if (!p.times) continue;
        s->runAction(Sequence::create(
            DelayTime::create(p.delay),
            Repeat::create(Sequence::create(RotateTo::create(p.half, p.angle), RotateTo::create(p.half, 0.f)),
                           p.times)));
    }
}

// ---- Party and EXP bars ----

void UI_Result::addParty(bool withBars) {
    // Clears all five flags in a pass of its own. addExpBar can run the finish check while later
    // slots are still to come, and a leftover true flag there would let the check pass too early.
    for (int i = 0; i < 5; ++i) {
        m_bBarFinished[i] = false;
        m_pPartyCard[i] = nullptr;
    }
    for (int i = 0; i < 5; ++i) {
        stInvenCharacterInfo* hero = gd()->getMyTeamPartyInfo(i);
        if (!hero) {
            // An empty slot has no bar to wait for. Left false, its flag would keep
            // checkFinishLevelProgress from ever passing.
            m_bBarFinished[i] = true;
            continue;
        }
        // Without bars nothing will animate the level up, so the card has to show the current
        // level from the start.
        m_nPrevLevel[i] = withBars ? hero->nPrevLevel : hero->nLevel;
        m_nLevel[i] = hero->nLevel;
        m_nExp[i] = hero->nExp;
        // The card shows the level from before the battle.
        const int level = hero->nLevel;
        hero->nLevel = m_nPrevLevel[i];
        SpriteBigHeroCard* card = SpriteBigHeroCard::createHerocard(hero, eBIGHEROCARD_TYPE_ANIMATION, false);
        // The record belongs to the shared game data and is not a copy, so the borrowed level is
        // put back at once; otherwise the rest of the game would go on with the old level.
        hero->nLevel = level;
        if (card) {
            card->setAnchorPoint(Point(0.f, 0.f));
            card->setPosition(Point(128.f * i + 23.f, 265.f));
            card->setScale(0.54f);
            card->SetBigScaleMode();
            m_pFrame->addChild(card);
            m_pPartyCard[i] = card;
        }
        if (withBars) addExpBar(i);
    }
}

// The slot number goes into the tag because the level-up callback receives just the bar node and
// must find its slot from it. The x matches the hero card above.
ProgressTimer* UI_Result::makeBar(int slot) {
    ProgressTimer* bar = nullptr;
    Progressbar::CreateOnlyProgress(bar, "Images/lobby_ui/result/result_gage.png");
    if (!bar) return nullptr;
    bar->setTag(slot);
    bar->setPosition(Point(128.f * slot + 23.f, 243.f));
    bar->setAnchorPoint(Point(0.f, 0.f));
    m_pFrame->addChild(bar);
    return bar;
}

void UI_Result::addMaxMark(Node* bar) {
    if (!bar) return;
    if (Sprite* max = Sprite::create("Images/play/result/txt_max.png")) {
        const Size s = bar->getContentSize();
        max->setPosition(Point(s.width / 2.f, s.height / 2.f));
        bar->addChild(max, 2);
    }
}

// Chooses between three courses: a hero already at the top level gets a full bar with the max
// mark, one that gained no level gets a single fill, and one that did starts the levelupProgress
// chain. The first two finish the slot here, the third leaves that to the chain.
void UI_Result::addExpBar(int slot) {
    const int prevLevel = m_nPrevLevel[slot];
    stInvenCharacterInfo* hero = gd()->getMyTeamPartyInfo(slot);
    const int prevExp = hero ? hero->nPrevExp : 0;
    if (prevLevel >= kMaxLevel) {
        if (ProgressTimer* bar = makeBar(slot)) {
            bar->setPercentage(100.f);
            addMaxMark(bar);
        }
        finishBar(slot);
        return;
    }
    const float oldPct = expPercent(prevLevel, prevExp);
    const float newPct = m_nLevel[slot] >= kMaxLevel ? 100.f : expPercent(prevLevel, m_nExp[slot]);
    ProgressTimer* bar = makeBar(slot);
    // A bar that cannot be made still counts as finished, so one missing picture does not hold
    // back the automatic start of the pick.
    if (!bar) {
        finishBar(slot);
        return;
    }
    LabelAtlas* label = LabelAtlas::create(" ", "Images/play/result/card_exp_01.png", 16, 20, '+');
    if (label) {
        label->setString(formatText("%d", {static_cast<int>(oldPct)}));
        label->setAnchorPoint(Point(0.5f, 0.5f));
        label->setColor(Color3B(255, 255, 255));
        const Size s = bar->getContentSize();
        label->setPosition(Point(s.width / 2.f, s.height / 2.f));
        bar->addChild(label, 2, kTagPercent);
    }
    // Percentages are cut to whole numbers before the fill, so the bar and its label start from
    // the same value: 37.9 becomes 37, leaving 63 to fill.
    const int from = static_cast<int>(oldPct);
    // First leg of a level-up: fill the old level to 100, then call levelupProgress with 1. From
    // level 3 to 5 at 40 percent the bar runs 40 to 100, then 0 to 100 for level 4, then 0 to the
    // reached percent of level 5.
    if (m_nLevel[slot] > prevLevel) {
        Progressbar::updateProgreebar_levelup(
            bar, from, 100 - from, 100,
            CallFuncND::create(this, callfuncND_selector(UI_Result::levelupProgress), levelsData(1)), label,
            from, 100);
        return;
    }
    const int to = static_cast<int>(newPct);
    Progressbar::updateProgreebar_levelup(bar, from, to - from, 100, nullptr, label, from, to);
    // The slot is finished as soon as its last fill has been started, not when the fill has ended;
    // the 3 s delay in checkFinishLevelProgress leaves time to watch it.
    finishBar(slot);
}

// Runs each time a bar has filled up during a level-up. `levels` is the number of levels gained so
// far, so the level just reached is the old level plus that number.
void UI_Result::levelupProgress(Node* barNode, void* levels) {
    auto* bar = dynamic_cast<ProgressTimer*>(barNode);
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(levels));
    if (!bar) return;
    const int slot = bar->getTag();
    // The tag indexes the five-slot arrays below, so a node with a foreign tag is turned away
    // here.
    if (slot < 0 || slot >= 5) return;
    const int level = m_nPrevLevel[slot] + n;
    // The level-up icon is added on the first gained level alone; later legs would stack further
    // copies on the same spot.
    if (n == 1) {
        if (Sprite* icon = Sprite::create("Images/lobby_ui/result/icon_lvup.png")) {
            icon->setAnchorPoint(Point(0.f, 0.f));
            icon->setPosition(Point(128.f * slot + 33.f, 385.f));
            m_pFrame->addChild(icon);
            icon->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.f, Point(0.f, 20.f)),
                                                                   MoveBy::create(1.f, Point(0.f, -20.f)))));
        }
    }
    if (m_pPartyCard[slot]) m_pPartyCard[slot]->setlvFont(level);
    auto* label = dynamic_cast<LabelAtlas*>(bar->getChildByTag(kTagPercent));
    // Tested before the other cases so the chain ends at the top level even if the stored level is
    // higher. The percent label gives way to the max mark, which sits in the same place.
    if (level >= kMaxLevel) {
        bar->stopAllActions();
        bar->setPercentage(100.f);
        if (label) label->removeFromParentAndCleanup(true);
        addMaxMark(bar);
    } else if (level < m_nLevel[slot]) {
        // More levels remain: one complete fill, then this method again with the count raised by
        // one. The slot is not finished yet, hence the return.
        Progressbar::updateProgreebar_levelup(
            bar, 0, 100, 100,
            CallFuncND::create(this, callfuncND_selector(UI_Result::levelupProgress), levelsData(n + 1)),
            label, 0, 100);
        return;
    } else {
        // The hero's final level: fill from 0 to the share of this level that the EXP total has
        // reached.
        const int e = static_cast<int>(expPercent(level, m_nExp[slot]));
        Progressbar::updateProgreebar_levelup(bar, 0, e, 100, nullptr, label, 0, e);
    }
    finishBar(slot);
}

// The one place where a bar reports that it is done; the check runs each time, and passes once no
// flag is still false.
void UI_Result::finishBar(int slot) {
    m_bBarFinished[slot] = true;
    checkFinishLevelProgress();
}

// Starts the reward pick for a player who does not tap. The delayed call goes through
// click_BackImage, so if the player has tapped meanwhile, the prompt is hidden and the call does
// nothing.
void UI_Result::checkFinishLevelProgress() {
    for (bool done : m_bBarFinished)
        if (!done) return;
    if (!m_pTouchPrompt) return;
    m_pTouchPrompt->runAction(Sequence::create(
        DelayTime::create(3.f), CallFunc::create(this, callfunc_selector(UI_Result::click_BackImage))));
}

// ---- Values and stars ----

void UI_Result::addStageValues() {
    if (LabelTTF* t = valueLabel(playTimeText(), 36.f, Size(350.f, 46.f), kValueColour)) {
        t->setPosition(Point(570.f, 595.f));
        m_pFrame->addChild(t);
    }
    if (LabelTTF* g = valueLabel(formatText("%d", {gd()->getRewardData()->nValue[5]}), 36.f,
                                 Size(350.f, 46.f), kValueColour)) {
        g->setPosition(Point(570.f, 540.f));
        m_pFrame->addChild(g, 2);
    }
    // The score sent with the end request: the time bonus plus the battle score.
    const int score = gd()->getBattleOutcome().nTotal;
    if (LabelTTF* s = valueLabel(formatText("%d", {score}), 40.f, Size(400.f, 50.f), kScoreColour)) {
        s->setPosition(Point(570.f, 447.f));
        m_pFrame->addChild(s, 2);
    }
}

// Takes the gold from the table row of the current stage number. Without that row the whole block
// is left out, play time and score included.
void UI_Result::addExt1Values() {
    const TB_INFINITE* row =
        findInIntMap(TableMgr::getInstance()->m_mapInfinite, gd()->getCurrentStageNumber());
    if (!row) return;
    if (LabelTTF* t = valueLabel(playTimeText(), 36.f, Size(350.f, 46.f), kValueColour)) {
        t->setPosition(Point(570.f, 595.f));
        m_pFrame->addChild(t);
    }
    const int gold = row->nGold;
    const int score = gd()->getBattleOutcome().nTotal;  // the run's total the end request sent
    struct Value {
        int value;
        float size, w, h, y;
        Color3B colour;
    };
    for (const Value& v : {Value{gold, 36.f, 350.f, 46.f, 540.f, kValueColour},
                           Value{score, 40.f, 400.f, 50.f, 447.f, kScoreColour}}) {
        LabelTTF* l = valueLabel("0", v.size, Size(v.w, v.h), v.colour);
        if (!l) continue;
        l->setPosition(Point(570.f, v.y));
        m_pFrame->addChild(l, 2);
        // The callback given to the count-up writes the precise number, so the shown text does not
        // depend on how the steps of the count are rounded.
        const std::string exact = formatText("%d", {v.value});
        CommonUI::animationNumberCount(l, 0.3f, 0, v.value,
                                       CallFunc::create([l, exact]() { l->setString(exact); }));
    }
}

// The number ends where the caption begins, and the pair moves right for longer numbers: 7 ends at
// x 340 with the caption at 340, while 12 ends at 357 with the caption at 360.
void UI_Result::addFloorsCleared() {
    const int n = gd()->getInf_ClearStage();
    if (LabelAtlas* number = LabelAtlas::create(
            formatText("%d", {n}), "Images/lobby_ui/battle/end/eternal_end_font.png", 35, 53, '+')) {
        number->setAnchorPoint(Point(1.f, 0.f));
        number->setPosition(Point(n < 10 ? 340.f : 357.f, 723.f));
        m_pFrame->addChild(number);
    }
    if (Sprite* caption =
            Sprite::create(Common::GetPath("Images/lobby_ui/battle/end/eternal_end_txt3.png"))) {
        caption->setAnchorPoint(Point(0.f, 0.f));
        caption->setScale(0.88f);
        caption->setPosition(Point(n < 10 ? 340.f : 360.f, 730.f));
        m_pFrame->addChild(caption);
    }
}

// Joins two sources by sequence ID: the inventory record tells which figure to draw, the battle
// unit how it came out of the fight. A member without a record, table row or figure leaves its
// place empty, and the others keep theirs.
void UI_Result::addExt3Party() {
    TableMgr* tables = TableMgr::getInstance();
    for (int i = 0; i < 15; ++i) {
        const int seq = gd()->getExt3Member(i);
        const stInvenCharacterInfo* hero = seq ? gd()->getCreatureDataInventorybySequenceID(seq) : nullptr;
        if (!hero) continue;
        const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, hero->nTableID);
        const TB_ANIMATION* anim = row ? findInIntMap(tables->m_mapAnimation, row->nAnimation) : nullptr;
        SpriteAnim* figure = anim ? SpriteAnim::createCreature(anim) : nullptr;
        // A figure exists only if the animation row was found, which in turn needs the creature
        // row, so `row` may be used below without another test.
        if (!figure) continue;
        figure->setAnchorPoint(Point(row->fPortraitAnchorX, row->fPortraitAnchorY));
        // Three rows of five, filled from the left: member 7 is in column 2 of row 1, at x 128 * 2
        // + 95 = 351 and y 550 - 145 = 405.
        figure->setPosition(Point(128.f * (i % 5) + 95.f, 550.f - 145.f * (i / 5)));
        m_pFrame->addChild(figure);
        ICreature* unit = gd()->getCreatureDataWithSequenceID(seq);
        const stCreature* rec = unit ? unit->getStCreature() : nullptr;
        // No battle record for this hero: show it idle rather than as a winner or a casualty.
        if (!rec) {
            figure->setAnimation("idle_es", true, true, true);
        } else if (rec->nState == 13) {
            figure->setColor(Color3B(166, 166, 166));
            figure->setAnimation("hurt_es", true, true, true);
            if (Sprite* mark = Sprite::create("Images/play/skillframe/gem_die.png")) {
                mark->setPosition(Point(128.f * (i % 5) + 115.f, 530.f - 145.f * (i / 5)));
                m_pFrame->addChild(mark);
            }
        } else {
            figure->setAnimation("attack_es", false, true, true);
            for (const char* name : {"attack_sw", "attack_wn", "attack_ne"})
                figure->setAnimation(name, false, false, false);
            figure->setAnimation("idle_es", true, false, false);
        }
    }
}

// Nothing is shown for a count of 0 or less, and more than 3 is cut to 3 because the arrays hold
// three. Falling stars are hidden and given a target first, then fallStar brings them in one by
// one.
void UI_Result::addStars(int count, bool fall) {
    if (count <= 0) return;
    count = std::min(count, 3);
    const Point* pts = g_ptUI_Result_Star;
    Point place[3];
    if (count == 1) {
        place[0] = pts[2];
    } else if (count == 2) {
        // Two stars move 17 towards each other, to x 289.5 and 395.5, which keeps them centred on
        // 342.5 without the middle star.
        place[0] = Point(pts[0].x + 17.f, pts[0].y);
        place[1] = Point(pts[1].x - 17.f, pts[1].y);
    } else {
        place[0] = pts[0], place[1] = pts[1], place[2] = pts[2];
    }
    for (int i = 0; i < count; ++i) {
        Sprite* star = Sprite::create("Images/play/result/result_star.png");
        if (!star) continue;
        m_pStar[i] = star;
        m_pFrame->addChild(star, 10);
        if (!fall) {
            star->setPosition(pts[i]);
            star->setScale(0.5f);
            continue;
        }
        star->setVisible(false);
        star->setScale(0.24f);
        m_ptStarPlace[i] = place[i];
    }
    if (fall) fallStar(0, count);
}

// Drops star `index` and calls itself for the next from the end of its own action. Past the last
// star, all of them start a small endless pulse together.
void UI_Result::fallStar(int index, int count) {
    if (index >= count) {
        for (Sprite* star : m_pStar)
            if (star)
                star->runAction(RepeatForever::create(
                    Sequence::create(ScaleTo::create(0.2f, 0.51f, 0.5f), ScaleTo::create(0.2f, 0.5f),
                                     ScaleTo::create(0.2f, 0.5f, 0.52f), ScaleTo::create(0.2f, 0.5f))));
        return;
    }
    Sprite* star = m_pStar[index];
    // A star whose picture was missing is passed over at once, so the chain still reaches the
    // stars after it.
    if (!star) {
        fallStar(index + 1, count);
        return;
    }
    const Point place = m_ptStarPlace[index];
    star->setVisible(true);
    // Starts near the upper left, turned by -60 degrees and small; the move, growth and a turn of
    // +60 run together, so it lands upright at scale 0.5.
    star->setPosition(Point(30.f, Director::getInstance()->getVisibleSize().height - 30.f));
    star->setRotation(-60.f);
    const bool third = index == 2;
    const float d = third ? 3.f : 2.f;
    std::vector<FiniteTimeAction*> shakes;
    // The third star lands harder: three shakes of 3 instead of two shakes of 2.
    for (int k = 0; k < (third ? 3 : 2); ++k) shakes.push_back(CommonUI::actShakefunc(0.05f, Point(d, d)));
    // The order matters: the sound and the shakes come after the flight so that they mark the
    // landing, and the call for the next star comes last.
    star->runAction(Sequence::create(
        DelayTime::create(0.1f),
        Spawn::create(MoveTo::create(0.3f, place), ScaleTo::create(0.3f, 0.5f),
                      RotateBy::create(0.3f, 60.f, 60.f)),
        CallFunc::create([]() { SndMgr::getInstance()->PlayEffect(22); }), Sequence::create(shakes),
        DelayTime::create(0.1f), CallFunc::create([this, index, count]() { fallStar(index + 1, count); })));
}

// ---- Waiting, tap and leaving ----

void UI_Result::waitingCard(float dt) {
    (void)dt;
    const int mode = gd()->m_nGameMode;
    if (mode == 2) return;
    if (mode == 1) {
        Menu* ok = nullptr;
        if (MenuItemImage* item =
                MenuItemImage::create("Images/button_ok_001.png", "Images/button_ok_001.png", this,
                                      menu_selector(UI_Result::callback_gotoExt1Game))) {
            const Size s = item->getContentSize();
            if (LabelTTF* caption =
                    LabelTTF::create(Common::GetStr(1), Common::GetStr(1000), 38.f, Size(400.f, 48.f),
                                     kTextAlignmentCenter, kVerticalTextAlignmentCenter)) {
                caption->setColor(Color3B(255, 255, 255));
                caption->setPosition(Point(s.width / 2.f, 5.f + s.height / 2.f));
                item->addChild(caption, 5);
            }
            ok = Menu::createWithItem(item);
            if (ok) {
                item->setPosition(Point(0.f, 0.f));
                ok->setPosition(Point(m_pFrame->getContentSize().width / 2.f, 80.f));
                m_pFrame->addChild(ok);
            }
        }
        // Without its picture the player still needs a way out: the lobby button.
        if (!ok) initLeaveButtons();
        return;
    }
    if (m_pTouchPrompt)
        m_pTouchPrompt->setVisible(true);
    else
        initLeaveButtons();  // no prompt to tap: no pick, straight to the way out
}

// Reached both by a tap and by the timer of checkFinishLevelProgress. Hiding the prompt before the
// pick begins makes whichever comes second return at the first line, so the cards are dealt once.
void UI_Result::click_BackImage() {
    if (!m_pTouchPrompt || !m_pTouchPrompt->isVisible()) return;
    m_pTouchPrompt->setVisible(false);
    startRewardCard(m_pFrame);
}

// Can be asked for from more than one path, so the flag lets the first call through and stops
// later ones from stacking a second set of menus on the frame.
void UI_Result::initLeaveButtons() {
    if (m_bLeaveButtonsMade || !m_pFrame) return;
    m_bLeaveButtonsMade = true;
    const int mode = gd()->m_nGameMode;
    const float w = m_pFrame->getContentSize().width;
    if (mode == 3) {
        addCaptionButton(m_pFrame, "Images/play/result/result_btn_replay_01.png",
                         "Images/play/result/result_btn_replay_01.png", Point(160.f, 130.f), 32, 150.f, this,
                         menu_selector(UI_Result::callback_gotoExt3Game));
        addCaptionButton(m_pFrame, "Images/play/result/result_btn_main1_01.png",
                         "Images/play/result/result_btn_main1_02.png", Point(510.f, 130.f), 30, 160.f, this,
                         menu_selector(UI_Result::callback_GotoLoby_Grave));
        return;
    }
    addCaptionButton(m_pFrame, "Images/play/result/result_btn_replay_01.png",
                     "Images/play/result/result_btn_replay_02.png", Point(160.f, 130.f), 32, 150.f, this,
                     menu_selector(UI_Result::callback_Retry));
    addCaptionButton(m_pFrame, "Images/play/result/result_btn_main1_01.png",
                     "Images/play/result/result_btn_main1_02.png", Point(510.f, 130.f), 30, 160.f, this,
                     menu_selector(UI_Result::callback_GotoLobby));
    // Ext1 has no next dungeon to go to, so it is left with replay and lobby when it falls back to
    // these buttons.
    if (mode != 1)
        addCaptionButton(m_pFrame, "Images/play/result/result_btn_next_01.png",
                         "Images/play/result/result_btn_next_02.png", Point(w / 2.f, 30.f), 31, 160.f, this,
                         menu_selector(UI_Result::callback_NextDungeon));
}

// This and the callbacks below hand the decision to the parent. The cast yields null when the
// parent is of another type, and the tap is then ignored.
void UI_Result::callback_Retry(Ref* sender) {
    (void)sender;
    if (auto* layer = dynamic_cast<GameMainLayer*>(getParent())) layer->retryGame();
}

void UI_Result::callback_GotoLobby(Ref* sender) {
    (void)sender;
    if (auto* battle = dynamic_cast<IBattleLayer*>(getParent())) battle->enterMainLobby(nullptr);
}

void UI_Result::callback_NextDungeon(Ref* sender) {
    (void)sender;
    if (auto* layer = dynamic_cast<GameMainLayer*>(getParent())) layer->nextGame();
}

void UI_Result::callback_gotoExt1Game(Ref* sender) {
    (void)sender;
    if (auto* layer = dynamic_cast<GameMainLayer*>(getParent())) layer->gotoExt1Game();
}

void UI_Result::callback_gotoExt3Game(Ref* sender) {
    (void)sender;
    if (auto* battle = dynamic_cast<IBattleLayer*>(getParent())) battle->gotoExt3Game();
}

// The lobby button of mode 3 has its own entry on the battle layer, separate from the
// enterMainLobby used by the other modes.
void UI_Result::callback_GotoLoby_Grave(Ref* sender) {
    (void)sender;
    if (auto* battle = dynamic_cast<IBattleLayer*>(getParent())) battle->enterMainLobby_Result();
}
