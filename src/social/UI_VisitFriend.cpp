/*
 * Shows another player's party in a popup built from a private copy of the profile. setUIContents
 * drops the former contents, copies the record and makes the background; the title, content and
 * bottom builders then fill that background and read the copy without checking it, so the copy has
 * to exist first. Taps come back through the callbacks: a card opens the hero popup on the lobby,
 * the fight button turns the copy into the PvP opponent, and OK tears the popup down. Teardown
 * empties the card layer before its parent goes, since the layer is held by a plain pointer.
 */
#include "social/UI_VisitFriend.h"

#include <cstring>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/ReplyRecords.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "heroes/HeroPopup.h"
#include "lobby/LobbyLayer.h"
#include "lobby/LobbyPartyMap.h"
#include "lobby/LobbyScreenKit.h"
#include "modes/DummySceneLayer.h"
#include "ui/widgets/CommonUI.h"
#include "ui/widgets/SpriteHeroCard.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {

constexpr int kTapEffect = 20;
constexpr int kVisitCaptionText = 143;

}  // namespace

// The popup is deleted directly when init fails, because it has not yet been handed to the
// autorelease pool.
UI_VisitFriend* UI_VisitFriend::create() {
    auto* popup = new UI_VisitFriend();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Covers a popup that goes without destroyPopUp. This body runs before the base class destructors,
// so the background still holds the card layer when it is emptied.
UI_VisitFriend::~UI_VisitFriend() { freeContents(); }

// Can run again at no cost: both pointers are null afterwards. The card layer itself stays under
// the background and goes with it; here it loses its cards and tap items.
void UI_VisitFriend::freeContents() {
    if (m_pCardLayer) m_pCardLayer->removeAllChildrenWithCleanup(true);
    m_pCardLayer = nullptr;
    delete m_pFriend;
    m_pFriend = nullptr;
}

Node* UI_VisitFriend::setUIContents(const Point& point, const stFriendBasicInfo* record) {
    setTouchEnabled(true);
    // The card layer lives under the background: free it before the children go.
    freeContents();
    removeAllChildrenWithCleanup(true);
    m_pBackground = nullptr;
    // By now the old contents are gone, so a null record leaves an empty popup rather than the
    // previous visit.
    if (!record) return nullptr;
    // The builders below and the fight button read this copy. The record has to be a different
    // object from the popup's own copy, which freeContents has just deleted.
    m_pFriend = new stFriendBasicInfo(*record);

    // The backdrop catches the touches around the popup.
    if (MenuItemImage* back = MenuItemImage::create("Images/popup/back.png", "Images/popup/back.png")) {
        // The item has no target or selector, so a tap on it has no effect of its own. Its menu
        // sits at z -1, behind the background added at the default z.
        back->setAnchorPoint(Point(0.5f, 0.5f));
        if (Menu* menu = Menu::createWithItem(back)) {
            menu->setPosition(Point(point.x, point.y - 39));
            addChild(menu, -1);
        }
    }
    m_pBackground = Sprite::create("Images/lobby_ui/friend/main_friend_bg.png");
    // The popup is still returned without its background: the backdrop is there, but no builder
    // has run and getBackground() gives null.
    if (!m_pBackground) return this;
    m_pBackground->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBackground->setPosition(point);
    addChild(m_pBackground);
    titleContents(m_pBackground);
    contentSprite(m_pBackground);
    bottomContents(m_pBackground);
    return this;
}

void UI_VisitFriend::titleContents(Sprite* background) {
    const Size bg = background->getContentSize();
    // The name is a fixed-size field that may fill its array without a terminating zero, so the
    // length is bounded by the field's size.
    const std::string name(m_pFriend->szName, strnlen(m_pFriend->szName, sizeof m_pFriend->szName));
    // With a null parent the label is made but not attached; it is added below once its white
    // stroke is in place.
    if (LabelTTF* title = lobbykit_ui::addText(nullptr, name,
                                               TextStyle{28, Size(698, 38), kTextAlignmentCenter,
                                                         kVerticalTextAlignmentCenter, Color3B(0, 0, 0)},
                                               Point(0.5f, 0.5f), Point(bg.width / 2, bg.height - 70))) {
        CommonUI::addStroke(title, 3, Color3B(255, 255, 255));
        background->addChild(title);
    }
}

void UI_VisitFriend::contentSprite(Sprite* background) {
    setPartySpriteAnim(background);
    // The row belongs to the background once added; the member is a plain pointer to it, which
    // freeContents has to clear before the background goes. Each tap item in the row carries its
    // card as user data for callbackHeroCard.
    m_pCardLayer =
        CommonUI::setPartyCardImage(m_pFriend, this, menu_selector(UI_VisitFriend::callbackHeroCard));
    if (m_pCardLayer) background->addChild(m_pCardLayer);
}

// Puts the party on the map window. The fight button needs the map, an account other than the
// player's own and a friend entry for the user id; the five places need the slot sprite. The two
// are independent, so the button can be there without the party.
void UI_VisitFriend::setPartySpriteAnim(Sprite* background) {
    Sprite* map = nullptr;
    Sprite* slot =
        lobbykit_ui::addPartyMap(background, "Images/lobby_ui/friend/friend_frame.png", Point(-3, 0), &map);
    GameDataMgr* gd = GameDataMgr::getInstance();
    const std::string userId(m_pFriend->szUserID, strnlen(m_pFriend->szUserID, sizeof m_pFriend->szUserID));
    const bool other = static_cast<int>(m_pFriend->nAccountID) != gd->m_nAccountID;
    if (map && other && gd->getFriendKakaoWithUserID(userId)) {
        const Size ms = map->getContentSize();
        // Placed from the map's size: on a map 600 wide the x is 575 and the y 15.
        lobbykit_ui::addButton(map, Common::GetPath("Images/lobby_ui/friend/main_btn_friend_01.png"),
                               Common::GetPath("Images/lobby_ui/friend/main_btn_friend_02.png"), this,
                               menu_selector(UI_VisitFriend::callbackBtnFriendFight),
                               Point(ms.width - 25, 15), Point(1, 0), 10);
    }
    if (!slot) return;
    for (int i = 0; i <= 4; ++i) {
        const stFriendHeroInfo& hero = m_pFriend->hero[i];
        const int table = static_cast<int>(hero.nTableID);
        // The creature table decides, not the id alone: an id of 0 and an id this client has no
        // row for take the same path unless the table holds them.
        const bool known = findInIntMap(TableMgr::getInstance()->m_mapCreature, table) != nullptr;
        if (!known) {
            // An unknown leader shows nothing; the others a stand-in.
            lobbykit_ui::addEmptyPartyPlace(slot, i);
            continue;
        }
        lobbykit_ui::addPartyMember(slot, i, table, static_cast<int>(hero.nLevel),
                                    static_cast<int>(hero.nEnchant));
    }
}

void UI_VisitFriend::bottomContents(Sprite* background) {
    const Size bg = background->getContentSize();
    lobbykit_ui::addText(background, Common::GetStr(kVisitCaptionText), TextStyle{25, Size(400, 40)},
                         Point(0.5f, 0.5f), Point(bg.width / 2, 360), 5);
    if (MenuItemImage* ok =
            lobbykit_ui::addButton(background, "Images/button_ok_001.png", "Images/button_ok_001.png", this,
                                   menu_selector(UI_VisitFriend::callbackBtnOK), Point(bg.width / 2, 55))) {
        // The caption is a child of the button and so uses the button's own coordinates: on a
        // button of 200 by 100 it lands at (100, 59), a little above the middle.
        const Size s = ok->getContentSize();
        lobbykit_ui::addText(ok, Common::GetStr(1), TextStyle{38, Size(400, 50)}, Point(0.5f, 0.5f),
                             Point(s.width / 2, s.height / 2 + 9), 5);
    }
}

void UI_VisitFriend::callbackBtnOK(Ref*) {
    SndMgr::getInstance()->PlayEffect(kTapEffect);
    // Has to stay the last statement, since the popup may no longer exist when it returns.
    destroyPopUp();
}

void UI_VisitFriend::destroyPopUp() {
    // The clouds and the slot move for ever: the popup goes with clean-up, and its copy with it.
    retain();
    // The retain above keeps the popup alive while its parent lets go of it; the cards go first,
    // while their layer still exists.
    freeContents();
    removeAllChildrenWithCleanup(true);
    m_pBackground = nullptr;
    removeFromParentAndCleanup(true);
    // Balances the retain and may delete the popup, so no member can be used after it.
    release();
}

// Follows the chain from tap item to user data to card to hero record. A sender without a card, a
// card without a record or no running lobby makes the tap do nothing.
void UI_VisitFriend::callbackHeroCard(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    auto* card = item ? static_cast<Node*>(item->getUserData()) : nullptr;
    auto* heroCard = dynamic_cast<SpriteHeroCard*>(card);
    stInvenCharacterInfo* hero = heroCard ? heroCard->getCharacterInfo() : nullptr;
    LobbyLayer* lobby = lobbykit_ui::runningLobby();
    if (!hero || !lobby) return;
    HeroPopup::Create_Popup(lobby, hero, nullptr, nullptr, ePOPUP_FRIEND);
}

void UI_VisitFriend::callbackBtnFriendFight(Ref*) {
    if (!m_pFriend) return;
    // Without its scene the fight cannot start: nothing changes then.
    Scene* passThrough = DummySceneLayer::scene();
    if (!passThrough) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Runs before the new opponent is stored, so whatever it changes cannot touch the one set
    // below.
    gd->initPVPEnemyTeamInfo();
    auto* enemy = new stPVPInfo();
    // Assigning through the base type copies the profile part alone; what stPVPInfo adds keeps its
    // constructed value, apart from the score set next. The opponent is a second copy, so it does
    // not depend on the popup's.
    static_cast<stFriendBasicInfo&>(*enemy) = *m_pFriend;
    enemy->nPVPScore = 0;
    gd->m_pPVPEnemy = enemy;
    gd->m_nFriendFight = 1;
    gd->m_nGameMode = 2;
    // Comes last, when the opponent and the mode are in place for the scene that starts. Pushing
    // leaves the current scene on the director's stack.
    Director::getInstance()->pushScene(passThrough);
}

// An entry counts as empty here by its sequence id, not its table id. The stats come from the
// creature row, level and enchant, without equipment. When the table has no such row, the record
// still carries ids, level and skills, but grade, card kind and stats keep their initial values.
stInvenCharacterInfo* UI_VisitFriend::makeInventoryData(int i) const {
    if (!m_pFriend || i < 0 || i > 4) return nullptr;
    const stFriendHeroInfo& entry = m_pFriend->hero[i];
    if (entry.nSequenceID == 0) return nullptr;
    auto* hero = new stInvenCharacterInfo();
    hero->nTableID = static_cast<int>(entry.nTableID);
    hero->nSequenceID = static_cast<int>(entry.nSequenceID);
    hero->nLevel = static_cast<int>(entry.nLevel);
    hero->spell1 = static_cast<int>(entry.nSkill1);
    hero->spell2 = static_cast<int>(entry.nSkill2);
    hero->nEnchant = static_cast<int>(entry.nEnchant);
    if (const TB_CREATURE* row = findInIntMap(TableMgr::getInstance()->m_mapCreature, hero->nTableID)) {
        hero->nGrade = row->nGrade;
        hero->nCardKind = row->nCardKind;
        hero->setATT(Common::caculate_Attack(row, hero->nLevel, true, hero->nEnchant));
        hero->setDEF(Common::caculate_defnece(row, hero->nLevel, true, hero->nEnchant));
        hero->setHP(Common::caculate_HP(row, hero->nLevel, true, hero->nEnchant));
    }
    return hero;
}
