/*
 * Shows the five party slots above the hero inventory and lets the player fill, swap and empty
 * them. Choosing and placing are two steps: a popup callback stores a sequence id through
 * selectedCard and raises the arrows, then a slot tap in clickParty hands that id to changeCard or
 * addPartyCard. These edit the slots and party marks at once and send the whole party afterwards,
 * and waitParty restores the stored party if the reply is lost. Tutorial steps 3 to 5 narrow which
 * taps count, and ending a selection in step 3 moves the lesson on.
 */
#include "heroes/UI_NewHero.h"

#include <algorithm>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "heroes/HeroPopup.h"
#include "heroes/HeroSortImages.h"
#include "heroes/HeroUiKit.h"
#include "heroes/InventoryMgr.h"
#include "heroes/UIHero_HeroInfo.h"
#include "heroes/UI_HeroInventory.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SingleTouchMenu.h"
#include "ui/widgets/SpriteHeroCard.h"
#include "ui/widgets/UINoticeBoard.h"

using namespace engine;

namespace {

constexpr int kTabPrevious = 0;
constexpr int kTabMain = 1;
constexpr int kTabSelectionSell = 25;
// One past the last slot index, so a result of slotOf below it means the hero was found.
constexpr int kNoSlot = 5;
constexpr const char* kHero = "Images/lobby_ui/hero/";

std::string hero(const char* name) { return std::string(kHero) + name; }

LabelTTF* label(const std::string& text, float size, const Size& box, TextAlignment align) {
    return CommonUI::makeLabel(text, size, box, align, Color3B(255, 255, 255));
}

// Resting place of a slot's arrow, 62 right of the slot's own x, which is half the 124 between
// slots: slot 0 gives 168 - 62 = 106 and slot 4 gives 602.
Point arrowHome(int slot) { return Point(106.f + 124.f * static_cast<float>(slot), 750.f); }

}  // namespace

UI_NewHero* UI_NewHero::create() {
    auto* screen = new UI_NewHero();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

UI_NewHero::~UI_NewHero() {
    // The tutorial text hangs on the parent and is retained here, so removing this screen's
    // children would not release it. After onExit the call finds null and does nothing.
    removeTutorialText();
    removeAllChildrenWithCleanup(true);
}

bool UI_NewHero::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    scheduleUpdate();
    initUI();
    // initUI returns nothing; a missing background is how it reports that the screen could not be
    // built, and create then deletes the screen.
    return m_pBackground != nullptr;
}

void UI_NewHero::update(float) {}

void UI_NewHero::onExit() {
    removeTutorialText();
    // Removing the inventory panel lets its own onExit give up the shared grid. The pointers
    // cleared below all referred to nodes removed here, and other methods test them for null.
    removeAllChildrenWithCleanup(true);
    m_pBackground = nullptr;
    std::fill(std::begin(m_pHeroInfo), std::end(m_pHeroInfo), nullptr);
    std::fill(std::begin(m_pArrow), std::end(m_pArrow), nullptr);
    m_pSkillInfoPopup = nullptr;
    m_pInventory = nullptr;
    m_pSortBtn = nullptr;
    m_pSortPopup = nullptr;
    m_pSortPopupBg = nullptr;
    Layer::onExit();
}

void UI_NewHero::ccTouchesEnded(const TouchSet&, Event*) {
    // Lifting a finger anywhere this layer receives touches closes the skill description.
    if (m_pSkillInfoPopup && m_pSkillInfoPopup->isVisible()) m_pSkillInfoPopup->setVisible(false);
}

void UI_NewHero::initUI() {
    const Size visible = Director::getInstance()->getVisibleSize();
    m_pBackground = Sprite::create(hero("warrior_bg.png"));
    if (!m_pBackground) return;
    m_pBackground->setPosition(Point(visible.width / 2.f, visible.height / 2.f));
    addChild(m_pBackground);
    const Size bg = m_pBackground->getContentSize();

    LabelTTF* title = label(Common::GetStr(146), 50, Size(400, 80), kTextAlignmentCenter);
    title->setPosition(Point(bg.width / 2.f, bg.height - 56.f));
    m_pBackground->addChild(title);
    LabelTTF* header = label(Common::GetStr(147), 36, Size(400, 46), kTextAlignmentLeft);
    header->setAnchorPoint(Point(0, 0));
    header->setPosition(Point(45, 415));
    m_pBackground->addChild(header);

    GameDataMgr* gd = GameDataMgr::getInstance();
    // Loaded once for two uses: the sort button shows the current type's picture, and
    // initSortPopup builds its keys from the same five.
    for (int i = 0; i < 5; ++i)
        m_pSortTexture[i] = TextureCache::getInstance()->addImage(Common::GetPath(szSortBtnImgPath[i]));
    // The stored type indexes a five-entry array, so out-of-range values are pulled in: 9 becomes
    // 4.
    const int sortType = std::clamp(gd->m_nHeroSortType, 0, 4);
    if (m_pSortTexture[sortType]) {
        // The sprite is kept in a field because change_Sort swaps its texture rather than
        // replacing the menu item.
        m_pSortBtn = Sprite::createWithTexture(m_pSortTexture[sortType]);
        MenuItemSprite* item = MenuItemSprite::create(m_pSortBtn, nullptr, this,
                                                      menu_selector(UI_NewHero::click_callSortPopupBtn));
        SingleTouchMenu* menu = SingleTouchMenu::create(item);
        menu->setPosition(Point(255, 437));
        m_pBackground->addChild(menu, 3);
    }
    if (MenuItemImage* sell = MenuItemImage::create(hero("select_sell/warrior_btn_sale2_01.png"),
                                                    hero("select_sell/warrior_btn_sale2_02.png"), this,
                                                    menu_selector(UI_NewHero::callbackBtnSelectionSell))) {
        LabelTTF* text = label(Common::GetStr(129), 25, Size(400, 35), kTextAlignmentCenter);
        text->setPosition(Point(sell->getContentSize().width / 2.f, sell->getContentSize().height / 2.f));
        sell->addChild(text, 5);
        Menu* menu = Menu::createWithItem(sell);
        menu->setPosition(Point(397, 437));
        m_pBackground->addChild(menu);
    }
    if (UINoticeBoard* tips = UINoticeBoard::create()) {
        tips->setRandom(true);
        tips->setMaskWidth(630);
        tips->setAnchorPoint(Point(0, 0));
        tips->setPosition(Point(35, 30));
        // Queues thirteen tips, texts 5195 to 5207, and then sets the first as the text to begin
        // with.
        tips->PushString(Common::GetStr(5195));
        for (int t = 5196; t <= 5207; ++t) tips->PushString(Common::GetStr(t));
        tips->setString(Common::GetStr(5195));
        m_pBackground->addChild(tips);
    }
    // Two pictures form one close button: both sit at the same point and call the same handler, so
    // a tap on either closes the screen.
    for (const char* image :
         {"Images/lobby_ui/common/common_btn_close_01.png", "Images/lobby_ui/common/closebtn.png"})
        if (MenuItemImage* close =
                MenuItemImage::create(image, image, this, menu_selector(UI_NewHero::clickCloseBtn))) {
            close->setAnchorPoint(Point(0, 0));
            close->setPosition(Point(0, 0));
            Menu* menu = Menu::createWithItem(close);
            menu->setPosition(Point(605, 762));
            m_pBackground->addChild(menu, 2);
        }
    for (int i = 0; i < 5; ++i) {
        UIHero_HeroInfo* slot = UIHero_HeroInfo::create();
        // The slots start at x 44 and stand 124 apart: 44, 168, 292, 416 and 540.
        slot->setPosition(Point(44.f + 124.f * static_cast<float>(i), 540));
        slot->setHandler(this, menu_selector(UI_NewHero::clickParty));
        // The tag is the slot number; clickParty reads it from the tapped card to know which empty
        // slot to fill.
        slot->setHeroTag(i);
        m_pBackground->addChild(slot, 1);
        m_pHeroInfo[i] = slot;
        m_pArrow[i] = Sprite::create(hero("warrior_icon_focus.png"));
        if (m_pArrow[i]) {
            m_pArrow[i]->setPosition(arrowHome(i));
            m_pArrow[i]->setVisible(false);
            m_pBackground->addChild(m_pArrow[i], 4);
        }
    }
    m_pInventory = UI_HeroInventory::create();
    if (m_pInventory) {
        m_pInventory->setPosition(Point(55, 108));
        m_pBackground->addChild(m_pInventory, 3, kInventoryTag);
        // Without the owner the panel's popup callbacks would have nowhere to send the chosen
        // hero.
        m_pInventory->setOwner(this);
    }
    m_pSkillInfoPopup = Sprite::create(hero("warrior_pop01.png"));
    if (m_pSkillInfoPopup) {
        m_pSkillInfoPopup->setVisible(false);
        addChild(m_pSkillInfoPopup, 4);
    }
    // Must follow the texture loading above, since a key without a texture is left out.
    initSortPopup();
}

// Built once and kept hidden; opening and closing just change its visibility. The picture inside
// gets no position here, setBackPosition supplies it.
void UI_NewHero::initSortPopup() {
    m_pSortPopup = BlockLayer::create();
    if (!m_pSortPopup) return;
    m_pSortPopup->setVisible(false);
    addChild(m_pSortPopup, 10);
    m_pSortPopupBg = Sprite::create(hero("warrior_pop02.png"));
    if (!m_pSortPopupBg) return;
    m_pSortPopup->addChild(m_pSortPopupBg);
    const Size s = m_pSortPopupBg->getContentSize();
    for (int i = 0; i < 5; ++i) {
        // A missing picture leaves a gap: the other keys keep their places, from 120 above the
        // centre to 120 below in steps of 60, and their tags still equal the sort type.
        if (!m_pSortTexture[i]) continue;
        MenuItemSprite* item = MenuItemSprite::create(Sprite::createWithTexture(m_pSortTexture[i]),
                                                      Sprite::createWithTexture(m_pSortTexture[i]), this,
                                                      menu_selector(UI_NewHero::click_SortBtn));
        item->setTag(i);
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(Point(s.width / 2.f, s.height / 2.f + 120.f - 60.f * static_cast<float>(i)));
        m_pSortPopupBg->addChild(menu);
    }
}

Layer* UI_NewHero::getSortPopup() const { return m_pSortPopup; }

void UI_NewHero::setBackPosition(const Point& point) {
    if (m_pBackground) m_pBackground->setPosition(point);
    // This layer's own offset is taken off for the sort popup: point (360, 640) with the layer at
    // (0, 40) gives (360, 600).
    if (m_pSortPopupBg) m_pSortPopupBg->setPosition(point - getPosition());
    if (m_pSkillInfoPopup) {
        m_pSkillInfoPopup->setAnchorPoint(Point(0.5f, 0.5f));
        m_pSkillInfoPopup->setPosition(point);
    }
}

// Fills the slots from the stored party. initUI leaves them unfilled, so this has to be called
// after creation, and again whenever the stored party replaces what is on screen.
void UI_NewHero::reloadPartyInfo() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int slot = 0; slot < 5; ++slot)
        if (m_pHeroInfo[slot]) m_pHeroInfo[slot]->changeCardInfo(gd->getMyTeamPartyInfo(slot), this);
}

void UI_NewHero::updateInvenSize() {
    if (m_pInventory) m_pInventory->updateInventorySizeFont(0);
}

void UI_NewHero::addTutorialFinger(bool show, float x, float y) {
    if (!m_pBackground) return;
    // The old finger goes first in every case, so repeated calls do not stack fingers and a call
    // with show false simply removes it.
    m_pBackground->removeChildByTag(kFingerTag, true);
    if (!show) return;
    if (Sprite* f = heroui::finger(0.7f)) {
        f->setPosition(Point(x, y));
        m_pBackground->addChild(f, 10, kFingerTag);
    }
}

// ---- Choosing and placing ----

void UI_NewHero::selectedCard(int seq) {
    // Choosing again during a selection replaces the hero to be placed and leaves the arrows as
    // they are.
    m_nSelectedSeq = seq;
    if (m_bSelecting) return;
    m_bSelecting = true;
    showPartySelectArrow(true);
}

void UI_NewHero::cancelSelectedCard() {
    m_nSelectedSeq = 0;
    // The test keeps a call without a selection harmless: in tutorial step 3,
    // showPartySelectArrow(false) would otherwise advance the lesson.
    if (!m_bSelecting) return;
    m_bSelecting = false;
    showPartySelectArrow(false);
}

int UI_NewHero::slotOf(int seq) const {
    // Zero marks an empty slot, so searching for it would report the first empty slot as the
    // hero's place.
    if (seq == 0) return kNoSlot;
    for (int i = 0; i < 5; ++i)
        if (m_pHeroInfo[i] && m_pHeroInfo[i]->getCardSequenceID() == seq) return i;
    return kNoSlot;
}

void UI_NewHero::markParty(int seq, bool inParty, int slot) {
    // A hero with a card in the grid is updated through the card, which also shows the leader mark
    // for slot 0. Without a card the flag is written straight to the inventory record.
    if (SpriteHeroCard* card = InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(seq)) {
        card->setOnParty(inParty, slot);
        card->setLeaderMark(inParty && slot == 0);
    } else if (stInvenCharacterInfo* rec =
                   GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(seq)) {
        rec->bParty = inParty;
    }
}

// Tests a hero against the families gathered so far and adds its own, so m_vecFamily must be
// cleared before each round over the party. Families 3, 7, 3 pass twice and fail on the third. A
// hero with no table row passes without being counted.
bool UI_NewHero::checkPartyCreature(int tableId) {
    const TB_CREATURE* row = heroui::creatureRow(tableId);
    if (!row) return true;
    if (std::find(m_vecFamily.begin(), m_vecFamily.end(), row->nFamily) != m_vecFamily.end()) return false;
    m_vecFamily.push_back(row->nFamily);
    return true;
}

// Here a is the hero in the tapped slot and b the chosen one. If b is already in the party the two
// trade places; otherwise b takes a's slot and a leaves the party.
void UI_NewHero::changeCard(int a, int b) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    InventoryMgr* grid = InventoryMgr::getInstance();
    stInvenCharacterInfo* ha = gd->getCreatureDataInventorybySequenceID(a);
    stInvenCharacterInfo* hb = gd->getCreatureDataInventorybySequenceID(b);
    const bool cards = grid->getSpriteHeroCardWithSequenceID(a) && grid->getSpriteHeroCardWithSequenceID(b);
    if (!cards && !(ha && hb)) return;
    const int j = slotOf(b);
    if (j < kNoSlot) {
        // Both slots are found before either is written; after the first write the same hero would
        // sit in two slots and the search could return the wrong one. The swap needs no family
        // test, as the members stay the same.
        const int i = slotOf(a);
        if (i < kNoSlot) {
            m_pHeroInfo[j]->changeCardInfo(ha, this);
            m_pHeroInfo[i]->changeCardInfo(hb, this);
            markParty(a, true, j);
            markParty(b, true, i);
        }
        sendParty();
        return;
    }
    const int i = slotOf(a);
    // Checks the party as it would be after the exchange, with b standing in a's slot. If b shares
    // a's family it passes, because a is not counted; if it shares that of another member, the
    // change is refused before any slot or mark has been touched.
    m_vecFamily.clear();
    for (int s = 0; s < 5; ++s) {
        const stInvenCharacterInfo* h =
            s == i ? hb : gd->getCreatureDataInventorybySequenceID(m_pHeroInfo[s]->getCardSequenceID());
        if (h && !checkPartyCreature(h->nTableID)) {
            heroui::refusal(heroui::runningLobby(), Common::GetStr(5210));
            return;
        }
    }
    if (i < kNoSlot) {
        // The leaving hero's mark is cleared before the newcomer's is set, with kNoSlot standing
        // for no place.
        markParty(a, false, kNoSlot);
        m_pHeroInfo[i]->changeCardInfo(hb, this);
        markParty(b, true, i);
    }
    sendParty();
}

void UI_NewHero::addPartyCard(int slot, int b) {
    if (slot < 0 || slot >= 5) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    stInvenCharacterInfo* hb = gd->getCreatureDataInventorybySequenceID(b);
    // Stops here when the chosen hero has neither a record nor a card in the grid.
    if (!hb && !InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(b)) return;
    const int k = slotOf(b);
    m_vecFamily.clear();
    for (int s = 0; s < 5; ++s) {
        const stInvenCharacterInfo* h = nullptr;
        // A hero moving within the party is counted at its old slot, so the target counts as
        // empty; counting it twice would make it clash with its own family. Moving from slot 2 to
        // slot 4, its family comes from slot 2. A newcomer is counted at the target.
        if (s == slot)
            h = k < kNoSlot ? nullptr : hb;
        else
            h = gd->getCreatureDataInventorybySequenceID(m_pHeroInfo[s]->getCardSequenceID());
        if (h && !checkPartyCreature(h->nTableID)) {
            heroui::refusal(heroui::runningLobby(), Common::GetStr(5210));
            return;
        }
    }
    // The leader may not move to an empty slot: slot 0 would be left vacant, and sendParty sends
    // nothing in that state.
    if (k == 0) {
        heroui::refusal(heroui::runningLobby(), Common::GetStr(5212));
        return;
    }
    if (k < kNoSlot) {
        // The old slot is vacated before the new one is filled, so the hero does not stand in
        // both.
        m_pHeroInfo[k]->changeCardInfo(nullptr, this);
        markParty(b, false, k);
    }
    m_pHeroInfo[slot]->changeCardInfo(hb, this);
    markParty(b, true, slot);
    sendParty();
}

void UI_NewHero::expelCard(int seq) {
    if (GameDataMgr::getInstance()->getCreatureDataInventorybySequenceID(seq)) {
        const int i = slotOf(seq);
        // A null record empties the slot. A hero found in no slot still has its party mark
        // cleared.
        if (i < kNoSlot) m_pHeroInfo[i]->changeCardInfo(nullptr, this);
        markParty(seq, false, kNoSlot);
    }
    sendParty();
}

void UI_NewHero::sendParty() {
    int ids[5];
    // Reads the party off the slots, so they must be updated before this is called. Empty slots
    // travel as 0: a leader 12 and a member 31 in slot 2 give 12, 0, 31, 0, 0.
    for (int i = 0; i < 5; ++i) ids[i] = m_pHeroInfo[i] ? m_pHeroInfo[i]->getCardSequenceID() : 0;
    // A party without a leader is not sent.
    if (ids[0] == 0) return;
    HttpMgr* http = HttpMgr::getInstance();
    http->AdbrixRetention("PartyChange");
    // Only the newest change is watched: an earlier one's record is taken over by it.
    m_partyWait.start("partyplace", http->CSPartyPlace(ids[0], ids[1], ids[2], ids[3], ids[4]));
    schedule(schedule_selector(UI_NewHero::waitParty));
}

void UI_NewHero::waitParty(float) {
    const net::WaitEnd end = m_partyWait.poll();
    if (end == net::WaitEnd::kWaiting) return;
    // Polling stops as soon as there is an outcome; sendParty schedules it again for the next
    // change. An accepted change needs no more work, as the slots already show it.
    unschedule(schedule_selector(UI_NewHero::waitParty));
    m_partyWait.reset();
    // A refusal's handler has put the stored party back already; a drop runs no handler.
    if (end == net::WaitEnd::kDropped || end == net::WaitEnd::kUnread) heroui::showStoredParty();
}

// ---- Slot taps ----

void UI_NewHero::clickParty(Ref* sender) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    auto* card = dynamic_cast<SpriteHeroCard*>(sender);
    // In lesson step 3 slot taps wait until the player has tapped the guide text, which sets
    // m_bInputOpen.
    if ((!m_bInputOpen && gd->m_nTutorialStep == 3) || !card) return;
    stInvenCharacterInfo* h = card->getCharacterInfo();
    // An empty slot matters just while a hero is being placed. The selection ends afterwards even
    // if addPartyCard refused, so the player has to choose again.
    if (!h) {
        if (!m_bSelecting) return;
        addPartyCard(card->getTag(), m_nSelectedSeq);
        m_bSelecting = false;
        showPartySelectArrow(false);
        return;
    }
    const int seq = h->nSequenceID;
    // During the lesson a tap on a current party member does nothing, so the selection stays open
    // for a slot without one.
    if (gd->m_nTutorialStep == 3 && gd->IsPartyMember(seq)) return;
    if (m_bSelecting) {
        // The hero in the slot comes first and the chosen one second; changeCard treats the two
        // differently.
        changeCard(seq, m_nSelectedSeq);
        m_bSelecting = false;
        showPartySelectArrow(false);
        return;
    }
    stInvenCharacterInfo* rec = gd->getCreatureDataInventorybySequenceID(seq);
    if (!rec || !gd->IsPartyMember(seq)) return;
    // Leadership and membership are judged by the stored party, not by what the slots show, which
    // may be ahead of it while a change is under way.
    const stInvenCharacterInfo* leader = gd->getMyTeamPartyInfo(0);
    const bool isLeader = leader && leader->nSequenceID == seq;
    // Lesson step 5 lets just the leader's popup open.
    if (gd->m_nTutorialStep == 5 && !isLeader) return;
    LobbyLayer* lobby = heroui::runningLobby();
    if (!lobby) return;
    if (isLeader)
        HeroPopup::Create_Popup(lobby, rec, this, menu_selector(UI_NewHero::clickPartyLeader), ePOPUP_LEADER);
    else
        HeroPopup::Create_Popup(lobby, rec, this, menu_selector(UI_NewHero::clickPartyMember), ePOPUP_MEMBER);
}

void UI_NewHero::clickPartyLeader(Ref* sender) {
    auto* popup = dynamic_cast<HeroPopup*>(sender);
    if (const stInvenCharacterInfo* h = popup ? popup->getHero() : nullptr) selectedCard(h->nSequenceID);
}

void UI_NewHero::clickPartyMember(Ref* sender) {
    auto* popup = dynamic_cast<HeroPopup*>(sender);
    const stInvenCharacterInfo* h = popup ? popup->getHero() : nullptr;
    if (!h) return;
    // Tag 1 picks the member up for placing and tag 2 removes it from the party; other tags do
    // nothing.
    if (popup->getTag() == 1) selectedCard(h->nSequenceID);
    if (popup->getTag() == 2) expelCard(h->nSequenceID);
}

// ---- Arrows and the party lesson ----

void UI_NewHero::stopArrows() {
    for (int i = 0; i < 5; ++i)
        if (m_pArrow[i]) {
            m_pArrow[i]->stopAllActions();
            // An arrow stopped in mid-movement is off its place, so it is put back before it is
            // hidden.
            m_pArrow[i]->setPosition(arrowHome(i));
            m_pArrow[i]->setVisible(false);
        }
}

void UI_NewHero::showPartySelectArrow(bool show) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // In lesson step 3 the arrows wait: showing closes slot input and puts up the guide text, and
    // callbackTutorialText raises them once it is tapped. Hiding counts as finishing the lesson
    // and advances to step 4.
    if (gd->m_nTutorialStep == 3) {
        if (show) {
            if (Node* parent = getParent()) parent->removeChildByTag(kFingerTag, true);
            addTutorialFinger(false, 0, 0);
            showTutorialText(5208);
            m_bInputOpen = false;
            m_bTutorialGuide = true;
        } else {
            m_bInputOpen = false;
            // Set now so that a tap on the closing text finds step 4 in callbackTutorialText and
            // leaves for the main tab.
            gd->m_nTutorialStep = 4;
            showTutorialText(5209);
            m_bTutorialGuide = false;
            stopArrows();
            HttpMgr::getInstance()->AdbrixFirst("AddFirstParty");
            // The key is kept in stored user settings, so renaming it would lose the record that
            // this lesson was done.
            UserDefault::getInstance()->setBoolForKey("tutorial_party_organiation", true);
        }
        return;
    }
    for (int i = 0; i < 5; ++i) {
        Sprite* arrow = m_pArrow[i];
        if (!arrow) continue;
        arrow->stopAllActions();
        arrow->setPosition(arrowHome(i));
        // The slot that already holds the chosen hero gets no arrow: with that hero in slot 2,
        // arrows appear over slots 0, 1, 3 and 4.
        const bool on = show && m_pHeroInfo[i] && m_pHeroInfo[i]->getCardSequenceID() != m_nSelectedSeq;
        arrow->setVisible(on);
        if (on) arrow->runAction(RepeatForever::create(CommonUI::actShakefunc(1.f, Point(0, -20))));
    }
}

void UI_NewHero::showTutorialText(int text) {
    removeTutorialText();
    Node* parent = getParent();
    // The text is attached to the parent, so it cannot be shown before this screen has been added
    // to one.
    if (!parent) return;
    Menu* menu = heroui::tutorialGuide(parent, Director::getInstance()->getVisibleSize().width / 2.f, text,
                                       kTutorialTextTag, kTutorialLabelTag, this,
                                       menu_selector(UI_NewHero::callbackTutorialText));
    if (!menu) return;
    // Held: the lobby's tab switch may take it off the parent before this screen leaves.
    menu->retain();
    m_pTutorialText = menu;
}

void UI_NewHero::removeTutorialText() {
    if (!m_pTutorialText) return;
    // The lobby may have detached the menu already; then just the reference taken in
    // showTutorialText is given back. Clearing the pointer makes repeated calls harmless.
    if (m_pTutorialText->getParent()) m_pTutorialText->removeFromParentAndCleanup(true);
    m_pTutorialText->release();
    m_pTutorialText = nullptr;
}

void UI_NewHero::callbackTutorialText(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    removeTutorialText();
    LobbyLayer* lobby = heroui::runningLobby();
    // The closing text leads to the main tab. It returns at once because the tab switch may take
    // this screen down.
    if (gd->m_nTutorialStep == 4) {
        if (lobby) lobby->changeContentLayerWithMenuIndex(kTabMain, -1);
        return;
    }
    if (lobby) lobby->removeTutorialTextBox();
    m_bInputOpen = true;
    if (gd->m_nTutorialStep != 3) return;
    // Starts at slot 1: the lesson points to the member slots and leaves the leader's without an
    // arrow.
    for (int i = 1; i < 5; ++i) {
        Sprite* arrow = m_pArrow[i];
        if (!arrow) continue;
        arrow->stopAllActions();
        arrow->setPosition(arrowHome(i));
        const bool on = m_pHeroInfo[i] && m_pHeroInfo[i]->getCardSequenceID() != m_nSelectedSeq;
        arrow->setVisible(on);
        if (on) arrow->runAction(RepeatForever::create(CommonUI::actShakefunc(1.f, Point(0, -20))));
    }
}

// ---- Sort, buttons, skill info ----

void UI_NewHero::click_callSortPopupBtn(Ref*) {
    // Sorting is closed while any tutorial step is active.
    if (GameDataMgr::getInstance()->m_nTutorialStep != 0 || !m_pSortPopup) return;
    heroui::clickSound();
    m_pSortPopup->setVisible(true);
}

void UI_NewHero::click_SortBtn(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    heroui::clickSound();
    change_Sort(item->getTag());
}

void UI_NewHero::change_Sort(int type) {
    // Guards the texture array as well as the cast to the sort enum.
    if (type < 0 || type > 4) return;
    GameDataMgr::getInstance()->sortCreatureDataInventory(static_cast<eTAG_HERO_SORTUI>(type), false);
    // The grid is reloaded after the sort so that its cards follow the new order.
    InventoryMgr::getInstance()->reloadInventory();
    if (m_pSortBtn && m_pSortTexture[type]) m_pSortBtn->setTexture(m_pSortTexture[type]);
    if (m_pSortPopup) m_pSortPopup->setVisible(false);
}

void UI_NewHero::callbackBtnSelectionSell(Ref*) {
    if (GameDataMgr::getInstance()->m_nTutorialStep != 0) return;
    heroui::clickSound();
    if (LobbyLayer* lobby = heroui::runningLobby())
        lobby->changeContentLayerWithMenuIndex(kTabSelectionSell, -1);
}

void UI_NewHero::clickCloseBtn(Ref*) {
    if (GameDataMgr::getInstance()->m_nTutorialStep != 0) return;
    heroui::clickSound();
    if (LobbyLayer* lobby = heroui::runningLobby()) lobby->changeContentLayerWithMenuIndex(kTabPrevious, -1);
}

void UI_NewHero::clickSpell(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || !m_pSkillInfoPopup) return;
    const int skill = item->getTag();
    const TB_SKILL* row = heroui::skillRow(skill);
    // An unknown skill id returns before anything is cleared, so a description already open stays
    // as it was.
    if (!row) return;
    // One popup serves every skill, so the previous icon and texts are removed before new ones are
    // added. It stays visible until ccTouchesEnded hides it.
    m_pSkillInfoPopup->removeAllChildrenWithCleanup(true);
    m_pSkillInfoPopup->setVisible(true);
    const std::string path = heroui::skillIconPath(row);
    if (Sprite* icon = path.empty() ? nullptr : Sprite::create(path)) {
        icon->setPosition(Point(55, 145));
        m_pSkillInfoPopup->addChild(icon);
    }
    LabelTTF* name = LabelTTF::create(heroui::skillName(skill, row), Common::GetStr(1000), 28, Size(480, 38),
                                      kTextAlignmentLeft, kVerticalTextAlignmentTop);
    name->setAnchorPoint(Point(0, 0));
    name->setPosition(Point(85, 125));
    m_pSkillInfoPopup->addChild(name, 3);
    LabelTTF* desc = LabelTTF::create(heroui::skillDesc(skill, row), Common::GetStr(1000), 28, Size(480, 115),
                                      kTextAlignmentLeft, kVerticalTextAlignmentTop);
    // Anchored at its top edge, the description runs downward from y 105, below the name.
    desc->setAnchorPoint(Point(0, 1));
    desc->setPosition(Point(45, 105));
    m_pSkillInfoPopup->addChild(desc, 3);
}
