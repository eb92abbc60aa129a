/*
 * Builds the tower's ready screen on one background sprite and handles its buttons. ShowUI clears
 * everything, makes the background, then adds captions, buttons, party and keys, and ends with
 * showMyRankData, which can run again alone because it removes its own tagged elements first. The
 * tab buttons just switch lobby tabs, while the reward table opens and closes on top of the
 * background. Claiming the reward raises a flag in GameDataMgr and starts a wait, which watchClaim
 * polls until it is settled. The background pointer is the shared precondition: the drawing
 * methods return early without it.
 */
#include "modes/UIExt1Ready.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "modes/EventScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

// Lobby tab numbers handed to eventkit::switchTab; they must agree with the lobby's own numbering,
// or a button opens the wrong screen.
constexpr int kHeroTab = 3;
constexpr int kRankTab = 15;
constexpr int kShopTab = 17;
constexpr int kHeroPopupInfo = 1;
constexpr const char* kFolder = "Images/lobby_ui/battle/ready/";

std::string readyImage(const char* name) { return std::string(kFolder) + name; }

// A white caption with a black outline, anchored at `anchor`, on `parent`.
void addOutlined(Node* parent, int text, float size, const Size& box, TextAlignment align,
                 const Point& anchor, const Point& at) {
    LabelTTF* label = CommonUI::makeLabel(Common::GetStr(text), size, box, align, Color3B::WHITE);
    if (!label) return;
    CommonUI::addStroke(label, 3, Color3B::BLACK);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label);
}

}  // namespace

UIExt1Ready* UIExt1Ready::create() {
    auto* screen = new UIExt1Ready();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

void UIExt1Ready::ShowUI() {
    // Makes ShowUI repeatable: a second call starts from an empty layer instead of stacking a
    // second screen over the first.
    removeAllChildrenWithCleanup(true);
    // The key display was built on the background that has just been removed, so it is reset here
    // and built again by initStaminaKeyUI below.
    m_keys = EventKeyDisplay();
    m_pBackground = eventkit::addBackground(this, "Images/lobby_ui/battle/ready/eternal_ready_bg.png", 91);
    // Everything below is placed on the background, so without it the screen stays empty and later
    // calls to showMyRankData do nothing.
    if (!m_pBackground) return;
    const Size bg = m_pBackground->getContentSize();

    TextStyle style;
    style.fontSize = 23;
    style.box = Size(400, 33);
    style.hAlign = kTextAlignmentRight;
    style.colour = Color3B(78, 208, 204);
    lobbykit_ui::addText(m_pBackground, Common::GetStr(83), style, Point(1, 0), Point(650, 700), 5);
    const int captions[3] = {84, 85, 86};
    // The three captions run downwards 50 apart, at y 345, 295 and 245, with their right edges at
    // x 479.
    for (int k = 0; k < 3; ++k)
        addOutlined(m_pBackground, captions[k], 24, Size(400, 34), kTextAlignmentRight, Point(1, 0),
                    Point(479, 345.f - 50.f * static_cast<float>(k)));
    addOutlined(m_pBackground, 87, 20, Size(400, 30), kTextAlignmentCenter, Point(0.5f, 0.5f),
                Point(153, 234));

    lobbykit_ui::addCloseButtons(m_pBackground, this, menu_selector(UIExt1Ready::ClickCloseBtn),
                                 Point(610, 762), Point(595, 752));
    eventkit::addCaptionedButton(m_pBackground, "Images/lobby_ui/battle/rank/eternal_rank_btn_ready_01.png",
                                 "Images/lobby_ui/battle/rank/eternal_rank_btn_ready_02.png", this,
                                 menu_selector(UIExt1Ready::ClickNextBtn), Point(bg.width / 2, 70), 82, 38,
                                 Size(400, 48), Point(0, 8));
    eventkit::addCaptionedButton(m_pBackground, readyImage("eternal_ready_btn_team_01.png"),
                                 readyImage("eternal_ready_btn_team_02.png"), this,
                                 menu_selector(UIExt1Ready::ClickTeamBtn), Point(110, 695), 33, 25,
                                 Size(400, 35), Point(0, 2));
    eventkit::addCaptionedButton(m_pBackground, readyImage("eternal_ready_btn_reward01_01.png"),
                                 readyImage("eternal_ready_btn_reward01_02.png"), this,
                                 menu_selector(UIExt1Ready::ClickShowRewardBtn), Point(375, 185), 89, 20,
                                 Size(400, 35), Point(0, 3));
    eventkit::addCaptionedButton(m_pBackground, readyImage("eternal_ready_btn_reward02_01.png"),
                                 readyImage("eternal_ready_btn_reward02_02.png"), this,
                                 menu_selector(UIExt1Ready::ClickGetRewardBtn), Point(560, 185), 88, 20,
                                 Size(400, 35), Point(0, 2));

    // The cards report taps to callbackHeroCard on this screen. Without a party node the rest of
    // the screen is still built.
    if (Node* party = CommonUI::setMyPartyCardImage(0, this, menu_selector(UIExt1Ready::callbackHeroCard))) {
        party->setPosition(Point(-2, 310));
        m_pBackground->addChild(party);
    }
    // Keys and record both draw on the background, so these two calls have to come after it has
    // been set.
    initStaminaKeyUI(Point(20, 750));
    showMyRankData();
}

void UIExt1Ready::initStaminaKeyUI(const Point& origin) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_keys.build(m_pBackground, origin, kExt1KeyStyle, gd->m_nExt1Key, gd->m_nExt1RefillTime);
}

void UIExt1Ready::showStaminaKeyUI(int keys, int refillSeconds) { m_keys.show(keys, refillSeconds); }

void UIExt1Ready::showMyRankData() {
    // A ranking reply can ask for a redraw when no background exists, for example before ShowUI
    // has run.
    if (!m_pBackground) return;
    // Clears tags 11 to 17, the whole range of record elements, so a redraw doesn't lay new text
    // over old. The inner `while` also removes duplicates under one tag, which arise when
    // ShowGradeSprite is called by itself, since it adds a badge without removing the last. The
    // reward table's tag, 10001, lies outside the range, so an open table survives a redraw.
    for (int tag = 11; tag <= kGradeTag; ++tag)
        while (Node* old = m_pBackground->getChildByTag(tag)) old->removeFromParentAndCleanup(true);
    GameDataMgr* gd = GameDataMgr::getInstance();

    TextStyle line;
    line.fontSize = 24;
    line.box = Size(183, 34);
    line.hAlign = kTextAlignmentRight;
    line.vAlign = kVerticalTextAlignmentBottom;
    line.colour = Color3B(88, 41, 0);
    const std::string lines[3] = {Common::GetStrFormat(5172, gd->m_nExt1MyMaxStage),
                                  Common::GetStrFormat(5173, gd->m_nExt1MyTryCount),
                                  Common::GetStrFormat(5174, gd->m_nExt1MyRank, gd->m_nExt1MyRankPercent)};
    const int tags[3] = {kFloorTag, kPlaysTag, kRankTag};
    float y = 205;
    for (int k = 0; k < 3; ++k) {
        // The step is added before drawing, so the floor line sits at y 251, plays at 297 and rank
        // at 343: the array runs from the bottom line up.
        y += 46;
        if (LabelTTF* label =
                lobbykit_ui::addText(m_pBackground, lines[k], line, Point(1, 0), Point(635, y), 2))
            label->setTag(tags[k]);
    }

    TextStyle points;
    points.fontSize = 28;
    points.box = Size(183, 38);
    if (LabelTTF* label =
            lobbykit_ui::addText(m_pBackground, Common::GetStrFormat(5175, gd->m_nExt1MyHighScore), points,
                                 Point(0.5f, 0), Point(150, 180), 2))
        label->setTag(kPointsTag);

    // Has to follow the clearing loop above, which takes away the previous badge.
    ShowGradeSprite(getExt1Grade(gd->m_nExt1MyRank, gd->m_nExt1MyRankPercent));

    TextStyle left;
    left.fontSize = 28;
    left.box = Size(400, 38);
    left.hAlign = kTextAlignmentRight;
    left.vAlign = kVerticalTextAlignmentBottom;
    // The remaining time is counted in whole hours and split into days and hours: 50 gives 2 days
    // and 2 hours.
    const int hours = gd->m_nExt1Remain;
    if (LabelTTF* label =
            lobbykit_ui::addText(m_pBackground, Common::GetStrFormat(5176, hours / 24, hours % 24), left,
                                 Point(1, 0), Point(650, 668), 2))
        label->setTag(kTimeLeftTag);
}

// Position decides first, and the percentile counts only beyond rank 200, so the order of the
// tests matters. Rank 50 gives grade 3 whatever its percentile; rank 201 gives 6 at percentile 0,
// 7 at 1 to 4, 8 at 5 to 29 and 9 from 30 on. An unranked player gets 9, the same as the lowest
// band.
int UIExt1Ready::getExt1Grade(int rank, int percentile) {
    if (rank <= 0) return 9;
    if (rank == 1) return 1;
    if (rank <= 10) return 2;
    if (rank <= 50) return 3;
    if (rank <= 100) return 4;
    if (rank <= 200) return 5;
    if (percentile <= 0) return 6;
    if (percentile <= 4) return 7;
    if (percentile < 30) return 8;
    return 9;
}

void UIExt1Ready::ShowGradeSprite(int grade) {
    if (!m_pBackground) return;
    // getExt1Grade stays within 1..9, so this matters only for other callers; it keeps the number
    // in the file name to one of the nine badges.
    if (grade < 1 || grade > 9) grade = 9;
    // The path is localised before the number goes in.
    const std::string path = formatText(Common::GetPath(readyImage("eternal_ready_level0%d.png")), grade);
    if (Sprite* badge = Sprite::create(path)) {
        // The badge is added with kGradeTag so that the next showMyRankData can find and remove
        // it.
        badge->setPosition(Point(152, 330));
        m_pBackground->addChild(badge, 0, kGradeTag);
    }
}

void UIExt1Ready::ClickCloseBtn(Ref*) { eventkit::switchTab(kRankTab); }

void UIExt1Ready::ClickNextBtn(Ref*) { eventkit::switchTab(kShopTab); }

void UIExt1Ready::ClickTeamBtn(Ref*) { eventkit::switchTab(kHeroTab); }

void UIExt1Ready::ClickShowRewardBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    // Only one table can be open: while its tag is present, a further tap just plays the sound.
    if (!m_pBackground || m_pBackground->getChildByTag(kRewardTableTag)) return;
    const std::string table = Common::GetPath("Images/lobby_ui/battle/reward/eternal_reward_bg.png");
    // The picture itself is the button, with the same image for both states, so a tap anywhere on
    // it closes the table without a visible press.
    MenuItemImage* picture =
        MenuItemImage::create(table, table, this, menu_selector(UIExt1Ready::ClickHideRewardBtn));
    if (!picture) return;
    picture->setAnchorPoint(Point(0, 0));
    picture->setPosition(Point(0, 0));
    Menu* menu = Menu::createWithItem(picture);
    if (!menu) return;
    menu->setPosition(Point(0, 0));
    // The tag goes on the menu, not the picture, so removing that one child takes the picture and
    // its close button along. Order 5 puts it above the badge, which is at 0.
    m_pBackground->addChild(menu, 5, kRewardTableTag);
    const std::string close = "Images/lobby_ui/common/common_btn_close_01.png";
    lobbykit_ui::addButton(picture, close, close, this, menu_selector(UIExt1Ready::ClickHideRewardBtn),
                           Point(610, 762));
}

// Reached from both the picture and its close button; does nothing when no table is open.
void UIExt1Ready::ClickHideRewardBtn(Ref*) {
    if (m_pBackground && m_pBackground->getChildByTag(kRewardTableTag))
        m_pBackground->removeChildByTag(kRewardTableTag, true);
}

void UIExt1Ready::ClickGetRewardBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The flag covers a reward already claimed and a claim still under way, so both end in the
    // same popup and no second request is sent. The popup needs a running lobby; without one the
    // tap is dropped silently.
    if (gd->m_bExt1Reward) {
        if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
            CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStr(kClaimedText),
                                      "", lobby);
        return;
    }
    // Set before the reply: a second tap is refused at once; the reply clears it on a refusal
    // other than "already claimed".
    const uint64_t serial = HttpMgr::getInstance()->CSExt1Reward();
    gd->m_bExt1Reward = true;
    if (serial == 0) return;  // a claim still out decides
    m_claimWait.start("ext1reward", serial);
    // An interval of 0 runs watchClaim on every frame, until it unschedules itself.
    schedule(schedule_selector(UIExt1Ready::watchClaim), 0.f);
}

void UIExt1Ready::watchClaim(float) {
    // Settling comes before the check below, so polling stops in the same frame in which the wait
    // ends.
    eventkit::settleClaim(m_claimWait, GameDataMgr::getInstance()->m_bExt1Reward);
    if (!m_claimWait.isActive()) unschedule(schedule_selector(UIExt1Ready::watchClaim));
}

void UIExt1Ready::callbackHeroCard(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    // The user data is an untyped pointer and this cast checks nothing, so whatever builds the
    // party cards must store a SpriteHeroCard there. The sender's own type is checked, and a
    // sender that is no menu item ends as a null card.
    auto* card = item ? static_cast<SpriteHeroCard*>(item->getUserData()) : nullptr;
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (!card || !lobby) return;
    // A card without a hero opens no popup.
    if (stInvenCharacterInfo* hero = card->getCharacterInfo())
        HeroPopup::Create_Popup(lobby, hero, nullptr, nullptr, kHeroPopupInfo);
}

void UIExt1Ready::update(float dt) { Layer::update(dt); }
