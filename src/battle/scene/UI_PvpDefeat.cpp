/*
 * Shows the defeat popup of a PvP battle, growing from a tenth to full size within a second. Two
 * independent clocks start in initUI: the wing animation, whose end starts the pulsing and the
 * repeating sound, and the kWait timer, which opens the screen for a tap. The tap is passed to the
 * parent, which has to be an IBattleLayer for the way back to the PvP ready screen to work.
 */
#include "battle/scene/UI_PvpDefeat.h"

#include <string>
#include <vector>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/ReplyRecords.h"
#include "core/SndMgr.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {
constexpr const char* kLoseFolder = "Images/play_pvp/fight_result/lose/";
constexpr const char* kWinFolder = "Images/play_pvp/fight_result/win/";
constexpr float kSide = 500.f;
std::string loseImage(const char* name) { return std::string(kLoseFolder) + name; }
std::string winImage(const char* name) { return std::string(kWinFolder) + name; }

// A wing's flap twice to `angle` and back, then the fold.
Sequence* flap(float angle, Ref* target, SEL_CallFuncN done) {
    // Four turns of 1 s and a fold of 0.1 s, so `done` is called after 4.1 s. The fold squeezes
    // the wing to 3 percent of its width and keeps its height.
    return Sequence::create(RotateTo::create(1.f, angle), RotateTo::create(1.f, 0.f),
                            RotateTo::create(1.f, angle), RotateTo::create(1.f, 0.f),
                            ScaleTo::create(0.1f, 0.03f, 1.f),
                            done ? CallFuncN::create(target, done) : nullptr);
}
}  // namespace

UI_PvpDefeat* UI_PvpDefeat::createUI() {
    auto* layer = new UI_PvpDefeat();
    // The layer is not yet autoreleased when either step fails, so it is deleted directly.
    if (!layer->init() || !layer->initUI()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A negative number brings its own sign, so only the others get a plus: 15 gives "+15", 0 gives
// "+0" and -12 gives "-12".
std::string UI_PvpDefeat::pointsText(int points) { return formatText(points < 0 ? "%d" : "+%d", {points}); }

bool UI_PvpDefeat::initUI() {
    setAnchorPoint(Point(0, 0));
    m_pContent = Node::create();
    if (!m_pContent) return false;
    m_pContent->setAnchorPoint(Point(0.5f, 0.5f));
    m_pContent->setContentSize(Size(kSide, kSide));
    m_pContent->setScale(0.1f);
    addChild(m_pContent, 1);
    m_pContent->runAction(ScaleTo::create(1.f, 1.f));
    // A friend fight has no score line, so its caption sits lower, at y 230. In a ranked fight it
    // moves up to 285, leaving room for the line at 155.
    const bool ranked = GameDataMgr::getInstance()->m_nFriendFight == 0;
    const float half = kSide / 2;

    m_pFrame = Sprite::create(loseImage("fight_lose_frame01.png"));
    if (m_pFrame) {
        m_pFrame->setPosition(Point(half, half));
        m_pContent->addChild(m_pFrame);
    }
    m_pCaption = Sprite::create(Common::GetPath(loseImage("fight_lose_txt.png")));
    if (m_pCaption) {
        m_pCaption->setPosition(Point(half, ranked ? half + 35 : half - 20));
        m_pContent->addChild(m_pCaption);
    }
    if (ranked)
        if (Node* line = Node::create()) {
            line->setAnchorPoint(Point(0.5f, 0.5f));
            line->setPosition(Point(half, half - 95));
            m_pContent->addChild(line, 3);
            scoreNode(line);
        }
    if (Sprite* left = Sprite::create(loseImage("fight_lose_wing_L.png"))) {
        // Wings turn about their anchor, so it is set near the inner lower corner. The right wing
        // mirrors it: anchor x 0.12 = 1 - 0.88, joint at 320 = 500 - 180, and the opposite angle.
        // Depth -1 keeps both behind the frame.
        left->setAnchorPoint(Point(0.88f, 0.22f));
        left->setPosition(Point(180, half - 55));
        m_pContent->addChild(left, -1);
        left->runAction(flap(15.f, nullptr, nullptr));
    }
    if (Sprite* right = Sprite::create(loseImage("fight_lose_wing_R.png"))) {
        right->setAnchorPoint(Point(0.12f, 0.22f));
        right->setPosition(Point(kSide - 180, half - 55));
        m_pContent->addChild(right, -1);
        // Only this wing carries the callback, so callbitSprite runs once. Without this picture
        // the pulsing and the sound do not start, but the tap still opens through the timer.
        right->runAction(flap(-15.f, this, callfuncN_selector(UI_PvpDefeat::callbitSprite)));
    }
    m_pTouchPrompt = Sprite::create(Common::GetPath("Images/play/success/success_btn_touch.png"));
    if (m_pTouchPrompt) {
        m_pTouchPrompt->setPosition(Point(half, -100));
        m_pTouchPrompt->setVisible(false);
        m_pContent->addChild(m_pTouchPrompt, 4);
    }
    m_bTapAllowed = false;
    schedule(schedule_selector(UI_PvpDefeat::waitingTime), kWait);
    return true;
}

// Lays out the player's score and the points of this fight, each followed by its pictures, which
// come from the win folder. Without a rank record the score reads 0.
void UI_PvpDefeat::scoreNode(Node* parent) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stExt2Rank* mine = gd->m_pMyExt2Rank;
    addResultLine(
        parent,
        {resultNumber(formatText("%d", {mine ? mine->nScore : 0})),
         Sprite::create(Common::GetPath(winImage("fight_win_txt3.png"))),
         Sprite::create(winImage("fight_win_txt4.png")), resultNumber(pointsText(gd->m_nExt2GetPoint)),
         Sprite::create(Common::GetPath(winImage("fight_win_txt3.png"))),
         Sprite::create(winImage("fight_win_txt5.png"))},
        0);
}

// Sets the items side by side from x = 0, then shifts the line left by half its width so that it
// is centred on the parent's origin. Widths of 120, 40 and 80 add up to 240 and put the line at x
// = -120. A null item, such as a picture that failed to load, is skipped and leaves no gap.
Node* UI_PvpDefeat::addResultLine(Node* parent, const std::vector<Node*>& items, int z) {
    Node* line = parent ? Node::create() : nullptr;
    if (!line) return nullptr;
    line->setAnchorPoint(Point(0, 0));
    float x = 0;
    for (Node* item : items) {
        if (!item) continue;
        item->setAnchorPoint(Point(0, 0));
        item->setPositionX(x);
        x += item->getContentSize().width;
        line->addChild(item);
    }
    line->setPositionX(-x / 2);
    parent->addChild(line, z);
    return line;
}

Node* UI_PvpDefeat::resultNumber(const std::string& text) {
    LabelAtlas* label = LabelAtlas::create("000", "fonts/success_font.png", 40, 53, '+');
    if (label) {
        label->setString(text);
        // This height survives the layout because addResultLine sets only the x position of its
        // items.
        label->setPositionY(5);
    }
    return label;
}

void UI_PvpDefeat::callbitSprite(Node*) {
    // Each round lasts 1.3 s: a quick swell and a slow return. The frame grows in both directions,
    // the caption only in width.
    if (m_pFrame)
        m_pFrame->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(1.1f, 1.f))));
    if (m_pCaption)
        m_pCaption->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.2f, 1.1f, 1.f), ScaleTo::create(1.1f, 1.f))));
    // The direct call gives the first sound at once, since the schedule fires only after a full
    // interval.
    soundRepeate(0);
    schedule(schedule_selector(UI_PvpDefeat::soundRepeate), kSoundRepeat);
}

void UI_PvpDefeat::soundRepeate(float) { SndMgr::getInstance()->PlayEffect(kDefeatSound); }

// Serves as a one-shot timer by unscheduling itself. The tap is allowed before the prompt is
// checked, so a missing prompt picture cannot lock the player in.
void UI_PvpDefeat::waitingTime(float) {
    m_bTapAllowed = true;
    unschedule(schedule_selector(UI_PvpDefeat::waitingTime));
    if (!m_pTouchPrompt) return;
    m_pTouchPrompt->setVisible(true);
    m_pTouchPrompt->runAction(RepeatForever::create(
        Sequence::create(FadeIn::create(0.5f), DelayTime::create(1.f), FadeOut::create(0.5f))));
}

void UI_PvpDefeat::click_BackImage() {
    if (!m_bTapAllowed) return;
    // Cleared before leaving, so a second tap cannot ask for the PvP ready screen again.
    m_bTapAllowed = false;
    // The leave removes this screen with the battle's children.
    if (auto* battle = dynamic_cast<IBattleLayer*>(getParent())) battle->gotoPvpReady();
}
