// Tab 1, the lobby's home screen: the party on its animated map window, stamina and its refill
// countdown, the player's name, soul stones, the party's colour bonuses, the friend ranking row,
// the notice ticker and the buttons to the event modes, mail, quests, the collection and the party.

#include <cstdio>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/GameEnums.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyPartyMap.h"
#include "net/HttpMgr.h"
#include "social/UIRankViewRow.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/UINoticeBoard.h"

using namespace engine;

namespace {

// Tab indices handed to changeContentLayerWithMenuIndex.
constexpr int kTabHero = 3;
constexpr int kTabMailBox = 10;
constexpr int kTabEventMenu = 14;
constexpr int kTabQuest = 24;
constexpr int kNewBadgeTag = 100001;
constexpr int kTeamCaptionText = 155;

// The font name itself comes from the string table, under text 1000.
std::string font() { return Common::GetStr(1000); }

// Makes the label without a parent or position; callers either pass it to placed() or do both
// themselves. The result may be null, so every caller has to check it or use a helper that does.
LabelTTF* label(const std::string& text, float size, const Size& area, TextAlignment h,
                VerticalTextAlignment v, const Color3B& colour) {
    LabelTTF* l = LabelTTF::create(text, font(), size, area, h, v);
    if (l) l->setColor(colour);
    return l;
}

// The label on `parent` with `anchor` at `at`; null stays null.
LabelTTF* placed(Node* parent, LabelTTF* l, const Point& anchor, const Point& at, int z = 0) {
    if (!l) return nullptr;
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent->addChild(l, z);
    return l;
}

// A 2-point black outline behind the label.
void outline(LabelTTF* l) {
    if (!l) return;
    // The stroke is a child at z -1, so it moves with the label and is drawn behind it. It is made
    // once from the label as it is now, and nothing here redraws it if the text changes later.
    if (RenderTexture* stroke = CommonUI::createStroke(l, 2, Color3B(0, 0, 0), 255)) {
        const Size s = l->getContentSize();
        stroke->setPosition(Point(s.width / 2, s.height / 2));
        l->addChild(stroke, -1);
    }
}

// A button alone in a menu at `at`; null when its pictures are missing.
MenuItemImage* button(Node* parent, const std::string& normal, const std::string& pressed, Ref* target,
                      SEL_MenuHandler handler, const Point& at, float scale = 1.f) {
    MenuItemImage* item = MenuItemImage::create(normal, pressed, target, handler);
    if (!item) return nullptr;
    item->setAnchorPoint(Point(0, 0));
    // Position and scale go on the menu, not the item. Callers that show or hide the whole button
    // therefore go through getParent() on the returned item.
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(at);
    menu->setScale(scale);
    parent->addChild(menu);
    return item;
}

void newBadge(Node* item) {
    // Accepts null so that the result of button() can be passed in unchecked.
    if (!item) return;
    if (Sprite* badge = Sprite::create("Images/lobby_ui/mailbox/letter_icon_new01.png")) {
        badge->setPosition(Point(85, 98));
        item->addChild(badge, 10, kNewBadgeTag);
    }
}

// 999 is shown as it is; 1000 and above become "999+", which keeps the text within its narrow
// column.
std::string soulText(int n) { return n < 1000 ? std::to_string(n) : std::string("999+"); }

}  // namespace

// Builds the whole tab below one background sprite: every widget is its child and uses its
// coordinates. Only the tutorial box goes on the content layer instead. State such as new mail,
// the party or the bonuses is read once here, so a later change needs its own update or a rebuild.
void LobbyLayer::setMainContent() {
    if (!m_pContentLayer) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    TableMgr* tables = TableMgr::getInstance();
    m_pMainBg = Sprite::create("Images/lobby_ui/lobby/main_bg.png");
    // Everything below uses the background as parent without checking it again, so nothing can be
    // built without it.
    if (!m_pMainBg) return;
    Sprite* bg = m_pMainBg;
    bg->setAnchorPoint(Point(0.5f, 0.5f));
    bg->setPosition(contentCentre());
    m_pContentLayer->addChild(bg);

    // The map window: clouds drifting over the party slot.
    if (Sprite* slot =
            lobbykit_ui::addPartyMap(bg, "Images/lobby_ui/lobby/main_map_frame.png", Point(0, 0))) {
        // Place 0 is the leader, who has a getter of his own; places 1 to 4 come from the party
        // list. A null member gets the empty place drawn, so all five places are filled either
        // way.
        for (int i = 0; i <= 4; ++i) {
            const stInvenCharacterInfo* member =
                i == 0 ? gd->getMyTeamLeaderInfo() : gd->getMyTeamPartyInfo(i);
            if (member)
                lobbykit_ui::addPartyMember(slot, i, member->nTableID, member->nLevel, member->nEnchant);
            else
                lobbykit_ui::addEmptyPartyPlace(slot, i);
        }
    }

    // Anchored at its right edge, so the number ends at x 190 whatever its length. The countdown
    // is anchored at its left edge and starts at x 200, which keeps 10 points between them.
    LabelTTF* stamina = placed(bg,
                               label("", 25, Size(400, 80), kTextAlignmentRight, kVerticalTextAlignmentCenter,
                                     Color3B(255, 227, 74)),
                               Point(1, 0), Point(190, 737));
    // Right aligned as well: the name's area ends at x 630 and a longer name grows to the left.
    outline(placed(bg,
                   label(gd->m_strUserName, 25, Size(400, 35), kTextAlignmentRight,
                         kVerticalTextAlignmentBottom, Color3B(255, 255, 255)),
                   Point(1, 0), Point(630, 762)));
    LabelTTF* countdown = placed(bg,
                                 label("", 15, Size(200, 25), kTextAlignmentLeft,
                                       kVerticalTextAlignmentBottom, Color3B(255, 255, 255)),
                                 Point(0, 0), Point(200, 763));
    // Both labels are still empty. They are handed over before the two calls below, which bring
    // the stamina and countdown up to date without being given a label.
    setMainTabLabels(stamina, countdown);
    setCurrentStamina(gd->m_nStamina);
    // Shown at once; opening the tab neither counts the refill down nor asks the server.
    showRefillCountdown();

    const std::string lobbyDir = "Images/lobby_ui/lobby/";
    // Builds the normal and pressed picture paths from one stem: "main_btn_mail" gives
    // main_btn_mail_01.png and main_btn_mail_02.png, each passed through Common::GetPath.
    auto paths = [&](const char* stem) {
        return std::make_pair(Common::GetPath(lobbyDir + stem + "_01.png"),
                              Common::GetPath(lobbyDir + stem + "_02.png"));
    };
    auto [fight1, fight2] = paths("main_btn_fight");
    // This badge is shown unconditionally, unlike those on mail and quests, which depend on the
    // player's data. The five places in this row are 111 points apart, from x 77 to 521.
    newBadge(button(bg, fight1, fight2, this, menu_selector(LobbyLayer::callbackArena), Point(521, 101)));
    auto [mail1, mail2] = paths("main_btn_mail");
    MenuItemImage* mail =
        button(bg, mail1, mail2, this, menu_selector(LobbyLayer::callbackMailBoxBtn), Point(77, 101));
    if (gd->m_bNewMail) newBadge(mail);
    auto [quest1, quest2] = paths("main_btn_result");
    MenuItemImage* quest =
        button(bg, quest1, quest2, this, menu_selector(LobbyLayer::callbackQuestBtn), Point(188, 101));
    if (gd->newQuestIamgeSize() != 0) newBadge(quest);
    auto [book1, book2] = paths("main_btn_collac");
    button(bg, book1, book2, this, menu_selector(LobbyLayer::callbackCollection), Point(299, 101));
    // A plain sprite with one picture, not a menu item, so it fills the fourth place in the row
    // but has no handler.
    if (Sprite* guild = Sprite::create(Common::GetPath(lobbyDir + "main_btn_guild_03.png"))) {
        guild->setAnchorPoint(Point(0, 0));
        guild->setPosition(Point(410, 101));
        bg->addChild(guild);
    }

    if (UIRankViewRow* row = UIRankViewRow::create()) {
        row->setRankImgPath("Images/lobby_ui/lobby/main_font.png");
        row->setColorFont(Color3B(43, 43, 43));
        row->setColorScore(Color3B(79, 27, 0));
        row->setRankList(GameDataMgr::eRankList::Friend);
        // The first three friends and the player's own entry; they are passed on without a check
        // here.
        row->setData(gd->getFriendRank(0), gd->getFriendRank(1), gd->getFriendRank(2), gd->m_pMyFriendRank);
        row->setAnchorPoint(Point(0, 0));
        row->setPosition(Point(118, 296));
        bg->addChild(row);
    }

    if (UINoticeBoard* ticker = UINoticeBoard::create()) {
        ticker->setRandom(true);
        ticker->setMaskWidth(630);
        ticker->setAnchorPoint(Point(0, 0));
        ticker->setPosition(Point(35, 30));
        // Text 5274 is the one set directly and the loop pushes the twenty from 5275 to 5294, so
        // the ticker gets 21 texts. A new text needs the loop's upper bound moved.
        ticker->setString(Common::GetStr(5274));
        for (int text = 5275; text <= 5294; ++text) ticker->PushString(Common::GetStr(text));
        bg->addChild(ticker);
    }

    // The achievement and leaderboard buttons are made in any case and only hidden without an ID.
    // The choice is made once, while the tab is built.
    const bool google = !gd->m_strGoogleID.empty();
    if (MenuItemImage* achieve =
            button(bg, "Images/achieve_w.png", "Images/achieve_g.png", this,
                   menu_selector(LobbyLayer::callbackAchievement), Point(600, 700), 0.8f))
        achieve->getParent()->setVisible(google);
    if (MenuItemImage* leader = button(bg, "Images/leader_w.png", "Images/leader_g.png", this,
                                       menu_selector(LobbyLayer::callbackLeaderboard), Point(555, 700), 0.8f))
        leader->getParent()->setVisible(google);
    auto [party1, party2] = paths("main_btn_party");
    button(bg, party1, party2, this, menu_selector(LobbyLayer::callbackParty), Point(535, 415));

    if (Sprite* souls = Sprite::create("Images/lobby_ui/lobby/soulstone.png")) {
        souls->setPosition(Point(58, 415));
        bg->addChild(souls);
        // The columns are not in kind order: kind 4 stands second, at x 77, and kind 3 last, at x
        // 173. Both arrays are read with the same index, so change them together.
        const int kinds[4] = {1, 4, 2, 3};
        const float xs[4] = {32, 77, 126, 173};
        for (int k = 0; k < 4; ++k) {
            if (LabelTTF* l =
                    label(soulText(gd->getSoulStone(kinds[k])), 18, Size(80, 28), kTextAlignmentCenter,
                          kVerticalTextAlignmentCenter, Color3B(255, 255, 255))) {
                // Relative to the soul stone picture, because the label is its child.
                l->setPosition(Point(xs[k], 15));
                souls->addChild(l);
            }
        }
    }

    const bool bonus = gd->getTeamColorDataSize() > 0;
    if (MenuItemImage* team = button(bg, "Images/lobby_ui/lobby/main_btn_team_01.png",
                                     "Images/lobby_ui/lobby/main_btn_team_02.png", this,
                                     menu_selector(LobbyLayer::callbackTeamDeck), Point(58, 697), 0.8f)) {
        // Hidden when the party has no colour bonus, which leaves no way to open the panel below.
        team->getParent()->setVisible(bonus);
        const Size s = team->getContentSize();
        if (LabelTTF* caption =
                label(Common::GetStr(kTeamCaptionText), 28, Size(400, 38), kTextAlignmentCenter,
                      kVerticalTextAlignmentCenter, Color3B(255, 255, 255))) {
            caption->setPosition(Point(s.width / 2, s.height / 2 + 5));
            team->addChild(caption, 5);
        }
    }
    const std::string pop = Common::GetPath(lobbyDir + "main_pop_bg.png");
    // The whole panel is one button with the same picture for both states, so a tap anywhere on it
    // closes it.
    if (MenuItemImage* popup =
            button(bg, pop, pop, this, menu_selector(LobbyLayer::callbackCloseStatBG), Point(60, 430))) {
        popup->setVisible(false);
        // Kept for callbackTeamDeck and callbackCloseStatBG. Unlike the other buttons, the panel
        // is hidden on the item itself and not on its menu, so both handlers must do the same.
        m_pBonusItem = popup;
        // Indexed by grade. Grades start at 1, so entry 0 is null and the range test below keeps
        // it from being used.
        static const char* const kGradeIcon[6] = {nullptr,
                                                  "Images/lobby_ui/lobby/main_icon_c.png",
                                                  "Images/lobby_ui/lobby/main_icon_b.png",
                                                  "Images/lobby_ui/lobby/main_icon_a.png",
                                                  "Images/lobby_ui/lobby/main_icon_s.png",
                                                  "Images/lobby_ui/lobby/main_icon_ss.png"};
        for (int i = 0; i < 3; ++i) {
            const int id = gd->getTeamColorDataWithIndex(i);
            const TB_PARTY* party = findInIntMap(tables->m_mapParty, id);
            // An id without a table row leaves its line blank; the lines after it do not move up.
            if (!party) continue;
            // The three lines stand at y 156, 95 and 34, from top to bottom.
            const float y = 156.f - 61.f * static_cast<float>(i);
            const int grade = party->nUnknown2;  // the bonus grade
            if (grade >= 1 && grade <= 5) {
                if (Sprite* icon = Sprite::create(kGradeIcon[grade])) {
                    icon->setPosition(Point(75, y + 14));
                    popup->addChild(icon);
                }
            }
            // The separate text entry wins; the names in the party row are the fallback when there
            // is none.
            const TB_PARTY_TEXT* text = Common::PartyText(id);
            const std::string title = text ? text->szName : party->szName;
            const std::string desc = text ? text->szDesc : party->szDesc;
            if (LabelTTF* l = label(title, 25, Size(400, 35), kTextAlignmentCenter,
                                    kVerticalTextAlignmentBottom, Color3B(9, 93, 82))) {
                l->setAnchorPoint(Point(0.5f, 0));
                l->setPosition(Point(205, y));
                popup->addChild(l);
            }
            if (LabelTTF* l = label(desc, 25, Size(400, 35), kTextAlignmentLeft, kVerticalTextAlignmentBottom,
                                    Color3B(128, 52, 23))) {
                l->setAnchorPoint(Point(0, 0));
                l->setPosition(Point(295, y));
                popup->addChild(l);
            }
        }
    }

    // Steps 4 and 6 open their box here, while steps 1, 3 and 5 are handled in
    // showTutorialTextBox. Phase 0 means the first tap changes the text and the second removes the
    // box and points at Adventure.
    if (gd->m_nTutorialStep == 4) showTutorialText(5295, 0);
    if (gd->m_nTutorialStep == 6) showTutorialText(5296, 0);
}

// ---- Buttons ----

void LobbyLayer::callbackArena(Ref*) {
    // As with mail, quests and the collection, the tap is ignored while a tutorial step is
    // running, so the player can't leave the guided path.
    if (GameDataMgr::getInstance()->m_nTutorialStep == 0) changeContentLayerWithMenuIndex(kTabEventMenu, -1);
}

void LobbyLayer::callbackMailBoxBtn(Ref*) {
    if (GameDataMgr::getInstance()->m_nTutorialStep == 0) changeContentLayerWithMenuIndex(kTabMailBox, -1);
}

void LobbyLayer::callbackQuestBtn(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nTutorialStep != 0) return;
    // Set before the switch, so the value is in place by the time the quest tab opens.
    gd->m_nArgQuestTab = 1;
    changeContentLayerWithMenuIndex(kTabQuest, -1);
}

void LobbyLayer::callbackCollection(Ref*) {
    // Sends a request instead of switching tabs here.
    if (GameDataMgr::getInstance()->m_nTutorialStep == 0) HttpMgr::getInstance()->CSBooklist();
}

void LobbyLayer::callbackParty(Ref*) {
    const int step = GameDataMgr::getInstance()->m_nTutorialStep;
    // Steps 3 and 5 send the player to the heroes, so this button stays open in them, just like
    // the hero button in callbackMenuBtn.
    if (step == 0 || step == 3 || step == 5) changeContentLayerWithMenuIndex(kTabHero, -1);
}

void LobbyLayer::callbackTeamDeck(Ref*) {
    // The same button opens and closes the panel, while callbackCloseStatBG can only hide it.
    if (m_pBonusItem) m_pBonusItem->setVisible(!m_pBonusItem->isVisible());
}

void LobbyLayer::callbackCloseStatBG(Ref*) {
    if (m_pBonusItem) m_pBonusItem->setVisible(false);
}

// Neither this nor the leaderboard checks the tutorial step.
void LobbyLayer::callbackAchievement(Ref*) { HttpMgr::getInstance()->ShowAchievement(); }
void LobbyLayer::callbackLeaderboard(Ref*) { HttpMgr::getInstance()->ShowLeaderBoard(); }
