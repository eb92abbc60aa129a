/*
 * Builds the panel's node tree anew for each opened area and tears it down on close, so the node
 * pointers it keeps are valid only in between. OpenStageDetail fills the tree, sends the ranking
 * request and notes its serial; checkRankReply then polls for that serial and, on success, lets
 * SetUserRank draw the entries. Their photos go through one loader that all panels share. Closing
 * stops the poll and calls initHttpRequest on the loader before the nodes go, then moves the lobby
 * off the empty tab that opening had put it on.
 */
#include "lobby/UIDetailStage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "social/ProfilePhotoLoader.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr const char* kFolder = "Images/lobby_ui/adv/detail/";
// One lit picture per star position, indexed by the star's place in the row and not by the grade.
constexpr const char* kLitStar[3] = {"Images/lobby_ui/adv/detail/wmap_star02.png",
                                     "Images/lobby_ui/adv/detail/wmap_star03.png",
                                     "Images/lobby_ui/adv/detail/wmap_star04.png"};
constexpr const char* kUnlitStar = "Images/lobby_ui/adv/detail/wmap_star01.png";
constexpr float kRowHeight = 74.f;
constexpr Size kListView(625, 370);
constexpr int kRankTag = 20;
constexpr int kDimTag = 21;

std::string detailImage(const char* name) { return std::string(kFolder) + name; }

const TB_STAGE* stageRow(int stage) { return findInIntMap(TableMgr::getInstance()->m_mapStage, stage); }

// The local text wins over the table's own name; a stage found in neither gives an empty string,
// so callers can print the result unchecked.
std::string stageName(int stage) {
    if (const TB_STAGE_TEXT* local = Common::StageText(stage)) return local->szName;
    const TB_STAGE* row = stageRow(stage);
    return row ? row->szName : "";
}

TextStyle plain(float size, Size box, TextAlignment h = kTextAlignmentLeft) {
    TextStyle style;
    style.fontSize = size;
    style.box = box;
    style.hAlign = h;
    return style;
}

}  // namespace

ProfilePhotoLoader& UIDetailStage::m_queHttpRequest() {
    static ProfilePhotoLoader* loader = nullptr;  // class-wide, until a reset
    return *engine::lifetime::single(loader, [] { return new ProfilePhotoLoader(); });
}

UIDetailStage* UIDetailStage::create() {
    auto* panel = new UIDetailStage();
    // Until autorelease is called nothing else owns the panel, so a failed init has to delete it
    // by hand.
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

UIDetailStage::~UIDetailStage() = default;

void UIDetailStage::sceneinit(Node* parent) {
    // A panel that already has a parent is left alone, so a second call neither adds it twice nor
    // hides an open one.
    if (!parent || getParent()) return;
    setAnchorPoint(Point(0, 0));
    setPosition(Point(0, 145));
    setVisible(false);
    parent->addChild(this, LobbyLayer::kTopZ);
}

void UIDetailStage::OpenStageDetail(int count, int firstStage, bool) {
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (lobby) lobby->changeContentLayerWithMenuIndex(kEmptyTab, -1);
    // Opening again without a close is possible, so the previous area's nodes and pointers go
    // first; otherwise the new panel would be stacked on the old one.
    clearPanel();
    m_nFirstStage = firstStage;
    m_nSelected = firstStage;
    m_bOpen = true;
    setVisible(true);

    if (BlockLayer* dim = BlockLayer::create()) addChild(dim, -1, kDimTag);
    m_pPanel = Sprite::create(detailImage("wmap_bg.png"));
    if (!m_pPanel) return;
    m_pPanel->setPosition(Point(360, 500));
    addChild(m_pPanel);
    const Size bg = m_pPanel->getContentSize();
    lobbykit_ui::addText(m_pPanel, stageName(firstStage), plain(36, Size(500, 50), kTextAlignmentCenter),
                         Point(0.5f, 0.5f), Point(bg.width / 2, bg.height - 50));
    // The achievement line always read 50 % in this panel.
    lobbykit_ui::addText(m_pPanel, "50%", plain(26, Size(200, 36), kTextAlignmentCenter), Point(0.5f, 0.5f),
                         Point(bg.width / 2, bg.height - 95));

    // The list: rows past the next playable stage are locked.
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Keeps the row count within 0 to 10: a count of 12 lists ten stages, a negative one lists
    // none.
    const int shown = std::clamp(count, 0, kMaxStages);
    ScrollView* list = ScrollView::create(kListView);
    if (list) {
        list->setDirection(kScrollViewDirectionVertical);
        list->setPosition(Point(30, 200));
        list->setDelegate(this);
        m_pPanel->addChild(list, 1);
        // The content is at least as tall as the view, so a short list still starts at the top
        // edge. Ten rows need 740, three rows (222) are raised to 370.
        const float height = std::max(kListView.height, kRowHeight * static_cast<float>(shown));
        list->setContentSize(Size(kListView.width, height));
        // Starts the list at its first row: y grows upwards, so content taller than the view is
        // shifted down by the excess. Ten rows give 370 - 740 = -370; a list that fits gives 0.
        list->setContentOffset(Point(0, kListView.height - height));
        for (int i = 0; i < shown; ++i) {
            const int stage = firstStage + i;
            // The stage right after the best one is still open. With a best stage of 5, stage 6
            // can be picked and stage 7 is locked.
            Node* row = makeRow(i, stage, stage > gd->m_nBestStage + 1);
            // Rows are laid from the top down. With ten of them, row 0 sits at 740 - 74 = 666 and
            // row 9 at 0.
            row->setPosition(Point(0, height - kRowHeight * static_cast<float>(i + 1)));
            list->getContainer()->addChild(row);
            m_vecRows.push_back(row);
        }
    }

    // Up to four creature previews.
    if (const TB_STAGE* row = stageRow(firstStage)) {
        TableMgr* tables = TableMgr::getInstance();
        for (int i = 0, placed = 0; i < 4; ++i) {
            const TB_CREATURE* creature = findInIntMap(tables->m_mapCreature, row->nRewardCreature[i]);
            if (Sprite* portrait = creature ? CommonUI::createPortrait(creature, 0.6f) : nullptr) {
                // `placed` advances only when a portrait was made, so an unknown creature leaves
                // no gap: the portraits take x 90, 210, 330 and 450 in turn.
                portrait->setPosition(Point(90.f + 120.f * placed++, 140));
                m_pPanel->addChild(portrait, 2);
            }
        }
    }

    lobbykit_ui::addButton(m_pPanel, detailImage("btn_join_01.png"), detailImage("btn_join_01.png"), this,
                           menu_selector(UIDetailStage::CallbackOK), Point(bg.width / 2 + 120, 50));
    lobbykit_ui::addButton(m_pPanel, "Images/lobby_ui/common/closebtn.png",
                           "Images/lobby_ui/common/closebtn.png", this,
                           menu_selector(UIDetailStage::CallbackCancel), Point(bg.width / 2 - 120, 50));

    // The ranking: a spinner until this request's own reply is in.
    m_pSpinner = Sprite::create(kSpinnerImage);
    if (m_pSpinner) {
        m_pSpinner->setPosition(Point(bg.width - 120, bg.height - 150));
        m_pSpinner->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
        m_pPanel->addChild(m_pSpinner, 5);
    }
    HttpMgr* http = HttpMgr::getInstance();
    http->CSStageRank(firstStage);
    // Read after the send, so that the serial is the one of the request just made; checkRankReply
    // compares every later reply state with it.
    m_nRankSerial = http->getTagReply("getrank").serial;
    // An interval of 0 asks for a check on every frame until checkRankReply or closeDetail
    // unschedules it.
    schedule(schedule_selector(UIDetailStage::checkRankReply), 0.f);
}

// Builds one list row without placing it; the caller sets its position, as that depends on the
// height of the whole list. `index` only gives the printed number, which counts from 1 within the
// area, while `stage` is the key for name, score and tap.
Node* UIDetailStage::makeRow(int index, int stage, bool locked) {
    Node* row = Node::create();
    row->setContentSize(Size(kListView.width, kRowHeight));
    lobbykit_ui::addText(row, formatText("%d. %s", index + 1, stageName(stage)), plain(26, Size(330, 40)),
                         Point(0, 0.5f), Point(20, kRowHeight / 2), 1);
    const stStageScore* score = GameDataMgr::getInstance()->getStageScoreData(stage);
    // A stage without a score record counts as grade 0 with score 0, so it shows three unlit
    // stars.
    const int grade = score ? score->nGrade : 0;
    for (int k = 0; k < 3; ++k) {
        // Grade 2 lights places 0 and 1 with their own pictures and leaves place 2 unlit.
        if (Sprite* star = Sprite::create(k < grade ? kLitStar[k] : kUnlitStar)) {
            star->setPosition(Point(370.f + 36.f * k, kRowHeight / 2));
            row->addChild(star, 1);
        }
    }
    lobbykit_ui::addText(row, std::to_string(score ? score->nScore : 0),
                         plain(24, Size(120, 40), kTextAlignmentRight), Point(1, 0.5f),
                         Point(kListView.width - 10, kRowHeight / 2), 1);
    if (locked) {
        if (Sprite* lock = Sprite::create(detailImage("wmap_list_lock.png"))) {
            lock->setAnchorPoint(Point(0, 0));
            row->addChild(lock, 2);
        }
        return row;
    }
    MenuItem* pick = MenuItem::create(this, menu_selector(UIDetailStage::CallbackClickSubPoint));
    // The item has no picture of its own; given the row's size, it makes the whole row respond to
    // a tap.
    pick->setContentSize(row->getContentSize());
    pick->setAnchorPoint(Point(0, 0));
    // The tag carries the stage number to CallbackClickSubPoint, which has nothing else to tell
    // the rows apart.
    pick->setTag(stage);
    Menu* menu = Menu::createWithItem(pick);
    menu->setPosition(Point(0, 0));
    row->addChild(menu, 0);
    return row;
}

void UIDetailStage::CallbackClickSubPoint(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    m_nSelected = item->getTag();
    // The choice is also written to the game state, so it outlives the panel; closeDetail does not
    // undo it.
    GameDataMgr::getInstance()->m_nSelectStage = m_nSelected;
}

void UIDetailStage::checkRankReply(float) {
    const HttpMgr::TagReply r = HttpMgr::getInstance()->getTagReply("getrank");
    // Another request's reply is not this panel's; a lost request the player gave up ends the wait.
    if (r.serial != m_nRankSerial || (r.pending && !r.arrived)) return;
    // The awaited request is settled, whether answered or lost, so the poll ends before the result
    // is looked at. A failed ranking is therefore not asked for again.
    unschedule(schedule_selector(UIDetailStage::checkRankReply));
    removeSpinner();
    // Any other outcome just leaves the panel without a ranking; the spinner is already gone.
    if (r.readable && r.hasReturnCode && r.returnCode == 1) SetUserRank();
}

void UIDetailStage::removeSpinner() {
    // The spinner is null when its picture could not be loaded or it was removed before; both
    // cases are fine here.
    if (m_pSpinner) m_pSpinner->removeFromParentAndCleanup(true);
    m_pSpinner = nullptr;
}

void UIDetailStage::SetUserRank() {
    if (!m_pPanel) return;
    // A ranking drawn earlier is replaced, so repeated calls do not pile up entries.
    if (m_pRankLayer) m_pRankLayer->removeFromParentAndCleanup(true);
    m_pRankLayer = Node::create();
    m_pPanel->addChild(m_pRankLayer, 4, kRankTag);
    // Called before the first photo is asked for, so it cannot affect the requests queued in the
    // loop below.
    m_queHttpRequest().initHttpRequest();
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Entry 0 is the player's own; then the three best friends.
    const int entries = std::min(gd->getDetailStageRankDataSize(), kRankRows + 1);
    const Size bg = m_pPanel->getContentSize();
    // Friends fill the columns at x 30, 180 and 330 and the player's own entry takes the fourth,
    // 30 + 150 * 3 = 480. That column is fixed, so with fewer friends the gap stays in front of
    // it.
    for (int i = 0; i < entries; ++i) {
        const stFriendRank* rank = gd->getDetailStageRankData(i);
        if (!rank) continue;
        Node* entry = Node::create();
        entry->setContentSize(Size(120, 160));
        entry->setPosition(
            Point(30.f + 150.f * static_cast<float>(i == 0 ? kRankRows : i - 1), bg.height - 260));
        m_pRankLayer->addChild(entry);
        Node* holder = Node::create();
        holder->setContentSize(Size(80, 80));
        holder->setPosition(Point(20, 60));
        entry->addChild(holder);
        // The social friend's photo and nickname; without an address the configured default one is
        // asked for (none configured: nothing).
        std::string name(rank->szName, strnlen(rank->szName, sizeof rank->szName));
        std::string url;
        // A matching social friend replaces the ranking's name with the nickname. Both are
        // fixed-size fields, so strnlen stops the read at the array's end when no terminator is
        // found.
        if (const stKakaoFriendInfo* kakao = gd->getFriendKakaoWithUserID(
                std::string(rank->szUserID, strnlen(rank->szUserID, sizeof rank->szUserID)))) {
            name.assign(kakao->szNickName, strnlen(kakao->szNickName, sizeof kakao->szNickName));
            url = kakao->strProfileURL;
        }
        if (url.empty()) url = AppConfig::get(AppConfig::kDefaultPhotoUrl);
        m_queHttpRequest().getProfileImageAtUrl(
            holder, url, [holder](Sprite* photo) { ProfilePhotoLoader::stretchInto(holder, photo); });
        lobbykit_ui::addText(entry, std::to_string(rank->nRank),
                             plain(24, Size(120, 30), kTextAlignmentCenter), Point(0.5f, 0.5f),
                             Point(60, 150));
        lobbykit_ui::addText(entry, name, plain(20, Size(120, 30), kTextAlignmentCenter), Point(0.5f, 0.5f),
                             Point(60, 40));
        lobbykit_ui::addText(entry, std::to_string(rank->nScore),
                             plain(20, Size(120, 30), kTextAlignmentCenter), Point(0.5f, 0.5f),
                             Point(60, 12));
    }
}

// Removing the children may free the nodes, so each pointer to one is cleared along with them. A
// null m_pPanel also makes a later SetUserRank return at once. The open flag and the selection are
// left to the callers.
void UIDetailStage::clearPanel() {
    removeAllChildrenWithCleanup(true);
    m_vecRows.clear();
    m_pPanel = nullptr;
    m_pSpinner = nullptr;
    m_pRankLayer = nullptr;
}

void UIDetailStage::closeDetail() {
    // The poll is stopped first, so no reply can ask for a ranking on a panel that has been torn
    // down.
    unschedule(schedule_selector(UIDetailStage::checkRankReply));
    m_queHttpRequest().initHttpRequest();
    clearPanel();
    m_bOpen = false;
    setVisible(false);
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kAdventureTab, -1);
}

void UIDetailStage::CallbackOK(Ref*) {
    // Closing has to come first: closeDetail itself switches the lobby to the adventure tab, and
    // in the other order that switch would override the shop.
    closeDetail();
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kStageShopTab, -1);
}

void UIDetailStage::CallbackCancel(Ref*) {
    const int step = GameDataMgr::getInstance()->m_nTutorialStep;
    if (step == 1 || step == 4) return;
    closeDetail();
}
