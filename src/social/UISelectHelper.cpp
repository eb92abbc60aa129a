/*
 * Runs the helper choice before a stage: it shows the stage ranking, a paged list of helpers and a
 * start button with the stamina cost. setUIContents opens a visit and sends both requests, update
 * polls until the list reply is in, and contentActive then builds the table. A tap stores the
 * chosen account id and a copy of the hero, which outlive page changes until CallbackStart hands
 * them to the game state. A star animation then leads to callbackStartGame. tearDown ends a visit
 * and also precedes each new one, and m_bShow tells late callbacks whether the visit still lasts.
 */
#include "social/UISelectHelper.h"

#include <cstdio>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "lobby/LobbyFx.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "social/UIRankViewRow.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr const char* kBackground = "Images/lobby_ui/helper/helper_bg.png";
constexpr const char* kPhotoFrame = "Images/lobby_ui/friend/friend_list_photo.png";
constexpr const char* kStar = "Images/lobby_ui/friend/common_icon_star.png";
constexpr int kTitleText = 145;
constexpr int kUnusedTitleText = 142;
constexpr int kStartText = 144;
constexpr int kTabMain = 1;
constexpr int kTabWorldMap = 2;
constexpr int kRankRowTag = 12;
// The row layers and cellSizeForTable share this size, so a row fills its cell exactly.
constexpr float kCellWidth = 601.f;
constexpr float kCellHeight = 145.f;
constexpr int kFirstStageEvent = 3;
constexpr int kLastStageEvent = 20;

// At these tutorial steps the start button gets a pointing finger and CallbackCancel does nothing,
// so the screen's own close buttons do not leave it.
bool tutorialLocks(int step) { return step == 1 || step == 4 || step == 6; }

// N comes from the array type, so the read ends with the field even when no terminator is there. A
// plain pointer does not compile here.
template <size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The pointer value is the account id itself and must not be dereferenced. accountOf turns it
// back.
void* accountData(unsigned account) { return reinterpret_cast<void*>(static_cast<uintptr_t>(account)); }

// One state of the start button: its picture with the cost on it.
Sprite* startFace(const char* image, int cost, const Point& at, bool pressed) {
    Sprite* face = Sprite::create(image);
    if (!face) return nullptr;
    if (LabelAtlas* digits =
            LabelAtlas::create(" ", "Images/lobby_ui/helper/stor_num_buy.png", 21, 28, '+')) {
        // A cost of 5 reads "-5". The minus can be drawn because the strip starts at '+', two
        // characters before it.
        digits->setString("-" + std::to_string(cost));
        digits->setAnchorPoint(Point(0.5f, 0.5f));
        digits->setPosition(at);
        if (pressed) {
            digits->setColor(Color3B(166, 166, 166));
            digits->setScale(0.85f);
        }
        face->addChild(digits);
    }
    return face;
}

}  // namespace

UISelectHelper* UISelectHelper::getInstance() {
    static UISelectHelper* instance = nullptr;
    return engine::lifetime::singleRef(instance, []() -> UISelectHelper* {
        auto* helper = new UISelectHelper();
        if (!helper->init()) {
            helper->release();
            return nullptr;
        }
        return helper;  // the instance's own reference, kept until a reset
    });
}

UISelectHelper::~UISelectHelper() = default;

bool UISelectHelper::init() { return Layer::init(); }

void UISelectHelper::registerWithTouchDispatcher() {
    // Claims every touch and lets it through: the list and the buttons under it still get theirs.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, 0, false);
}

bool UISelectHelper::ccTouchBegan(Touch*, Event*) { return true; }

// Covers the layer being taken off the stage without a start or a cancel. After playSceneChange
// this second tearDown finds null pointers and an empty list.
void UISelectHelper::onExit() {
    tearDown();
    Layer::onExit();
}

// ---- A visit ----

Node* UISelectHelper::setUIContents(Node* parent, const Point& point) {
    // The single instance is reused for each visit, so leftovers of the last one must go before
    // new children are added.
    tearDown();
    GameDataMgr* gd = GameDataMgr::getInstance();
    m_nStaminaCost = 0;
    m_bShow = true;
    // The lobby has to be the grandparent, that is, the parent of the node passed in. Otherwise
    // this stays null and moveStarStemina returns without starting the stage.
    m_pLobby = parent ? dynamic_cast<LobbyLayer*>(parent->getParent()) : nullptr;
    setTouchEnabled(true);

    const Size visible = Director::getInstance()->getVisibleSize();
    if (Sprite* dim = Sprite::create("Images/popup/back.png")) {
        dim->setAnchorPoint(Point(0.5f, 0.5f));
        dim->setPosition(Point(visible.width / 2, visible.height / 2 - LobbyLayer::kContentY));
        addChild(dim, -1);
    }
    // Has to come before bottomContents, which prints the cost on both button faces. A stage
    // missing from the table keeps the cost at 0.
    if (const TB_STAGE* stage = findInIntMap(TableMgr::getInstance()->m_mapStage, gd->m_nSelectStage))
        m_nStaminaCost = stage->nStamina;

    m_pBackground = Sprite::create(kBackground);
    // Without the background neither the polling nor the requests begin, and the layer shows at
    // most the dimming picture.
    if (!m_pBackground) return this;
    addChild(m_pBackground);
    TextStyle title;
    title.fontSize = 50;
    title.box = Size(400, 80);
    title.colour = Color3B(84, 25, 3);
    const Size bg = m_pBackground->getContentSize();
    lobbykit_ui::addText(m_pBackground, Common::GetStr(kTitleText), title, Point(0.5f, 0.5f),
                         Point(bg.width / 2, bg.height - 56));
    scheduleUpdate();
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(point);

    contentSprite();
    // Sets up the spinner before the ranking is requested. ShowStageRank clears it when the
    // ranking is drawn.
    bottomContents();
    HttpMgr::getInstance()->CSStageRank(gd->m_nSelectStage);
    return this;
}

void UISelectHelper::titleContents(Sprite* background) {
    if (!background) return;
    lobbykit_ui::addPopupTitle(background, Common::GetStr(kUnusedTitleText));
    lobbykit_ui::addButton(background, "Images/lobby_ui/common/common_btn_close_01.png",
                           "Images/lobby_ui/common/common_btn_close_01.png", this,
                           menu_selector(UISelectHelper::clickCloseBtn), Point(605, 762), Point(0, 0));
    lobbykit_ui::addButton(background, "Images/lobby_ui/common/closebtn.png",
                           "Images/lobby_ui/common/closebtn.png", this,
                           menu_selector(UISelectHelper::clickCloseBtn), Point(590, 752), Point(0, 0));
}

void UISelectHelper::clickCloseBtn(Ref*) {
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) lobby->changeContentLayerWithMenuIndex(kTabMain, -1);
}

// Starts loading the list afresh. The old table and rows go first, but dropList leaves the chosen
// account id and hero alone, so a helper chosen earlier would be marked again in the new list.
void UISelectHelper::contentSprite() {
    m_photos.initHttpRequest();
    dropList();
    m_bWaitList = true;
    // The list is the friend list's too: emptied here, the reply appends to it.
    GameDataMgr::getInstance()->initFriendManage();
    HttpMgr* http = HttpMgr::getInstance();
    http->CSHelperList();
    // Read straight after sending, so that the serial belongs to this request. contentActive
    // compares it with the record to see whether the wait is over.
    m_nListSerial = http->getTagReply("helperlist").serial;
}

void UISelectHelper::bottomContents() {
    if (!m_pBackground) return;
    m_pRankHolder = Layer::create();
    if (m_pRankHolder) {
        m_pBackground->addChild(m_pRankHolder, 11);
        if (Sprite* spinner = Sprite::create("Images/loading.png")) {
            spinner->setPosition(Point(349, 216));
            spinner->runAction(RepeatForever::create(RotateBy::create(2.f, 360.f)));
            m_pRankHolder->addChild(spinner);
        }
    }

    Sprite* normal =
        startFace("Images/lobby_ui/helper/btn_enter_01.png", m_nStaminaCost, Point(391, 42), false);
    Sprite* pressed =
        startFace("Images/lobby_ui/helper/btn_enter_02.png", m_nStaminaCost, Point(373, 42), true);
    // Both faces are needed. If either picture fails to load there is no start button and
    // m_pStartMenu stays null.
    MenuItemSprite* start =
        normal && pressed
            ? MenuItemSprite::create(normal, pressed, this, menu_selector(UISelectHelper::CallbackOK))
            : nullptr;
    if (start) {
        start->setAnchorPoint(Point(0, 0));
        const Size size = start->getContentSize();
        TextStyle caption;
        caption.fontSize = 35;
        caption.box = Size(400, 45);
        lobbykit_ui::addText(start, Common::GetStr(kStartText), caption, Point(0.5f, 0.5f),
                             Point(size.width / 2 - 40, size.height / 2 + 5), 5);
        if (tutorialLocks(GameDataMgr::getInstance()->m_nTutorialStep)) {
            if (Sprite* finger = lobbyfx::makeTutorialFinger(0.8f)) {
                finger->setPosition(Point(200, 60));
                start->addChild(finger, 10);
            }
        }
        m_pStartMenu = Menu::createWithItem(start);
        if (m_pStartMenu) {
            m_pStartMenu->setAnchorPoint(Point(0, 0));
            m_pStartMenu->setPosition(Point(115, 35));
            m_pBackground->addChild(m_pStartMenu, 3);
        }
    }
    // Both pictures are buttons with the same callback, so a tap on either one cancels.
    lobbykit_ui::addButton(m_pBackground, "Images/lobby_ui/common/common_btn_close_01.png",
                           "Images/lobby_ui/common/common_btn_close_01.png", this,
                           menu_selector(UISelectHelper::CallbackCancel), Point(605, 762), Point(0, 0));
    lobbykit_ui::addButton(m_pBackground, "Images/lobby_ui/common/closebtn.png",
                           "Images/lobby_ui/common/closebtn.png", this,
                           menu_selector(UISelectHelper::CallbackCancel), Point(590, 752), Point(0, 0));
}

// Swaps the spinner, or the row of an earlier call, for a fresh ranking row, so repeated calls do
// not stack rows. After tearDown the background is null and a late ranking is ignored.
void UISelectHelper::ShowStageRank() {
    if (!m_pBackground) return;
    if (m_pRankHolder) m_pRankHolder->removeAllChildrenWithCleanup(true);
    if (Node* old = m_pBackground->getChildByTag(kRankRowTag)) old->removeFromParentAndCleanup(true);
    UIRankViewRow* row = UIRankViewRow::create();
    if (!row) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    row->setFramePath(kPhotoFrame);
    row->setColorFont(Color3B(100, 35, 8));
    // Taps look the account up in this list. The row's default is the friend ranking, where these
    // entries need not be found.
    row->setRankList(GameDataMgr::eRankList::Stage);
    // Index 0 is passed as the player's own deck and 1 to 3 as the leaders. The frame, colour and
    // list are set above because setData reads the look while building.
    row->setData(gd->getDetailStageRankData(1), gd->getDetailStageRankData(2), gd->getDetailStageRankData(3),
                 gd->getDetailStageRankData(0));
    row->setAnchorPoint(Point(0, 0));
    row->setPosition(Point(70, 200));
    row->setScale(1.2f);
    m_pBackground->addChild(row, 11, kRankRowTag);
}

// ---- The list ----

void UISelectHelper::update(float) { contentActive(); }

void UISelectHelper::contentActive() {
    if (!m_bWaitList || !m_pBackground) return;
    // Our own request's record, not the shared overlay: another request must not fool the wait.
    const HttpMgr::TagReply record = HttpMgr::getInstance()->getTagReply("helperlist");
    // Waits only while the record is still ours and unanswered. A record with another serial ends
    // the wait too, and the table is then built from whatever the game state holds.
    if (record.serial == m_nListSerial && record.pending) return;
    // Cleared before building, so that a failure below is not tried again on each frame.
    m_bWaitList = false;

    if (!m_pContainer) {
        m_pContainer = Layer::create();
        if (!m_pContainer) return;
        m_pContainer->setPosition(Point(48, 328));
        m_pBackground->addChild(m_pContainer, 10, kContainerTag);
        m_vecRows.clear();
    }
    TableView* table = TableView::create(this, Size(606, 412));
    if (!table) return;
    table->setDirection(kScrollViewDirectionVertical);
    table->setVerticalFillOrder(kTableViewFillTopDown);
    table->setPosition(Point(0, 0));
    table->setDelegate(this);
    m_pContainer->addChild(table, 1, kTableTag);

    m_nPage = 0;
    // Each index is tried, since a helper with an unknown creature gives no row but does not end
    // the page.
    for (int i = 0; i < kRowsPerPage; ++i) addDataList(i);
    // This notice also appears throughout the tutorial, because makeCellData makes no rows while a
    // tutorial step is set.
    if (m_vecRows.size() == 0) {
        if (Sprite* empty = Sprite::create("Images/lobby_ui/friend/nomessage_01.png")) {
            empty->setAnchorPoint(Point(0, 0));
            empty->setPosition(Point(190, 80));
            empty->setScale(0.7f);
            m_pContainer->addChild(empty);
            TextStyle style;
            style.fontSize = 40;
            style.box = Size(800, 50);
            lobbykit_ui::addText(empty, Common::GetStr(kNoHelperText), style, Point(0.5f, 1.f),
                                 Point(empty->getContentSize().width / 2, 0));
        }
    }
    // Comes after the rows are made, since the table asks numberOfCellsInTableView for the size of
    // m_vecRows.
    table->reloadData();
}

// Finds the table by tag instead of keeping a pointer, so the answer is null as soon as dropList
// has removed the container.
TableView* UISelectHelper::getTableView() const {
    return m_pContainer ? dynamic_cast<TableView*>(m_pContainer->getChildByTag(kTableTag)) : nullptr;
}

// A negative index would turn into a huge one in the cast, hence the test before it.
Node* UISelectHelper::getRow(int i) const { return i >= 0 ? m_vecRows.at(static_cast<size_t>(i)) : nullptr; }

bool UISelectHelper::addDataList(int index) {
    Node* row = makeCellData(index);
    if (!row) return false;
    // m_vecRows holds the page's rows independently of the cells. tableCellAtIndex puts a row into
    // a cell when the table asks for it.
    m_vecRows.pushBack(row);
    return true;
}

// Turns a list entry into the inventory form the hero card takes. Kind and grade come from the
// creature table, and attack, defence and health are computed from the level and enchant value. An
// unknown creature would lack these, but makeCellData turns such helpers away first.
stInvenCharacterInfo UISelectHelper::makeInventoryData(const stFriendInfo& helper) {
    stInvenCharacterInfo hero = CommonUI::heroOfEntry(helper.hero[0]);
    if (const TB_CREATURE* row = findInIntMap(TableMgr::getInstance()->m_mapCreature, hero.nTableID)) {
        hero.nCardKind = row->nCardKind;
        hero.nGrade = row->nGrade;
        hero.setATT(Common::caculate_Attack(row, hero.nLevel, true, hero.nEnchant));
        hero.setDEF(Common::caculate_defnece(row, hero.nLevel, true, hero.nEnchant));
        hero.setHP(Common::caculate_HP(row, hero.nLevel, true, hero.nEnchant));
    }
    return hero;
}

// Makes the row for one place on the current page, or null during the tutorial, past the end of
// the list, or for an unknown creature.
Node* UISelectHelper::makeCellData(int index) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (gd->m_nTutorialStep != 0) return nullptr;
    // The index counts from the start of the page. If a page held 20 rows, index 3 on page 2 would
    // be helper 43.
    const stFriendInfo* helper = gd->getFriendManage(m_nPage * kRowsPerPage + index);
    if (!helper) return nullptr;
    const TB_CREATURE* creature =
        findInIntMap(TableMgr::getInstance()->m_mapCreature, static_cast<int>(helper->hero[0].nTableID));
    if (!creature) return nullptr;
    const stInvenCharacterInfo hero = makeInventoryData(*helper);

    Layer* row = Layer::create();
    if (!row) return nullptr;
    row->setContentSize(Size(kCellWidth, kCellHeight));
    // The row remembers the account and not the record, as a later reply can replace the list
    // under it.
    row->setUserData(accountData(helper->nAccountID));
    if (Sprite* frame = Sprite::create("Images/lobby_ui/helper/helper_frame.png")) {
        frame->setAnchorPoint(Point(0, 0));
        frame->setPosition(Point(5, 4));
        row->addChild(frame, 0, kTagFrame);
    }
    // Drawn behind the frame and hidden until the row is chosen. Choosing only toggles its
    // visibility.
    if (Sprite* marker = Sprite::create("Images/lobby_ui/helper/helper_choice.png")) {
        marker->setAnchorPoint(Point(0, 0));
        marker->setVisible(false);
        row->addChild(marker, -1, kTagMarker);
    }
    if (Sprite* plate = Sprite::create("Images/lobby_ui/friend/friend_list_lv.png")) {
        plate->setAnchorPoint(Point(0, 0));
        plate->setPosition(Point(150, 15));
        row->addChild(plate, 0, kTagLevelPlate);
        if (LabelAtlas* level =
                LabelAtlas::create(std::to_string(hero.nLevel), "fonts/common_num_01.png", 20, 31, '+')) {
            level->setAnchorPoint(Point(0, 0));
            level->setPosition(Point(60, 5));
            level->setScale(0.8f);
            plate->addChild(level, 0, kTagLevel);
        }
        TextStyle name;
        name.fontSize = 23;
        name.box = Size(220, 33);
        name.hAlign = kTextAlignmentRight;
        if (LabelTTF* label = lobbykit_ui::addText(plate, CommonUI::creatureName(creature), name, Point(0, 0),
                                                   Point(55, 5)))
            label->setTag(kTagCreatureName);
    }
    TextStyle nick;
    nick.fontSize = 28;
    nick.box = Size(220, 38);
    nick.hAlign = kTextAlignmentLeft;
    nick.colour = Color3B(0, 0, 0);
    if (LabelTTF* label =
            lobbykit_ui::addText(row, textOf(helper->szName), nick, Point(0, 0), Point(140, 90)))
        label->setTag(kTagName);
    // The card keeps its own copy: the helper list is replaced by later replies.
    if (SpriteHeroCard* card = SpriteHeroCard::createHerocardWithCopy(hero, false, nullptr, nullptr)) {
        card->setScale(0.8f);
        card->setAnchorPoint(Point(0, 0));
        card->setPosition(Point(472, 12));
        row->addChild(card, 0, kTagCard);
    }
    if (Sprite* profile = CommonUI::createProfile(hero.nTableID, hero.nLevel, hero.nEnchant, kPhotoFrame,
                                                  nullptr, nullptr, nullptr)) {
        profile->setAnchorPoint(Point(0, 0));
        profile->setPosition(Point(40, 18));
        row->addChild(profile, 10, kTagProfile);
    }
    // Restores the choice when its helper's page is built again, as swapPage forgets the row but
    // not the account. An id of 0 means nothing is chosen.
    if (m_nChosenAccountID != 0 && static_cast<unsigned>(m_nChosenAccountID) == helper->nAccountID) {
        if (Node* marker = row->getChildByTag(kTagMarker)) marker->setVisible(true);
        m_bChoose = true;
        m_pChosenRow = row;
        m_ChosenHero = hero;
    }
    return row;
}

// Reads back what accountData stored, with 0 for no row. Ids beyond the int range come out
// negative: 4000000000 becomes -294967296, and the cast to unsigned in makeCellData restores it
// for the comparison.
int UISelectHelper::accountOf(const Node* row) {
    return row ? static_cast<int>(reinterpret_cast<uintptr_t>(row->getUserData())) : 0;
}

Size UISelectHelper::cellSizeForTable(TableView*) { return Size(kCellWidth, kCellHeight); }

TableViewCell* UISelectHelper::tableCellAtIndex(TableView* table, unsigned idx) {
    Node* row = m_vecRows.at(idx);
    // The row's own frame has the same tag number. They do not clash, because getChildByTag looks
    // at direct children only and the two have different parents.
    if (row) row->setTag(kTagFrame);
    return CommonUI::cellWithRow(table, row);
}

unsigned UISelectHelper::numberOfCellsInTableView(TableView*) {
    return static_cast<unsigned>(m_vecRows.size());
}

// Keeps at most one helper chosen. A tap on the chosen row takes the choice back, and a tap on
// another row moves the marker and the stored hero and account there.
void UISelectHelper::tableCellTouched(TableView*, TableViewCell* cell) {
    if (!cell) return;
    Node* row = nullptr;
    // The cell may hold children other than the row, so membership in m_vecRows decides which one
    // is meant.
    for (Node* child : cell->getChildren())
        if (m_vecRows.contains(child)) row = child;
    if (!row) return;
    if (m_bChoose && m_pChosenRow == row) {
        clearChoice();
        if (Node* marker = row->getChildByTag(kTagMarker)) marker->setVisible(false);
        return;
    }
    if (m_pChosenRow)
        if (Node* marker = m_pChosenRow->getChildByTag(kTagMarker)) marker->setVisible(false);
    auto* card = dynamic_cast<SpriteHeroCard*>(row->getChildByTag(kTagCard));
    const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    m_bChoose = true;
    m_pChosenRow = row;
    // Copied out of the card, so the choice survives when the row is destroyed by a page change.
    m_ChosenHero = hero ? *hero : stInvenCharacterInfo{};
    m_nChosenAccountID = accountOf(row);
    if (Node* marker = row->getChildByTag(kTagMarker)) marker->setVisible(true);
}

// Turns the page when the list is pulled to one of its ends. With top-down filling the maximum
// offset is the bottom of the list and the minimum its top.
void UISelectHelper::scrollViewDidScroll(ScrollView* view) {
    TableView* table = getTableView();
    // swapPage moves the offset itself, which can call back into here. Without the flag one page
    // change could set off another.
    if (m_bPaging || !table || view != table) return;
    const Point offset = table->getContentOffset();
    const Point maxOffset = table->maxContainerOffset();
    const Point minOffset = table->minContainerOffset();
    const int helpers = GameDataMgr::getInstance()->getFriendManageSize();
    // Goes forward only while helpers remain. With 20 rows a page and 40 helpers, page 0 passes as
    // 20 < 40, and page 1 does not as 40 < 40 fails.
    if (offset.x == maxOffset.x && offset.y == maxOffset.y && (m_nPage + 1) * kRowsPerPage < helpers)
        swapPage(m_nPage + 1, true);
    else if (offset.x == minOffset.x && offset.y == minOffset.y && m_nPage >= 1)
        swapPage(m_nPage - 1, false);
}

void UISelectHelper::swapPage(int page, bool toStart) {
    TableView* table = getTableView();
    if (!table) return;
    m_bPaging = true;
    // Empties the whole texture cache, not only this list's pictures. Sprites still on show keep
    // their own reference to their texture, while pictures loaded from now on are read again.
    TextureCache::getInstance()->removeAllTextures();
    for (size_t i = 0; i < m_vecRows.size(); ++i) m_vecRows.at(i)->removeFromParentAndCleanup(true);
    m_vecRows.clear();
    // Only the link to the row is dropped. CallbackStart goes by the account id, so a helper
    // chosen on another page still counts.
    m_bChoose = false;
    m_pChosenRow = nullptr;  // the chosen account id and hero stay
    m_nPage = page;
    for (int i = 0; i < kRowsPerPage; ++i)
        if (!addDataList(i)) break;
    table->reloadData();
    if (toStart) {
        const Point minOffset = table->minContainerOffset();
        // Ten units off the top on purpose. Exactly at the minimum the next scroll event would
        // match the backward test and return to the previous page.
        table->setContentOffset(Point(minOffset.x, minOffset.y + 10), false);
    } else {
        const Point maxOffset = table->maxContainerOffset();
        table->setContentOffset(Point(maxOffset.x, maxOffset.y + 10), false);
    }
    m_bPaging = false;
}

void UISelectHelper::scrollViewDidZoom(ScrollView*) {}

// Forgets the choice completely, unlike dropList and swapPage, which leave the account id and hero
// in place. It does not touch the marker, so a caller that keeps the row must hide it.
void UISelectHelper::clearChoice() {
    m_bChoose = false;
    m_pChosenRow = nullptr;
    m_ChosenHero = stInvenCharacterInfo{};
    m_nChosenAccountID = 0;
}

void UISelectHelper::dropList() {
    m_pChosenRow = nullptr;
    m_bChoose = false;
    if (!m_pContainer) return;
    if (Node* table = m_pContainer->getChildByTag(kTableTag)) table->removeFromParentAndCleanup(true);
    for (size_t i = 0; i < m_vecRows.size(); ++i) m_vecRows.at(i)->removeFromParentAndCleanup(true);
    m_vecRows.clear();
    m_pContainer->removeFromParentAndCleanup(true);
    // With the pointer null, getTableView reports no table and the next contentActive makes a new
    // container.
    m_pContainer = nullptr;
}

void UISelectHelper::initTableView() { dropList(); }

// ---- Start and cancel ----

void UISelectHelper::CallbackOK(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Popups hang on the running lobby, or on this layer when no lobby runs.
    Node* parent = lobbykit_ui::runningLobby();
    if (!parent) parent = this;
    // Stamina equal to the cost is enough: 5 stamina pays for a cost of 5. Falling short ends the
    // attempt, whereas the two inventory checks below only ask for confirmation.
    if (gd->m_nStamina < m_nStaminaCost) {
        CustomPopup::Create_Popup(parent, nullptr, nullptr, nullptr, 1, "", Common::GetStr(kNoStaminaText),
                                  "", this);
        return;
    }
    if (gd->getCreatureDataInventorySize() >= gd->m_nHeroInvenMax) {
        // Confirming leads straight to CallbackStart and skips the item check, so at most one
        // warning appears for a tap.
        CustomPopup::Create_Popup(parent, menu_selector(UISelectHelper::CallbackStart), nullptr, nullptr, 2,
                                  "", Common::GetStr(kHeroesFullText), "", this);
        return;
    }
    if (gd->getItemInvenSize() >= gd->getMaxItemInvenSize()) {
        CustomPopup::Create_Popup(parent, menu_selector(UISelectHelper::CallbackStart), nullptr, nullptr, 2,
                                  "", Common::GetStr(kItemsFullText), "", this);
        return;
    }
    CallbackStart(nullptr);
}

void UISelectHelper::CallbackStart(Ref*) {
    if (!m_bShow) return;  // a confirmation answered after the visit ended
    // The game state takes ownership of its own copy.
    GameDataMgr::getInstance()->setHelperInfo(
        m_nChosenAccountID != 0 ? new stInvenCharacterInfo(m_ChosenHero) : nullptr, m_nChosenAccountID);
    // Has to follow the handover above, because it wipes the hero and the account id that were
    // just passed on.
    clearChoice();
    moveStarStemina();
}

// Flies a star from the top bar to the start button, and the stage starts at the end of its action
// sequence.
void UISelectHelper::moveStarStemina() {
    LobbyLayer* lobby = m_pLobby;
    if (!lobby || !m_pStartMenu) return;
    SndMgr::getInstance()->PlayEffect(kStarEffect);
    UITopStatus* bar = lobby->getTopStatus();
    // Both ends are converted to the lobby's coordinates, because the star is a child of the lobby
    // and not of this layer. It therefore stays when tearDown removes this layer's children.
    const Point from =
        lobby->convertToNodeSpace(bar ? bar->convertToWorldSpace(Point(27.5f, 43.5f)) : Point());
    const Point to = lobby->convertToNodeSpace(m_pStartMenu->convertToWorldSpace(Point(234, 41)));
    Sprite* star = Sprite::create(kStar);
    // Without the picture there is nothing to animate, so the stage starts at once.
    if (!star) {
        callbackStartGame(nullptr);
        return;
    }
    star->setPosition(from);
    lobby->addChild(star, LobbyLayer::kTopZ);
    BezierConfig path;
    // Bends the path to the right. From (100, 900) to (300, 100) the control points are (700, 500)
    // and (500, 100).
    path.controlPoint_1 = Point(from.x + 600, from.y - (from.y - to.y) / 2);
    path.controlPoint_2 = Point(from.x + 400, to.y);
    path.endPosition = to;
    // One second of flight with ten full turns, then the cost label, then half a second of fading,
    // so the start comes about 1.5 seconds after the tap.
    star->runAction(
        Sequence::create(Spawn::create(BezierTo::create(1.f, path), RotateBy::create(1.f, 3600.f)),
                         CallFuncN::create(this, callfuncN_selector(UISelectHelper::callbackViewFont)),
                         Spawn::create(FadeOut::create(0.5f), MoveBy::create(0.5f, Point(0, 20))),
                         CallFuncN::create(this, callfuncN_selector(UISelectHelper::callbackStartGame))));

    if (BlockLayer* block = BlockLayer::create()) {
        // Converted so that the layer sits at the world origin wherever this layer is placed. As a
        // child of this layer it goes away with tearDown.
        block->setPosition(convertToNodeSpace(Point(0, 0)));
        addChild(block, LobbyLayer::kTopZ, kBlockTag);
    }
}

// Runs when the star arrives. tearDown leaves m_nStaminaCost untouched, so the label still has its
// number if the visit ended during the flight.
void UISelectHelper::callbackViewFont(Node* star) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (star) {
        TextStyle style;
        style.fontSize = 30;
        style.box = Size(60, 40);
        style.hAlign = kTextAlignmentLeft;
        style.vAlign = kVerticalTextAlignmentBottom;
        style.colour = Color3B(255, 227, 74);
        if (LabelTTF* cost = lobbykit_ui::addText(star, "-" + std::to_string(m_nStaminaCost), style,
                                                  Point(0, 0), Point(60, 17)))
            cost->runAction(FadeOut::create(0.5f));
    }
    // Changes the display only: 12 stamina and a cost of 5 show 7 while m_nStamina stays 12.
    // callbackStartGame shows the real value again if the start falls through.
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        if (UITopStatus* bar = lobby->getTopStatus())
            bar->SetStar(static_cast<unsigned>(gd->m_nStamina - m_nStaminaCost));
}

void UISelectHelper::callbackStartGame(Node* star) {
    // The star is null when moveStarStemina calls this directly for want of a picture.
    if (star) star->removeFromParentAndCleanup(true);
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (!m_bShow || !lobby) {
        // The road was left during the flight: no start; the stamina shows as it is.
        if (lobby && lobby->getTopStatus())
            lobby->getTopStatus()->SetStar(static_cast<unsigned>(GameDataMgr::getInstance()->m_nStamina));
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    HttpMgr* http = HttpMgr::getInstance();
    if (gd->m_nTutorialStep == 1)
        http->AdbrixFirst("FirstgameStart");
    else if (gd->m_nTutorialStep == 6)
        http->AdbrixFirst("TutorialEnd");
    const int stage = gd->m_nSelectStage;
    // Reports the start of a stage beyond the player's best, outside the tutorial and from stage 3
    // to 20 inclusive. With a best of 4, stage 5 sends "Stage_5_Start", and once the best is 5 it
    // sends nothing.
    if (gd->m_nTutorialStep == 0 && stage > gd->m_nBestStage && stage >= kFirstStageEvent &&
        stage <= kLastStageEvent)
        http->AdbrixFirst("Stage_" + std::to_string(stage) + "_Start");
    lobby->gameStartCallback(nullptr);
    playSceneChange();
}

void UISelectHelper::CallbackCancel(Ref*) {
    if (tutorialLocks(GameDataMgr::getInstance()->m_nTutorialStep)) return;
    GameDataMgr::getInstance()->cancelUseStageItem();
    playSceneChange();
}

// Returns the instance to its closed state. Clearing m_bShow stops a pending confirmation or a
// flying star from starting a stage.
void UISelectHelper::tearDown() {
    m_bShow = false;
    m_bWaitList = false;
    clearChoice();
    unscheduleUpdate();
    m_photos.initHttpRequest();
    // Done while the container pointer is still valid, since removing all children first could
    // leave it dangling.
    dropList();
    removeAllChildrenWithCleanup(true);
    // These are plain pointers to nodes that were just removed. ShowStageRank, contentActive and
    // moveStarStemina test them for null to see that the screen is gone.
    m_pBackground = nullptr;
    m_pRankHolder = nullptr;
    m_pStartMenu = nullptr;
    m_pLobby = nullptr;
}

// Closes the visit after a start or a cancel. The world map is opened only if the lobby is still
// on tab 7, so a lobby that has already moved elsewhere stays there.
void UISelectHelper::playSceneChange() {
    tearDown();
    // Looked up anew, because tearDown has just cleared m_pLobby.
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (lobby && lobby->getCurrTab() == 7) lobby->changeContentLayerWithMenuIndex(kTabWorldMap, -1);
}
