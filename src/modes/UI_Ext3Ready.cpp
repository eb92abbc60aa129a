/*
 * Builds a screen whose fifteen cards are a working copy of the party kept in GameDataMgr. Taps
 * change the cards first; sendSoulMemberPacket then reads the heroes back off the cards and sends
 * them, and a polled wait watches for the outcome. A refused or dropped save redraws the cards
 * from the stored party, and so does receiveSoulMemberPacket, so the store has the last word.
 * Entering runs as a chain from clickGotoExt3 through CheckTicket to EnterGrave or
 * EnterGraveZerul, with a question between the steps where one is needed.
 */
#include "modes/UI_Ext3Ready.h"

#include "battle/scene/GameGraveLayer.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TextFormat.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyScreenKit.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {
constexpr const char* kSaveTag = "soulparty";
constexpr int kTabSelect = 21;
constexpr int kTabAddHero = 23;
constexpr int kSavedText = 5304;
constexpr int kPartyFullText = 5088;

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// A null parent shows nothing, which covers callers that pass runningLobby() when there is no
// lobby. With a null target and handler the popup only informs; the questions pass the screen and
// the step to run on OK.
void popup(Node* parent, int text, int type, Ref* target, SEL_MenuHandler ok) {
    if (parent)
        CustomPopup::Create_Popup(parent, ok, nullptr, nullptr, type, "", Common::GetStr(text), "", target);
}

// Counts the stored party, not the cards. While a save is out the two can differ: with the only
// stored member just taken off, the cards show none and this still gives 1.
int storedMembers() {
    int n = 0;
    for (int i = 0; i < UI_Ext3Ready::kSlots; ++i)
        if (gd()->getExt3Member(i) != 0) ++n;
    return n;
}
}  // namespace

// The same pictures the battle shows in its statue frame.
const char* UI_Ext3Ready::strSoulType(int soulType) { return GameGraveLayer::strGraveType(soulType); }

UI_Ext3Ready* UI_Ext3Ready::create() {
    auto* screen = new UI_Ext3Ready();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// Whole hours and the minutes left over; the remaining seconds are dropped. 7385 seconds give 7385
// / 3600 = 2 hours and 185 / 60 = 3 minutes.
std::string UI_Ext3Ready::timerText(int seconds) {
    return formatText(Common::GetStr(5272), {seconds / 3600, seconds % 3600 / 60});
}

// The contents are children of the background, so their positions are in its coordinates. The
// level is checked only after the background and timer are in place, so a false return for a bad
// level leaves the screen partly built.
bool UI_Ext3Ready::ShowUI() {
    m_pBackground = Sprite::create("Images/lobby_ui/battle/ext3/ready/loser_ready_bg.png");
    if (!m_pBackground) return false;
    struct Fixed {
        int text;
        float size;
        Size box;
        TextAlignment align;
        Point anchor, at;
        Color3B colour;
    };
    const Fixed fixed[4] = {
        {68, 20.f, Size(400.f, 30.f), kTextAlignmentLeft, Point(0.f, 0.f), Point(78.f, 789.f),
         Color3B(250, 240, 173)},
        {69, 20.f, Size(400.f, 30.f), kTextAlignmentCenter, Point(0.5f, 0.5f), Point(160.f, 712.f),
         Color3B(250, 240, 173)},
        {70, 23.f, Size(400.f, 33.f), kTextAlignmentRight, Point(1.f, 0.f), Point(650.f, 700.f),
         Color3B(78, 208, 204)},
        {71, 18.f, Size(400.f, 30.f), kTextAlignmentRight, Point(1.f, 0.f), Point(640.f, 570.f),
         Color3B(252, 255, 33)},
    };
    for (const Fixed& f : fixed) {
        TextStyle style;
        style.fontSize = f.size;
        style.box = f.box;
        style.hAlign = f.align;
        style.colour = f.colour;
        lobbykit_ui::addText(m_pBackground, Common::GetStr(f.text), style, f.anchor, f.at, 5);
    }
    // Forgets a slot picked on an earlier visit; -1 stands for no particular slot. Within this
    // screen only a tap on an empty card sets another value.
    gd()->setExt3AddSlot(-1);
    m_bMoveMode = false;
    m_nFirstTag = 0;
    TextStyle timer;
    timer.fontSize = 32.f;
    timer.box = Size();
    m_pTimerLabel = lobbykit_ui::addText(m_pBackground, timerText(gd()->m_nServerTimeCount), timer,
                                         Point(1.f, 0.5f), Point(650.f, 680.f));
    schedule(schedule_selector(UI_Ext3Ready::updateTimer), 1.f);
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(Point(0.f, 0.f));
    addChild(m_pBackground);
    gd()->initToggleInvenCreature();

    const int level = gd()->getExt3Level();
    // The title is text 60 + level, so levels 0 to 2 map to texts 60 to 62, the ones the level
    // select shows on its panels.
    if (level < 0 || level > 2) return false;
    if (LabelTTF* title = lobbykit_ui::addPopupTitle(m_pBackground, Common::GetStr(60 + level)))
        title->setPositionX(405.f);
    lobbykit_ui::addButton(m_pBackground, "Images/lobby_ui/common/common_btn_close_01.png",
                           "Images/lobby_ui/common/common_btn_close_01.png", this,
                           menu_selector(UI_Ext3Ready::ClickCloseBtn), Point(610.f, 762.f), Point(0.f, 0.f));
    lobbykit_ui::addButton(m_pBackground, "Images/lobby_ui/common/closebtn.png",
                           "Images/lobby_ui/common/closebtn.png", this,
                           menu_selector(UI_Ext3Ready::ClickCloseBtn), Point(595.f, 752.f), Point(0.f, 0.f));
    if (MenuItemImage* add = lobbykit_ui::addButton(
            m_pBackground, "Images/lobby_ui/battle/ext3/ready/loser_ready_btn1_01.png",
            "Images/lobby_ui/battle/ext3/ready/loser_ready_btn1_02.png", this,
            menu_selector(UI_Ext3Ready::clickAddHeroBtn), Point(54.f, 573.f), Point(0.f, 0.f))) {
        TextStyle caption;
        caption.fontSize = 23.f;
        caption.box = Size(400.f, 33.f);
        const Size s = add->getContentSize();
        lobbykit_ui::addText(add, Common::GetStr(67), caption, Point(0.5f, 0.5f),
                             Point(s.width / 2.f, s.height / 2.f + 2.f), 5);
    }
    const Size bg = m_pBackground->getContentSize();
    if (MenuItemImage* enter =
            lobbykit_ui::addButton(m_pBackground, "Images/lobby_ui/battle/ext3/ready/loser_ready_btn2_01.png",
                                   "Images/lobby_ui/battle/ext3/ready/loser_ready_btn2_02.png", this,
                                   menu_selector(UI_Ext3Ready::clickGotoExt3), Point(bg.width / 2.f, 65.f))) {
        TextStyle caption;
        caption.fontSize = 38.f;
        caption.box = Size(400.f, 48.f);
        const Size s = enter->getContentSize();
        lobbykit_ui::addText(enter, Common::GetStr(53), caption, Point(0.5f, 0.5f),
                             Point(s.width / 2.f - 60.f, s.height / 2.f + 8.f), 5);
    }
    m_pTicketLabel = LabelAtlas::create("00/00", "fonts/lcard_num_01.png", 23, 30, '+');
    if (m_pTicketLabel) {
        // The text given to create is only a placeholder. This class does not write the count
        // again after this.
        m_pTicketLabel->setString(formatText("%d", {gd()->m_nExt3Ticket}));
        m_pTicketLabel->setAnchorPoint(Point(0.5f, 0.5f));
        m_pTicketLabel->setPosition(Point(108.f, 770.f));
        m_pBackground->addChild(m_pTicketLabel);
    }
    const char* type = strSoulType(gd()->getDailySoulType());
    if (Sprite* icon = *type ? Sprite::create(type) : nullptr) {
        icon->setScale(0.89f);
        icon->setPosition(Point(160.f, 673.f));
        m_pBackground->addChild(icon);
    }
    buildCards();
    return true;
}

// Creates the cards on the first call and only refills them on later ones, so their tags and
// positions stay. A card that could not be made is left null and tried again next time.
void UI_Ext3Ready::buildCards() {
    for (int i = 0; i < kSlots; ++i) {
        if (!m_pCard[i]) {
            m_pCard[i] = SpriteHeroCard::createHerocard(nullptr, false, this,
                                                        menu_selector(UI_Ext3Ready::clickMemberCard));
            if (!m_pCard[i]) continue;
            m_pCard[i]->setTag(kTagCardBase + i);
            // Five to a row, rows going down. Slot 7 is column 7 % 5 = 2 and row 7 / 5 = 1, so it
            // sits at x = 51 + 240 = 291 and y = 424 - 145 = 279.
            m_pCard[i]->setPosition(
                Point(51.f + 120.f * static_cast<float>(i % 5), 424.f - 145.f * static_cast<float>(i / 5)));
            m_pBackground->addChild(m_pCard[i]);
        }
        putCard(i, gd()->getExt3Member(i));
    }
}

// Rebuilds the card of `slot` for the hero (none for 0 or an id not held) with fresh hidden icons.
void UI_Ext3Ready::putCard(int slot, int sequenceId) {
    SpriteHeroCard* card = getCard(slot);
    if (!card) return;
    card->changeCardInfo(gd()->getCreatureDataInventorybySequenceID(sequenceId), 0);
    const struct {
        int tag;
        const char* image;
    } icons[2] = {{kTagPicked, "Images/lobby_ui/battle/ext3/ready/loser_ready_icon2.png"},
                  {kTagTarget, "Images/lobby_ui/battle/ext3/ready/loser_ready_icon1.png"}};
    for (const auto& icon : icons) {
        // The marks start hidden, so a rebuilt card shows none until showMoveImage runs again,
        // which finds them by these tags.
        if (Sprite* sprite = Sprite::create(Common::GetPath(icon.image))) {
            sprite->setVisible(false);
            card->setAddNode(sprite, icon.tag, 10);
        }
    }
}

int UI_Ext3Ready::heroOf(const SpriteHeroCard* card) {
    const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
    return hero ? hero->nSequenceID : 0;
}

SpriteHeroCard* UI_Ext3Ready::getHeroCardBySeqID(int seq) const {
    // Empty cards report hero 0, so a search for 0 would hit an empty card; it finds nothing
    // instead.
    for (SpriteHeroCard* card : m_pCard)
        if (card && seq != 0 && heroOf(card) == seq) return card;
    return nullptr;
}

// While on is set, the first tapped card gets the picked mark if it holds a hero, and the others
// get the target mark. An empty first card gets the target mark too, since there is nothing to
// move from it.
void UI_Ext3Ready::showMoveImage(bool on) {
    for (SpriteHeroCard* card : m_pCard) {
        Node* bg = card && card->isVisible() ? card->getBackground() : nullptr;
        if (!bg) continue;
        Node* picked = bg->getChildByTag(kTagPicked);
        Node* target = bg->getChildByTag(kTagTarget);
        const bool isFirst = on && heroOf(card) != 0 && card->getTag() == m_nFirstTag;
        if (picked) picked->setVisible(isFirst);
        if (target) target->setVisible(on && !isFirst);
    }
}

// ---- Moves ----

void UI_Ext3Ready::clickMemberCard(Ref* sender) {
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    if (!card) return;
    const int slot = card->getTag() - kTagCardBase;
    if (!getCard(slot)) return;
    // Taps come in pairs: the first turns move mode on, the second turns it off. With hero 7 in
    // slot 0 and hero 9 in slot 3, tapping both swaps them; tapping slot 0 twice takes 7 out;
    // tapping slot 0 and then empty slot 4 moves 7 there.
    m_bMoveMode = !m_bMoveMode;
    const int hero = heroOf(card);
    if (m_bMoveMode) {
        m_nFirstTag = card->getTag();
        showMoveImage(true);
        if (hero == 0) {
            // Stored before the tab switch, so the add screen can tell that this one slot was
            // asked for.
            gd()->setExt3AddSlot(slot);
            clickAddHeroBtn(nullptr);
        }
        return;
    }
    const int firstSlot = m_nFirstTag - kTagCardBase;
    SpriteHeroCard* first = getCard(firstSlot);
    if (hero != 0) {
        showMoveImage(false);
        if (card->getTag() == m_nFirstTag) {
            putCard(slot, 0);
        } else {
            // Read before putCard overwrites the first card, or both cards would end up with the
            // same hero. If the first card was empty, other is 0 and the swap becomes a plain
            // move.
            const int other = heroOf(first);
            putCard(firstSlot, hero);
            putCard(slot, other);
        }
    } else if (const int moving = heroOf(first)) {
        putCard(slot, moving);
        putCard(firstSlot, 0);
        showMoveImage(false);
    } else {
        m_bMoveMode = true;  // both empty: the first pick stands
        return;
    }
    // Reached only when a pair of taps has changed the cards, so each such change is saved at
    // once.
    m_nFirstTag = 0;
    sendSoulMemberPacket();
}

// Sends all fifteen slots with 0 for an empty one, so a hero's index in the array is its slot.
void UI_Ext3Ready::sendSoulMemberPacket() {
    int members[kSlots] = {};
    for (int i = 0; i < kSlots; ++i) members[i] = heroOf(m_pCard[i]);
    HttpMgr* http = HttpMgr::getInstance();
    http->setIsSuccess(false);
    http->CSSoulParty(members);
    // Taken after the send, so that the serial is this save's and not that of an earlier one under
    // the same tag.
    m_saveWait.start(kSaveTag, http->getTagReply(kSaveTag).serial);
    // The cover keeps out taps that would change the cards while their save is undecided; one is
    // enough, hence the look for the tag.
    if (!getChildByTag(kTagBlock))
        if (BlockLayer* block = BlockLayer::create()) addChild(block, 10, kTagBlock);
    schedule(schedule_selector(UI_Ext3Ready::updateReceivePacket), 0.1f);
}

// The save's own outcome ends the wait, whether its reply came or the transfer was dropped; the
// shared success flag would also be set by any other reply. A save the server did not take leaves
// the cards showing the stored party again (-34's switch to the tab already shown builds nothing).
void UI_Ext3Ready::updateReceivePacket(float dt) {
    (void)dt;
    const net::WaitEnd end = m_saveWait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    m_saveWait.reset();
    removeChildByTag(kTagBlock, true);
    unschedule(schedule_selector(UI_Ext3Ready::updateReceivePacket));
    // On success nothing is redrawn here; that is the part of receiveSoulMemberPacket.
    if (net::accepted(end)) return;
    buildCards();
    m_bMoveMode = false;
    m_nFirstTag = 0;
}

// Ends any half-made move as well, since its first card may now show another hero.
void UI_Ext3Ready::receiveSoulMemberPacket() {
    buildCards();
    m_bMoveMode = false;
    m_nFirstTag = 0;
    popup(this, kSavedText, 1, nullptr, nullptr);
}

// Only shows the count; it is not lowered here.
void UI_Ext3Ready::updateTimer(float dt) {
    (void)dt;
    if (m_pTimerLabel) m_pTimerLabel->setString(timerText(gd()->m_nServerTimeCount));
}

// ---- Buttons ----

void UI_Ext3Ready::ClickCloseBtn(Ref* sender) {
    (void)sender;
    if (LobbyLayer* lobby = lobbykit_ui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kTabSelect, -1);
}

// Also called by clickMemberCard with a null sender. The stored party, not the cards, decides
// whether there is room.
void UI_Ext3Ready::clickAddHeroBtn(Ref* sender) {
    (void)sender;
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (!lobby) return;
    if (storedMembers() < kSlots)
        lobby->changeContentLayerWithMenuIndex(kTabAddHero, -1);
    else
        popup(lobby, kPartyFullText, 1, nullptr, nullptr);
}

void UI_Ext3Ready::onExit() {
    // The questions have this screen as their target, so one left open on the lobby could call
    // into a destroyed object.
    CustomPopup::closeAllOf(this);
    Layer::onExit();
}

// Reaching the day's limit ends the attempt; the other cases only ask. Just the first question
// that applies is put, so a full hero inventory hides a full item inventory. With 28 or 29 entries
// and room in both, it is 5186.
void UI_Ext3Ready::clickGotoExt3(Ref* sender) {
    (void)sender;
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    const int entries = gd()->getDailySoul();
    if (entries >= kDailyLimit) {
        popup(lobby, 5183, 1, nullptr, nullptr);
        return;
    }
    int question = 0;
    if (gd()->getCreatureDataInventorySize() >= gd()->m_nHeroInvenMax)
        question = 5184;
    else if (gd()->getItemInvenSize() >= gd()->getMaxItemInvenSize())
        question = 5185;
    else if (entries >= kDailyWarning)
        question = 5186;
    if (question == 0) {
        CheckTicket(nullptr);
        return;
    }
    popup(lobby, question, 2, this, menu_selector(UI_Ext3Ready::CheckTicket));
}

// An empty stored party is turned away even with tickets in hand. Without a ticket the player is
// asked first, and OK leads to EnterGraveZerul.
void UI_Ext3Ready::CheckTicket(Ref* sender) {
    (void)sender;
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (storedMembers() == 0) {
        popup(lobby, 5188, 1, nullptr, nullptr);
        return;
    }
    if (gd()->m_nExt3Ticket > 0) {
        EnterGrave();
        return;
    }
    popup(lobby, 5187, 2, this, menu_selector(UI_Ext3Ready::EnterGraveZerul));
}

// Packs level and soul type into one number: level 2 with type 3 gives 2 + 30 + 1 = 33.
// EnterGraveZerul sends the same number and differs only in the flag, so a change to the formula
// belongs in both.
void UI_Ext3Ready::EnterGrave() {
    HttpMgr::getInstance()->CSExt3Start(gd()->getExt3Level() + gd()->getDailySoulType() * 10 + 1, false);
}

void UI_Ext3Ready::EnterGraveZerul(Ref* sender) {
    (void)sender;
    HttpMgr::getInstance()->CSExt3Start(gd()->getExt3Level() + gd()->getDailySoulType() * 10 + 1, true);
}
