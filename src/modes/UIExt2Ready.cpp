/*
 * Builds the PvP ready screen from GameDataMgr and drives its two server requests, the start and
 * the reward claim. ShowUI makes the background first, since everything else hangs on it, then the
 * buttons, party, keys and record. ClickNextBtn decides between starting, asking and refusing; a
 * start goes through startGame, which remembers the reply's serial, and update waits for that
 * record before it opens the versus tab. A claim works likewise, but watchClaim polls it and
 * settles the claimed flag in the game state. The reward table is a layer of its own, whose
 * pointers are cleared on closing.
 */
#include "modes/UIExt2Ready.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TextFormat.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "modes/EventScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

// Lobby tab numbers; if the lobby renumbers its tabs, these have to follow.
constexpr int kHeroTab = 3;
constexpr int kRankTab = 18;
constexpr int kVersusTab = 20;
constexpr int kHeroPopupInfo = 1;
// startGame and update both look the reply up under this tag, so it must be the one HttpMgr files
// the start under.
constexpr const char* kStartTag = "ext2gamestart";
constexpr const char* kReadyFolder = "Images/lobby_ui/battle/ready/";
constexpr const char* kRewardFolder = "Images/play_pvp/fight_reward/";

GameDataMgr* gd() { return GameDataMgr::getInstance(); }
std::string readyImage(const char* name) { return std::string(kReadyFolder) + name; }
std::string rewardImage(const char* name) { return std::string(kRewardFolder) + name; }

// A white caption with a black outline on `parent`.
void addOutlined(Node* parent, int text, float size, const Size& box, const Point& at) {
    // Anchored at its bottom right corner, so `at` gives the right edge and captions of different
    // length line up there.
    LabelTTF* label =
        CommonUI::makeLabel(Common::GetStr(text), size, box, kTextAlignmentRight, Color3B::WHITE);
    if (!label) return;
    CommonUI::addStroke(label, 3, Color3B::BLACK);
    label->setAnchorPoint(Point(1, 0));
    label->setPosition(at);
    parent->addChild(label);
}

// Index 0 shows the inactive picture and index 1 the active one, which showRewardPicture relies
// on. Null if either picture is missing.
MenuItemToggle* rewardTab(Ref* target, SEL_MenuHandler selector, const char* inactive, const char* active) {
    const std::string off = Common::GetPath(rewardImage(inactive));
    const std::string on = Common::GetPath(rewardImage(active));
    MenuItemImage* offItem = MenuItemImage::create(off, off);
    MenuItemImage* onItem = MenuItemImage::create(on, on);
    if (!offItem || !onItem) return nullptr;
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(target, selector, offItem, onItem);
    if (toggle) toggle->setAnchorPoint(Point(0, 0));
    return toggle;
}

// A notice on the lobby.
void notice(int text) {
    // Without a running lobby the notice is dropped, as it has no parent to sit on.
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (lobby)
        CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStr(text), "", lobby);
}

}  // namespace

UIExt2Ready* UIExt2Ready::create() {
    auto* screen = new UIExt2Ready();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

void UIExt2Ready::ShowUI() {
    scheduleUpdate();
    removeAllChildrenWithCleanup(true);
    // The children are gone by now, so the pointers into them are reset before anything is built.
    // A start or claim still out is left alone and stays watched.
    m_keys = EventKeyDisplay();
    m_pRewardLayer = nullptr;
    m_pRewardSprite = nullptr;
    m_pRankTab = m_pGradeTab = nullptr;
    m_pBackground = eventkit::addBackground(this, "Images/lobby_ui/battle/pvp/fight_ready_bg.png", 79);
    if (!m_pBackground) return;
    const Size bg = m_pBackground->getContentSize();

    TextStyle style;
    style.fontSize = 23;
    style.box = Size(400, 33);
    style.hAlign = kTextAlignmentRight;
    style.colour = Color3B(78, 208, 204);
    lobbykit_ui::addText(m_pBackground, Common::GetStr(73), style, Point(1, 0), Point(650, 700), 5);
    // The captions run from 365 down to 217 in steps of 37, and showMyRankData puts its values 2
    // lower: text 74 at 365 belongs to the rank line at 363, text 78 at 217 to the streak at 215.
    // The two sets have to move together.
    const int captions[5] = {74, 75, 76, 77, 78};
    for (int k = 0; k < 5; ++k)
        addOutlined(m_pBackground, captions[k], 24, Size(400, 34),
                    Point(448, 365.f - 37.f * static_cast<float>(k)));

    lobbykit_ui::addCloseButtons(m_pBackground, this, menu_selector(UIExt2Ready::ClickCloseBtn),
                                 Point(610, 762), Point(595, 752));
    eventkit::addCaptionedButton(m_pBackground, "Images/lobby_ui/battle/pvp/fight_ready_btn_enter_01.png",
                                 "Images/lobby_ui/battle/pvp/fight_ready_btn_enter_02.png", this,
                                 menu_selector(UIExt2Ready::ClickNextBtn), Point(bg.width / 2, 70), 81, 35,
                                 Size(400, 45), Point(-20, 8));
    eventkit::addCaptionedButton(m_pBackground, readyImage("eternal_ready_btn_team_01.png"),
                                 readyImage("eternal_ready_btn_team_02.png"), this,
                                 menu_selector(UIExt2Ready::ClickTeamBtn), Point(110, 695), 33, 25,
                                 Size(400, 35), Point(0, 2));
    eventkit::addCaptionedButton(m_pBackground, readyImage("eternal_ready_btn_reward01_01.png"),
                                 readyImage("eternal_ready_btn_reward01_02.png"), this,
                                 menu_selector(UIExt2Ready::ClickShowRewardBtn), Point(375, 185), 89, 25,
                                 Size(400, 35), Point(0, 3));
    eventkit::addCaptionedButton(m_pBackground, readyImage("eternal_ready_btn_reward02_01.png"),
                                 readyImage("eternal_ready_btn_reward02_02.png"), this,
                                 menu_selector(UIExt2Ready::ClickGetRewardBtn), Point(560, 185), 88, 25,
                                 Size(400, 35), Point(0, 0));

    if (Node* party = CommonUI::setMyPartyCardImage(0, this, menu_selector(UIExt2Ready::callbackHeroCard))) {
        party->setPosition(Point(-2, 310));
        m_pBackground->addChild(party);
    }
    initStaminaKeyUI(Point(26, 748));
    showMyRankData();
}

// The keys are built on the background, so that must exist; ShowUI returns before this call when
// it does not.
void UIExt2Ready::initStaminaKeyUI(const Point& origin) {
    m_keys.build(m_pBackground, origin, kExt2KeyStyle, gd()->m_nExt2Key, gd()->m_nExt2RefillTime);
}

void UIExt2Ready::showStaminaKeyUI(int keys, int refillSeconds) { m_keys.show(keys, refillSeconds); }

// No wins, and so an empty record too, give "0%" without a division by zero. Otherwise the rate is
// rounded to whole percent: 2 wins and 1 loss make 66.67, shown as 67%.
std::string UIExt2Ready::winRateText(int wins, int losses) {
    if (wins <= 0 || wins + losses <= 0) return "0%";
    const float rate = 100.f * static_cast<float>(wins) / static_cast<float>(wins + losses);
    return formatText("%.0f%%", {static_cast<double>(rate)});
}

// Can be repeated on a standing screen: the old elements go first, then new ones are added under
// the same tags. With no record stored the area stays blank.
void UIExt2Ready::showMyRankData() {
    if (!m_pBackground) return;
    // The sweep covers tags 11 to 18, so a new element of the record needs a tag inside that range
    // or it would pile up with each redraw. The inner loop also takes out several children with
    // one tag.
    for (int tag = kStreakTag; tag <= kWinRateTag; ++tag)
        while (Node* old = m_pBackground->getChildByTag(tag)) old->removeFromParentAndCleanup(true);
    const stExt2Rank* mine = gd()->m_pMyExt2Rank;
    if (!mine) return;

    TextStyle line;
    line.fontSize = 24;
    line.box = Size(183, 34);
    line.hAlign = kTextAlignmentRight;
    line.vAlign = kVerticalTextAlignmentBottom;
    line.colour = Color3B(88, 41, 0);
    const struct {
        std::string text;
        float y;
        int tag;
    } lines[5] = {
        {Common::GetStrFormat(5377, gd()->m_nExt2WinStreak), 215, kStreakTag},
        {winRateText(mine->nTotalWin, mine->nTotalLose), 252, kWinRateTag},
        {Common::GetStrFormat(5379, mine->nTotalLose), 289, kLossesTag},
        {Common::GetStrFormat(5378, mine->nTotalWin), 326, kWinsTag},
        {Common::GetStrFormat(5174, mine->nRank, mine->nRankPercent), 363, kRankTag},
    };
    for (const auto& l : lines)
        if (LabelTTF* label =
                lobbykit_ui::addText(m_pBackground, l.text, line, Point(1, 0), Point(635, l.y), 2))
            label->setTag(l.tag);

    TextStyle points;
    points.fontSize = 28;
    points.box = Size(183, 38);
    if (LabelTTF* label = lobbykit_ui::addText(m_pBackground, formatText("%d", {mine->nScore}), points,
                                               Point(0.5f, 0), Point(150, 205), 2))
        label->setTag(kPointsTag);

    ShowGradeSprite(getExt2Grade(mine->nRank, mine->nScore));

    TextStyle left;
    left.fontSize = 28;
    left.box = Size(400, 38);
    left.hAlign = kTextAlignmentRight;
    left.vAlign = kVerticalTextAlignmentBottom;
    const int hours = gd()->m_nExt1Remain;
    if (LabelTTF* label =
            lobbykit_ui::addText(m_pBackground, Common::GetStrFormat(5176, hours / 24, hours % 24), left,
                                 Point(1, 0), Point(650, 668), 2))
        label->setTag(kTimeLeftTag);
}

// Rank 1 gets badge 1 whatever the points, and an unranked player gets 9. Otherwise the floors are
// tried from the highest down and the first one reached decides, so they must stay in falling
// order. Rank 40 with 2600 points misses 5000, 4000 and 3000, reaches 2500 at k = 3 and gets badge
// 5; below 1500 points it is 9 again.
int UIExt2Ready::getExt2Grade(int rank, int points) {
    if (rank <= 0) return 9;
    if (rank == 1) return 1;
    static const int kFloors[7] = {5000, 4000, 3000, 2500, 2000, 1800, 1500};
    for (int k = 0; k < 7; ++k)
        if (points >= kFloors[k]) return k + 2;
    return 9;
}

// Adds a badge without removing an earlier one; showMyRankData has emptied kGradeTag before it
// calls this.
void UIExt2Ready::ShowGradeSprite(int grade) {
    if (!m_pBackground) return;
    if (grade < 1 || grade > 9) grade = 9;
    // The path is localised before the number goes in.
    const std::string path =
        formatText(Common::GetPath("Images/lobby_ui/battle/pvp/fight_ready_level0%d.png"), {grade});
    if (Sprite* badge = Sprite::create(path)) {
        badge->setPosition(Point(152, 330));
        m_pBackground->addChild(badge, 0, kGradeTag);
    }
}

// ---- Buttons ----

void UIExt2Ready::ClickCloseBtn(Ref*) { eventkit::switchTab(kRankTab); }

void UIExt2Ready::ClickTeamBtn(Ref*) { eventkit::switchTab(kHeroTab); }

void UIExt2Ready::replaceExt2LoadUI() {
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kVersusTab, -1);
}

// A key is used first, and premium currency counts just when no key is left. With a key, 299
// friend points start the fight at once, while 300 bring up the friendship question. Without a
// key, 5 gems bring up the pay question and 4 just the notice.
void UIExt2Ready::ClickNextBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    if (gd()->m_nExt2Key > 0) {
        if (gd()->m_nFriendPoint < kFriendshipAsk)
            startGame(false);
        else
            ask(kAskFriendshipText, menu_selector(UIExt2Ready::ClickStartNoFriendship));
        return;
    }
    if (gd()->m_nGem >= kStartPrice)
        ask(kAskPayText, menu_selector(UIExt2Ready::ClickZorelNextBtn));
    else
        notice(kNoKeyText);
}

// The questions live on the screen: a tab switch takes them along, so no OK reaches a freed screen.
void UIExt2Ready::ask(int text, SEL_MenuHandler ok) {
    CustomPopup::Create_Popup(this, ok, nullptr, nullptr, 2, "", Common::GetStr(text), "", this);
}

void UIExt2Ready::ClickZorelNextBtn(Ref*) { startGame(true); }

void UIExt2Ready::ClickStartNoFriendship(Ref*) { startGame(false); }

// Common end of the three ways to start; `pay` is true just after the pay question. It sends the
// request and arms the wait, but leaves the key and currency counts in the game state as they are.
void UIExt2Ready::startGame(bool pay) {
    HttpMgr* http = HttpMgr::getInstance();
    http->setIsSuccess(false);
    m_bWaiting = true;
    http->AdbrixRetention("StartExt2");
    if (pay) http->AdbrixRetention("Ext2_StaminaBuy_Zerul_5");
    // All zero, as this screen offers no items to choose.
    const int items[10] = {};
    // A start refused because one is pending leaves the record of the pending one to settle.
    http->CSExt2GameStart(items, pay);
    // Read after the send, so that it names the new request. Read earlier it would name the
    // previous start, and update would take that finished record for the answer.
    m_nStartSerial = http->getTagReply(kStartTag).serial;
}

void UIExt2Ready::update(float dt) {
    Layer::update(dt);
    if (!m_bWaiting) return;
    // The start's own reply record decides: the shared success flag is also set by the ranking
    // replies this screen's lobby sends without overlay.
    const HttpMgr::TagReply reply = HttpMgr::getInstance()->getTagReply(kStartTag);
    // Another serial, or a reply still on its way, keeps the wait going, and the next frame looks
    // again.
    if (reply.serial != m_nStartSerial || reply.pending) return;
    // The wait ends here whatever the answer was: a lost or refused start leaves the player on
    // this screen, where Enter can be tapped again.
    m_bWaiting = false;
    // The return code counts just when the reply carries one, and an opponent must be stored
    // because the versus screen shows the opponent's name. The tab switch comes last, since it
    // takes this screen away.
    if (reply.arrived && reply.hasReturnCode && reply.returnCode == 1 && gd()->m_pPVPEnemy)
        replaceExt2LoadUI();
}

// ---- Reward table ----

void UIExt2Ready::ClickShowRewardBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    // One table at a time: a second layer would overwrite the pointer that ClickHideRewardBtn
    // needs to remove the first.
    if (m_pRewardLayer) return;
    BlockLayer* layer = BlockLayer::create();
    // Both objects are made before either is attached, so a missing picture leaves no blocking
    // layer on the screen and no pointer set.
    Sprite* sprite = layer ? Sprite::create(rewardImage("fight_reward_bg.png")) : nullptr;
    if (!sprite) return;
    m_pRewardLayer = layer;
    addChild(layer, 10);
    layer->addChild(sprite);
    m_pRewardSprite = sprite;
    const Size s = sprite->getContentSize();
    TextStyle title;
    title.fontSize = 50;
    title.box = Size(400, 80);
    title.colour = Color3B(84, 25, 3);
    lobbykit_ui::addText(sprite, Common::GetStr(40), title, Point(0.5f, 0.5f),
                         Point(s.width / 2, s.height - 56));

    // For these tabs the picture ending in 02 is the inactive look, so it is passed first and
    // becomes index 0.
    m_pRankTab = rewardTab(this, menu_selector(UIExt2Ready::clickRankRewardTab), "fight_reward_tab01_02.png",
                           "fight_reward_tab01_01.png");
    m_pGradeTab = rewardTab(this, menu_selector(UIExt2Ready::clickRankGradeTab), "fight_reward_tab02_02.png",
                            "fight_reward_tab02_01.png");
    if (m_pRankTab && m_pGradeTab)
        if (Menu* tabs = Menu::createWithArray({m_pRankTab, m_pGradeTab})) {
            tabs->alignItemsHorizontallyWithPadding(-2);
            tabs->setPosition(Point(185, 670));
            sprite->addChild(tabs, 100);
        }
    lobbykit_ui::addCloseButtons(sprite, this, menu_selector(UIExt2Ready::ClickHideRewardBtn),
                                 Point(610, 762), Point(595, 752));
    // The table opens on the rank tab through that tab's own handler, so the sprite and the tabs
    // must be set by now.
    clickRankRewardTab(nullptr);
}

// Sets both toggles outright, so a second tap on the open tab leaves it lit. The old picture is
// removed before the new one is loaded; if loading fails, the area stays empty.
void UIExt2Ready::showRewardPicture(bool rankTab) {
    if (m_pRankTab) m_pRankTab->setSelectedIndex(rankTab ? 1 : 0);
    if (m_pGradeTab) m_pGradeTab->setSelectedIndex(rankTab ? 0 : 1);
    if (!m_pRewardSprite) return;
    while (Node* old = m_pRewardSprite->getChildByTag(kRewardPictureTag))
        old->removeFromParentAndCleanup(true);
    Sprite* picture = Sprite::create(
        Common::GetPath(rewardImage(rankTab ? "fight_reward_reward.png" : "fight_reward_grade.png")));
    if (!picture) return;
    picture->setAnchorPoint(Point(0, 0));
    picture->setPosition(Point(rankTab ? 38 : 35, 45));
    m_pRewardSprite->addChild(picture, 1, kRewardPictureTag);
}

void UIExt2Ready::clickRankRewardTab(Ref*) { showRewardPicture(true); }

void UIExt2Ready::clickRankGradeTab(Ref*) { showRewardPicture(false); }

// The sprite and the tabs live inside the layer and go with it, so their pointers are cleared too.
// With m_pRewardLayer null again, ClickShowRewardBtn can build a new table.
void UIExt2Ready::ClickHideRewardBtn(Ref*) {
    if (!m_pRewardLayer) return;
    BlockLayer* layer = m_pRewardLayer;
    m_pRewardLayer = nullptr;
    m_pRewardSprite = nullptr;
    m_pRankTab = m_pGradeTab = nullptr;
    layer->removeFromParentAndCleanup(true);
}

// ---- Claim and party ----

void UIExt2Ready::ClickGetRewardBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(eventkit::kTapEffect);
    // The flag belongs to the game state and not to the screen, so it still refuses after the
    // screen was left and opened again.
    if (gd()->m_bExt2Reward) {
        notice(kClaimedText);
        return;
    }
    // Set before the reply: a second tap is refused at once; the reply clears it on a refusal
    // other than "already claimed".
    const uint64_t serial = HttpMgr::getInstance()->CSExt2Reward();
    gd()->m_bExt2Reward = true;
    if (serial == 0) return;  // a claim still out decides
    // The serial ties the wait to this claim's reply, and the interval of 0 makes watchClaim run
    // each frame.
    m_claimWait.start("ext2reward", serial);
    schedule(schedule_selector(UIExt2Ready::watchClaim), 0.f);
}

// settleClaim works on the wait and the claimed flag together. Once the wait is no longer active,
// the polling takes itself off the schedule; the next claim puts it back.
void UIExt2Ready::watchClaim(float) {
    eventkit::settleClaim(m_claimWait, gd()->m_bExt2Reward);
    if (!m_claimWait.isActive()) unschedule(schedule_selector(UIExt2Ready::watchClaim));
}

// The user data is cast without a type check, so a menu item using this handler must carry a
// SpriteHeroCard or null. Without a card, a hero on it or a running lobby, the tap does nothing.
void UIExt2Ready::callbackHeroCard(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    auto* card = item ? static_cast<SpriteHeroCard*>(item->getUserData()) : nullptr;
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (!card || !lobby) return;
    if (stInvenCharacterInfo* hero = card->getCharacterInfo())
        HeroPopup::Create_Popup(lobby, hero, nullptr, nullptr, kHeroPopupInfo);
}
