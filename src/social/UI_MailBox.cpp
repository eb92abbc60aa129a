// The mailbox's frame: the opening, the tabs, the takes and the reply waiting.

#include "social/UI_MailBox.h"

#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/ReplyRecords.h"
#include "core/SndMgr.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

constexpr int kTapEffect = 20;
constexpr int kMainTab = 1;
// clickBtnGetItem compares a mail's nType with these kinds: 2 is tested against the friendship
// cap, 4 and 6 against the hero inventory, 7 and 11 against the item inventory. A mail of another
// type is requested without such a test.
constexpr int kKindFriendship = 2;
constexpr int kKindHeroCoupon = 4;
constexpr int kKindHero = 6;
constexpr int kKindItem = 7;
constexpr int kKindItemCoupon = 11;
// These offsets, the image pairs, the handler table in setUIContents and m_pTab share one order,
// the tab number that activateTab compares with. Reordering one of them means reordering the
// others.
constexpr float kTabX[UI_MailBox::kTabCount] = {0.f, 161.f, 323.f, 485.f};
constexpr const char* kTabImages[UI_MailBox::kTabCount][2] = {
    {"Images/lobby_ui/mailbox/letter_tab01_02.png", "Images/lobby_ui/mailbox/letter_tab01_01.png"},
    {"Images/lobby_ui/mailbox/letter_tab02_02.png", "Images/lobby_ui/mailbox/letter_tab02_01.png"},
    {"Images/lobby_ui/mailbox/letter_tab03_02.png", "Images/lobby_ui/mailbox/letter_tab03_01.png"},
    {"Images/lobby_ui/mailbox/letter_tab04_02.png", "Images/lobby_ui/mailbox/letter_tab04_01.png"},
};

bool heroesFull() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    return gd->getCreatureDataInventorySize() >= gd->m_nHeroInvenMax;
}
bool itemsFull() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    return gd->getItemInvenSize() >= gd->getMaxItemInvenSize();
}

bool mailOutstanding() {
    const HttpMgr* http = HttpMgr::getInstance();
    return http->getOutstandingCount("mailreceive") > 0 || http->getOutstandingCount("maillist") > 0;
}

}  // namespace

UI_MailBox* UI_MailBox::m_sInstance = nullptr;

UI_MailBox* UI_MailBox::getInstance() {
    return engine::lifetime::singleRef(m_sInstance, []() -> UI_MailBox* {
        auto* screen = new UI_MailBox();
        if (!screen->init()) {
            screen->release();
            return nullptr;
        }
        screen->setTouchEnabled(true);
        return screen;  // kept until a reset
    });
}

UI_MailBox::~UI_MailBox() {
    if (m_sInstance == this) m_sInstance = nullptr;
}

void UI_MailBox::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, 0, false);
}
bool UI_MailBox::ccTouchBegan(Touch*, Event*) { return true; }
void UI_MailBox::ccTouchMoved(Touch*, Event*) {}
void UI_MailBox::ccTouchEnded(Touch*, Event*) {}

void UI_MailBox::setExtRunnigTab(int tab) {
    // An out-of-range tab is ignored and the earlier choice stands. The value takes effect at the
    // next setUIContents, which then sets it back to kTabStamina, so it holds for one opening.
    if (tab >= 0 && tab < kTabCount) m_nNextTab = tab;
}

Node* UI_MailBox::setUIContents(const Point& point) {
    // One frame at a time: the earlier visit's goes first.
    initTableView();
    CustomPopup::closeAllOf(this);  // the earlier visit's confirms and boxes
    if (m_pBackground) {
        m_pBackground->removeFromParentAndCleanup(true);
        m_pBackground = nullptr;
    }
    // The toggles and the take-all item lived under the background removed above. Nulling them
    // keeps activateTab from touching freed items, even if some of the new ones cannot be created.
    for (MenuItemToggle*& toggle : m_pTab) toggle = nullptr;
    m_pTakeAll = nullptr;

    m_pBackground = Sprite::create("Images/lobby_ui/mailbox/letter_bg_2.png");
    if (!m_pBackground) return this;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(point);
    scheduleUpdate();
    addChild(m_pBackground);
    const Size bg = m_pBackground->getContentSize();

    if (LabelTTF* title = CommonUI::makeLabel(Common::GetStr(161), 50.f, Size(400.f, 80.f),
                                              kTextAlignmentCenter, Color3B(84, 25, 3))) {
        title->setPosition(Point(bg.width / 2, bg.height - 56.f));
        m_pBackground->addChild(title);
    }
    for (const auto& [path, at] :
         {std::pair{"Images/lobby_ui/common/common_btn_close_01.png", Point(605.f, 762.f)},
          std::pair{"Images/lobby_ui/common/closebtn.png", Point(590.f, 752.f)}}) {
        if (Menu* close = lobbykit_ui::oneItemMenu(
                MenuItemImage::create(path, path, this, menu_selector(UI_MailBox::clickCloseBtn)), at))
            m_pBackground->addChild(close);
    }

    m_pBackground->removeChildByTag(kTakeAllTag, true);
    if (MenuItemImage* all = MenuItemImage::create("Images/lobby_ui/mailbox/letter_btn_accept_01.png",
                                                   "Images/lobby_ui/mailbox/letter_btn_accept_02.png", this,
                                                   menu_selector(UI_MailBox::clickBtnGetAllItem))) {
        all->setScale(0.725f);
        if (LabelTTF* label = CommonUI::makeLabel(Common::GetStr(159), 36.f, Size(400.f, 46.f),
                                                  kTextAlignmentCenter, Color3B::WHITE)) {
            const Size b = all->getContentSize();
            label->setPosition(Point(b.width / 2, b.height / 2 + 5.f));
            all->addChild(label, 5);
        }
        if (Menu* menu = Menu::createWithItem(all)) {
            menu->setPosition(Point(350.f, 58.f));
            m_pBackground->addChild(menu, 0, kTakeAllTag);
            m_pTakeAll = all;
        }
    }

    static const SEL_MenuHandler handlers[kTabCount] = {
        menu_selector(UI_MailBox::clickActiveStamina), menu_selector(UI_MailBox::clickActiveFriendshipPoint),
        menu_selector(UI_MailBox::clickActiveCoupon), menu_selector(UI_MailBox::clickActivePresent)};
    lobbykit_ui::addTabRow(m_pBackground, this, handlers, kTabImages, kTabX, Point(25.f, 670.f), m_pTab);
    for (MenuItemToggle* toggle : m_pTab) {
        if (!toggle) continue;
        if (Sprite* mark = Sprite::create("Images/lobby_ui/mailbox/letter_icon_new02.png")) {
            mark->setPosition(Point(135.f, 60.f));
            mark->setVisible(false);
            toggle->addChild(mark, 10, kNewMarkTag);
        }
    }

    // This has to come after the building: it selects among the toggles and shows or hides the
    // take-all button, both created above.
    activateTab(m_nNextTab);
    m_nNextTab = kTabStamina;
    return this;
}

void UI_MailBox::clickActiveStamina(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabStamina);
}
void UI_MailBox::clickActiveFriendshipPoint(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabFriendship);
}
void UI_MailBox::clickActiveCoupon(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabCoupon);
}
void UI_MailBox::clickActivePresent(Ref* sender) {
    if (sender) SndMgr::getInstance()->PlayEffect(kTapEffect);
    activateTab(kTabPresent);
}

void UI_MailBox::activateTab(int tab) {
    // Setting each toggle by hand also corrects the one just tapped: a tap on the open tab flips
    // its toggle, and index 1 puts it back.
    for (int i = 0; i < kTabCount; ++i)
        if (m_pTab[i]) m_pTab[i]->setSelectedIndex(i == tab ? 1 : 0);
    if (m_pTakeAll) m_pTakeAll->setVisible(tab != kTabCoupon);
    m_nOpenTab = tab;
    // The rows go before the list behind them is emptied. The switch empties the opened tab's list
    // and leaves the others alone. m_bRefreshPending then makes update call contentActive once the
    // list request is no longer outstanding.
    changeContents();
    GameDataMgr* gd = GameDataMgr::getInstance();
    switch (tab) {
        case kTabStamina:
            gd->initMailBoxStamina();
            break;
        case kTabFriendship:
            gd->initMailBoxFriendshipPoint();
            break;
        case kTabCoupon:
            gd->initMailBoxCoupon();
            break;
        default:
            gd->initMailBoxPresent();
            break;
    }
    m_bRefreshPending = true;
    HttpMgr::getInstance()->CSMailList();
}

void UI_MailBox::changeContents() { initTableView(); }

void UI_MailBox::initTableView() {
    // The rows leave the scene before the vector lets go of them, and this happens even when there
    // is no list layer. Nulling m_pListLayer at the end lets a second call return early.
    for (size_t i = 0; i < m_vecRows.size(); ++i) m_vecRows.at(i)->removeFromParentAndCleanup(true);
    m_vecRows.clear();
    if (!m_pListLayer) return;
    if (Node* table = m_pListLayer->getChildByTag(kTableTag)) table->removeFromParentAndCleanup(true);
    m_pListLayer->removeFromParentAndCleanup(true);
    m_pListLayer = nullptr;
}

void UI_MailBox::clickCloseBtn(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby()) lobby->changeContentLayerWithMenuIndex(kMainTab, -1);
}

// ---- Takes ----

void UI_MailBox::emptyAllLists() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initMailBoxStamina();
    gd->initMailBoxFriendshipPoint();
    gd->initMailBoxCoupon();
    gd->initMailBoxPresent();
}

void UI_MailBox::startTake() {
    // This must run before emptyAllLists: it copies the mails of each tab by value, because the
    // list entries themselves are about to go. The serial noted at the end lets listSinceTake tell
    // a later list from the one held now.
    m_vecTakes.clear();
    m_vecKept.clear();
    for (int tab = 0; tab < kTabCount; ++tab)
        for (int i = 0; i < mailCountOf(tab); ++i)
            if (const stMailData* mail = mailOf(tab, i)) m_vecKept.emplace_back(tab, *mail);
    m_nListBefore = HttpMgr::getInstance()->getTagReply("maillist").serial;
}

void UI_MailBox::sendReceive(int mailId) {
    // The serial returned for the request is kept beside the mail id, so that each take's own
    // outcome can be looked up later even when many are sent at once.
    m_vecTakes.emplace_back(mailId, HttpMgr::getInstance()->CSMailReceive(mailId));
}

size_t UI_MailBox::takenCount() const {
    const HttpMgr* http = HttpMgr::getInstance();
    size_t n = 0;
    for (const auto& [id, serial] : m_vecTakes)
        if (http->getOwnOutcome("mailreceive", serial) == HttpMgr::Outcome::kAccepted) ++n;
    return n;
}

bool UI_MailBox::listSinceTake() const {
    const HttpMgr* http = HttpMgr::getInstance();
    const uint64_t last = http->getTagReply("maillist").serial;
    // Both conditions count. With m_nListBefore at 7, a latest serial of 7 is the old list and
    // gives false; a serial of 9 gives true if it was accepted and false if it was not.
    return last > m_nListBefore && http->getOutcome("maillist", last) == HttpMgr::Outcome::kAccepted;
}

void UI_MailBox::putBackUntaken() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const HttpMgr* http = HttpMgr::getInstance();
    const auto accepted = [&](int id) {
        for (const auto& [mailId, serial] : m_vecTakes)
            if (mailId == id && http->getOwnOutcome("mailreceive", serial) == HttpMgr::Outcome::kAccepted)
                return true;
        return false;
    };
    // A mail goes back unless its tab already lists it or its receive was accepted. The listed
    // test also sees copies put back earlier in this loop, so one mail id is not restored twice to
    // the same tab.
    for (const auto& [tab, mail] : m_vecKept) {
        bool listed = false;
        for (int i = 0; i < mailCountOf(tab) && !listed; ++i)
            if (const stMailData* m = mailOf(tab, i)) listed = m->nMailID == mail.nMailID;
        if (listed || accepted(mail.nMailID)) continue;
        auto* copy = new stMailData(mail);  // the list owns it
        switch (tab) {
            case kTabStamina:
                gd->setMailBoxStamina(copy);
                break;
            case kTabFriendship:
                gd->setMailBoxFriendshipPoint(copy);
                break;
            case kTabCoupon:
                gd->setMailBoxCoupon(copy);
                break;
            default:
                gd->setMailBoxPresent(copy);
                break;
        }
    }
}

void UI_MailBox::message(const std::string& text) {
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", text, "", this);
}

void UI_MailBox::clickBtnGetItem(Ref* sender) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    auto* item = dynamic_cast<MenuItem*>(sender);
    // The button carries the mail id, not a pointer, so the mail is looked up afresh at each tap.
    // If it is no longer found, the tap does nothing beyond the sound.
    const stMailData* mail =
        item ? findMail(static_cast<int>(reinterpret_cast<intptr_t>(item->getUserData()))) : nullptr;
    if (!mail) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Reaching the cap exactly is allowed: with 10 points of room, a mail of 10 passes and one of
    // 11 is refused with text 5350.
    if (mail->nType == kKindFriendship && mail->nCount + gd->m_nFriendPoint > kFriendshipCap)
        return message(Common::GetStr(5350));
    if ((mail->nType == kKindHeroCoupon || mail->nType == kKindHero) && heroesFull())
        return message(Common::GetStr(5355));
    if ((mail->nType == kKindItem || mail->nType == kKindItemCoupon) &&
        gd->getItemInvenSize() > kLastItemRoom)
        return message(Common::GetStr(5356));
    // The id is copied out because `mail` points into a list that emptyAllLists clears. startTake
    // comes before that call too, since it reads the same lists.
    const int id = mail->nMailID;
    m_bReceived = true;
    m_bTookAll = false;
    m_bRefreshPending = true;
    initTableView();
    startTake();
    sendReceive(id);
    emptyAllLists();
}

void UI_MailBox::clickBtnGetAllItem(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    m_bCapped = false;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // The room tests use the counts of the tap: mails taken in this pass do not count against them.
    const bool heroFull = heroesFull();
    const bool itemFull = itemsFull();
    int total = gd->m_nFriendPoint;
    std::vector<int> take;
    for (int i = 0; i < mailCountOf(m_nOpenTab); ++i) {
        const stMailData* mail = mailOf(m_nOpenTab, i);
        if (!mail) continue;
        switch (m_nOpenTab) {
            case kTabFriendship:
                // The running total starts from the points already held. With 40 points of room,
                // mails of 30, 20 and 10 go like this: 30 is taken, 20 is skipped and sets
                // m_bCapped, 10 is taken and fills the cap exactly. The continue moves on to the
                // next mail, so a skipped id is not collected.
                if (total + mail->nCount > kFriendshipCap) {
                    m_bCapped = true;
                    continue;
                }
                total += mail->nCount;
                break;
            case kTabCoupon:
                if ((mail->nType == kKindHeroCoupon && heroFull) ||
                    (mail->nType == kKindItemCoupon && itemFull))
                    continue;
                break;
            case kTabPresent:
                if ((mail->nType == kKindHero && heroFull) || (mail->nType == kKindItem && itemFull))
                    continue;
                break;
            default:
                break;
        }
        take.push_back(mail->nMailID);
    }
    // startTake runs even when nothing was collected: the lists are emptied below in either case,
    // and its copies are what putBackUntaken restores if the list request fails.
    startTake();
    for (int id : take) sendReceive(id);
    initTableView();
    emptyAllLists();
    m_bRefreshPending = true;
    if (!take.empty()) {
        m_bReceived = true;
        m_bTookAll = true;
    } else {
        // With no take to wait for, the list is requested right away. Otherwise update asks for it
        // after the receives, unless an accepted list has come in the meantime.
        HttpMgr::getInstance()->CSMailList();
    }
}

// ---- Reply waiting ----

void UI_MailBox::update(float) {
    if (!m_bRefreshPending || mailOutstanding()) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    if (m_bReceived) {
        // The flags are cleared before anything else, so the messages appear once even when this
        // pass returns early to wait for the list. On the next pass m_bReceived is false and this
        // block is skipped.
        m_bReceived = false;
        const bool tookAll = m_bTookAll;
        m_bTookAll = false;
        const bool capped = m_bCapped;
        m_bCapped = false;
        const bool serverMessage = gd->m_bMailReceived;
        gd->m_bMailReceived = false;
        // A result is reported when at least one receive was accepted; refused ones alone show
        // nothing here. On the coupon tab no message is shown either.
        if (takenCount() > 0 && m_nOpenTab != kTabCoupon) {
            if (tookAll) {
                message(Common::GetStr(5349));
                if (capped) message(Common::GetStr(5350));
            } else {
                message(serverMessage ? gd->m_strServerMessage : Common::GetStr(5351));
            }
        }
        if (!listSinceTake()) {
            // No list of the server's stands since the take: ask for it and wait again.
            HttpMgr::getInstance()->CSMailList();
            // m_bRefreshPending is still set, so update resumes when this request is no longer
            // outstanding. As m_bReceived is now false, a second failure leads to putBackUntaken
            // instead of another request.
            return;
        }
    }
    // The list asked again failed as well: the box shows what it held, less what was taken.
    if (!m_vecKept.empty() && !listSinceTake()) putBackUntaken();
    // putBackUntaken reads both vectors, so they are cleared after it. contentActive comes last,
    // when the lists have been settled.
    m_vecTakes.clear();
    m_vecKept.clear();
    m_bRefreshPending = false;
    contentActive();
}
