/*
 * Runs the show for a draw of eleven cards, from the deal to the leave or draw-again choice.
 * createCardUI lays out hidden faces, backs and buttons and counts the cards in flight;
 * finishMoveCard counts them down and then offers the open-all button. Turning goes through turn,
 * whose action calls callbackOpenCard at the halfway point, and showEndButtons swaps the buttons
 * at the end. The draw type is read from GameDataMgr at each step rather than kept here, so it has
 * to stay unchanged while the show is up.
 */
#include "shop/UI_GroupGotcha.h"

#include <cmath>
#include <numbers>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "shop/DrawShowKit.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/RewardCard.h"

using namespace engine;

namespace {

// Seconds for half a turn; a whole card turn takes twice this, 0.7 s.
constexpr float kFlip = 0.35f;
constexpr int kItems = 7;

// Null in, null out: the callers test the result before adding it, and the other methods test the
// stored menu pointers before use.
Menu* hiddenMenu(MenuItem* item, const Point& at) {
    if (!item) return nullptr;
    Menu* menu = Menu::createWithItem(item);
    if (!menu) return nullptr;
    menu->setPosition(at);
    menu->setVisible(false);
    return menu;
}

}  // namespace

UI_GroupGotcha* UI_GroupGotcha::create() {
    auto* show = new UI_GroupGotcha();
    if (!show->init()) {
        show->release();
        return nullptr;
    }
    show->autorelease();
    return show;
}

// The background is required because cards, title and buttons are its children; without it init
// fails and create returns null.
bool UI_GroupGotcha::init() {
    if (!BlockLayer::init()) return false;
    m_pBackground = Sprite::create("Images/play/result/resultbackimage.png");
    if (!m_pBackground) return false;
    m_pBackground->setAnchorPoint(Point(0.f, 0.f));
    m_pBackground->setPosition(Point(0.f, 0.f));
    addChild(m_pBackground);
    return true;
}

void UI_GroupGotcha::createCardUI(const int* tableIds) {
    if (!m_pBackground) return;
    const int type = GameDataMgr::getInstance()->getGroupGotchaType();
    // A null list counts as eleven zero ids. The ids are kept because turn looks up the card's
    // grade by slot later.
    for (int i = 0; i < kCards; ++i) m_nTableID[i] = tableIds ? tableIds[i] : 0;
    m_nFlying = 0;
    const Size win = Director::getInstance()->getVisibleSize();
    const Point c(win.width / 2, win.height / 2);

    for (int i = 0; i < kCards; ++i) {
        Node* card = Node::create();
        // A card that could not be made leaves its slot null and is not counted as flying, so the
        // open-all button does not wait for it.
        if (!card) continue;
        card->setPosition(c);
        m_pBackground->addChild(card, 1, kCardTag + i);
        m_pCard[i] = card;
        if (RewardCard* face = RewardCard::createRewardCard(m_nTableID[i], type)) {
            face->setVisible(false);
            card->addChild(face, 2, kFaceTag);
        }
        // The back item sits in a menu directly on the card node; turnOverCard relies on that
        // nesting to climb from the tapped item to the card.
        if (MenuItemImage* back = MenuItemImage::create("Images/lobby_ui/common/herocard/scard_back.png",
                                                        "Images/lobby_ui/common/herocard/scard_back.png",
                                                        this, menu_selector(UI_GroupGotcha::turnOverCard))) {
            back->setTag(kCardTag + i);
            back->setAnchorPoint(Point(0.5f, 0.5f));
            if (Menu* menu = Menu::createWithItem(back)) {
                menu->setPosition(Point(0.f, 0.f));
                card->addChild(menu, 1, kBackTag);
            }
        }
        Point to = c;
        // The first ten cards go round the ring 36 degrees apart: card 0 lands at (c.x + 285, c.y)
        // and card 5 opposite it. The last card keeps the centre as its goal.
        if (i < kCards - 1) {
            const double angle = 36.0 * i * std::numbers::pi / 180.0;
            to = Point(c.x + kRadius * static_cast<float>(std::cos(angle)),
                       c.y + kRadius * static_cast<float>(std::sin(angle)));
        }
        // Even the centre card runs a move, to where it already is, so that it counts itself down
        // like the others. Starts are 0.1 s apart: card 0 lands at 0.6 s and card 10 at 1.6 s.
        ++m_nFlying;
        card->runAction(
            Sequence::create(DelayTime::create(0.5f + 0.1f * static_cast<float>(i)), MoveTo::create(0.1f, to),
                             CallFunc::create(this, callfunc_selector(UI_GroupGotcha::finishMoveCard))));
    }

    if (Sprite* title = Sprite::create(
            Common::GetPath(type == kHeroes ? "Images/lobby_ui/shop/pick_txt.png"
                                            : "Images/lobby_ui/shop/store_text_weapon03.png"))) {
        title->setAnchorPoint(Point(0.5f, 0.5f));
        title->setPosition(Point(c.x, c.y + 450.f));
        if (type != kHeroes) title->setScale(1.5f);
        m_pBackground->addChild(title);
    }

    const Point buttons(c.x + 200.f, c.y - 450.f);
    if (MenuItemImage* open = MenuItemImage::create("Images/lobby_ui/shop/pick_btn_open_01.png",
                                                    "Images/lobby_ui/shop/pick_btn_open_02.png", this,
                                                    menu_selector(UI_GroupGotcha::openAllCard))) {
        const Size s = open->getContentSize();
        drawshow::caption(open, 165, 34.f, Size(400.f, 44.f), false, Point(s.width / 2, s.height / 2 + 2.f));
        if ((m_pOpenAllMenu = hiddenMenu(open, buttons))) m_pBackground->addChild(m_pOpenAllMenu);
    }
    // Shares its position with the open-all button; showEndButtons hides that one as it shows this
    // one.
    if ((m_pExitMenu = hiddenMenu(
             drawshow::okButton(this, menu_selector(UI_GroupGotcha::callback_Exit), 1.2f), buttons)))
        m_pBackground->addChild(m_pExitMenu);
    if ((m_pRetryMenu = hiddenMenu(drawshow::againButton(drawshow::kElevenAgain, retryPrice(), this,
                                                         menu_selector(UI_GroupGotcha::retry_BuyCard)),
                                   Point(c.x - 150.f, c.y - 450.f))))
        m_pBackground->addChild(m_pRetryMenu);
}

void UI_GroupGotcha::finishMoveCard() {
    if (m_nFlying > 0) --m_nFlying;
    if (m_nFlying == 0 && m_pOpenAllMenu) m_pOpenAllMenu->setVisible(true);
}

bool UI_GroupGotcha::faceShown(const Node* card) {
    const Node* face = card ? card->getChildByTag(kFaceTag) : nullptr;
    return face && face->isVisible();
}

void UI_GroupGotcha::turnOverCard(Ref* backItem) {
    auto* item = dynamic_cast<Node*>(backItem);
    Node* menu = item ? item->getParent() : nullptr;
    turn(menu ? menu->getParent() : nullptr);
}

void UI_GroupGotcha::turn(Node* card) {
    if (!card) return;
    Node* face = card->getChildByTag(kFaceTag);
    // A card without a face cannot turn; one already turning or open stays as it is.
    if (!face || face->isVisible()) return;
    // The face stays hidden until halfway through the turn, so the disabled back menu is what
    // marks a card as already turning. Without it a second tap, or open-all after a tap, would
    // start the turn again.
    auto* back = dynamic_cast<Menu*>(card->getChildByTag(kBackTag));
    if (back) {
        if (!back->isEnabled()) return;
        back->setEnabled(false);
    }
    // The card turns from 0 to 90 degrees, swaps pictures while it is edge-on, then goes on from
    // 270 to 360, so the face does not come out mirrored.
    card->runAction(
        Sequence::create(OrbitCamera::create(kFlip, 1.f, 0.f, 0.f, 90.f, 0.f, 0.f),
                         CallFuncN::create(this, callfuncN_selector(UI_GroupGotcha::callbackOpenCard)),
                         OrbitCamera::create(kFlip, 1.f, 0.f, 270.f, 90.f, 0.f, 0.f)));

    int slot = -1;
    for (int i = 0; i < kCards; ++i)
        if (m_pCard[i] == card) slot = i;
    if (slot < 0) return;
    TableMgr* tables = TableMgr::getInstance();
    const int type = GameDataMgr::getInstance()->getGroupGotchaType();
    // Grade stays 0, and so without glow, for another draw type or an id with no table row.
    int grade = 0;
    if (type == kHeroes) {
        if (const TB_CREATURE* row = findInIntMap(tables->m_mapCreature, m_nTableID[slot]))
            grade = row->nGrade;
    } else if (type == kItems) {
        if (const TB_EQUIP* row = findInIntMap(tables->m_mapEquip, m_nTableID[slot])) grade = row->nGrade;
    }
    if (grade < kGlowGrade) return;
    if (Sprite* glow = drawshow::cardGlow()) {
        const Size s = face->getContentSize();
        glow->setScale(2.f);
        glow->setPosition(Point(s.width / 2 - 4.f, s.height / 2 - 1.f));
        // Hidden until callbackOpenCard shows it together with the face; otherwise it would give
        // away a high grade before the card has turned.
        glow->setVisible(false);
        card->addChild(glow, 3, kGlowTag);
    }
}

// Runs at the edge-on moment. The face is made visible before the loop, so the card being opened
// counts as open and the last one brings up the end buttons.
void UI_GroupGotcha::callbackOpenCard(Node* card) {
    if (!card) return;
    if (Node* face = card->getChildByTag(kFaceTag)) face->setVisible(true);
    if (Node* back = card->getChildByTag(kBackTag)) back->setVisible(false);
    if (Node* glow = card->getChildByTag(kGlowTag)) glow->setVisible(true);
    // Cards without a face never open and do not hold the end back.
    for (Node* c : m_pCard)
        if (c && c->getChildByTag(kFaceTag) && !faceShown(c)) return;
    showEndButtons();
}

void UI_GroupGotcha::showEndButtons() {
    if (m_pOpenAllMenu) m_pOpenAllMenu->setVisible(false);
    if (m_pRetryMenu) m_pRetryMenu->setVisible(true);
    if (m_pExitMenu) m_pExitMenu->setVisible(true);
}

// turn skips cards that are open or turning, so only the rest start. The end buttons appear at
// once, without waiting for the turns; the later call from callbackOpenCard sets the same
// visibility again.
void UI_GroupGotcha::openAllCard(Ref*) {
    for (Node* card : m_pCard) turn(card);
    showEndButtons();
}

void UI_GroupGotcha::leaveToShop() {
    // The parent must be read before the removal, which clears it. Removal may also free this
    // layer, so only the local pointer is used afterwards and callers do nothing more after this
    // call.
    auto* lobby = dynamic_cast<LobbyLayer*>(getParent());
    removeFromParentAndCleanup(true);
    if (lobby) lobby->changeContentLayerWithMenuIndex(4, 0);
}

int UI_GroupGotcha::retryDrawId() {
    const GameDataMgr* gd = GameDataMgr::getInstance();
    return gd->getGroupGotchaType() == kHeroes ? gd->m_nGroupDrawHero : gd->m_nGroupDrawItem;
}

int UI_GroupGotcha::retryPrice() {
    return drawshow::drawPrice(retryDrawId(), drawshow::kElevenAgain.fallbackPrice);
}

void UI_GroupGotcha::retry_BuyCard(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const bool heroes = gd->getGroupGotchaType() == kHeroes;
    const int drawId = retryDrawId();
    // Without its row the draw is not sent at all (the label then shows the usual price).
    const TB_RANDOM* draw = findInIntMap(TableMgr::getInstance()->m_mapRandom, drawId);
    if (!draw) return;
    Node* lobby = getParent();
    // Having exactly the price is enough. Both refusals return with the show still up, so the
    // player can still leave.
    if (gd->m_nGem < draw->nPrice) {
        CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "",
                                  Common::GetStrFormat(5225, draw->nPrice), "", this);
        return;
    }
    // Room for all eleven is needed: with a limit of 100, holding 89 passes (99 is below 100) and
    // holding 90 is refused.
    const bool full = heroes ? gd->getCreatureDataInventorySize() + 10 >= gd->m_nHeroInvenMax
                             : gd->getItemInvenSize() + 10 >= gd->getMaxItemInvenSize();
    if (full) {
        CustomPopup::Create_Popup(lobby, nullptr, nullptr, nullptr, 1, "", Common::GetStr(5226), "", this);
        return;
    }
    if (heroes)
        HttpMgr::getInstance()->CSCardBuy(drawId, 11);
    else
        HttpMgr::getInstance()->CSItemBuy2(drawId, 11);
    leaveToShop();
}

void UI_GroupGotcha::callback_Exit(Ref*) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Overwrites the stored draw with eleven zero ids but keeps its type, before the lobby
    // switches to the shop.
    const int none[kCards] = {};
    gd->setGroupGotcha(none, gd->getGroupGotchaType());
    leaveToShop();
}
