// The scripted stage road of the desktop host.

#include "HostRoad.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/board/NewGemBoard.h"
#include "battle/board/UI_MovePuzzle.h"
#include "battle/board/newPuzzleManager.h"
#include "battle/puzzle/Calculate_GemMove.h"
#include "battle/scene/GameMainLayer.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/UI_Result.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SpineSprite.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TreeDump.h"
#include "lobby/LobbyLayer.h"
#include "lobby/ScrollWorldMap.h"
#include "lobby/UI_Attendance.h"
#include "net/HttpMgr.h"
#include "shop/UI_StageShop.h"
#include "shop/iteminfo_StageShop.h"
#include "social/UISelectHelper.h"
#include "social/UI_RankUp.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace host {
namespace {

// Counted from 1; stageButton subtracts one to get the button's tag, so this stage is tag 0.
constexpr int kRoadStage = 1;
// onFrame counts the pause down by one per call, so 20 is a third of a second of frame time at 60
// frames a second.
constexpr int kPause = 20;  // frames between the road's actions
// A board with a group of four for the first column's slide up (rows from the top).
constexpr const char* kBoard[5] = {"2311414", "1315355", "5245353", "1251443", "5235113"};

// Depth-first with the root included, so the first match in tree order wins. The cast also matches
// types derived from T.
template <class T>
T* findOf(Node* root) {
    if (!root) return nullptr;
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (Node* child : root->getChildren())
        if (T* found = findOf<T>(child)) return found;
    return nullptr;
}

// The battle layer adds its victory popup and result screen as its own children.
template <class T>
T* childOf(Node* parent) {
    if (!parent) return nullptr;
    for (Node* child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// Every text shown in a subtree, in tree order, joined by " / ".
void collectTexts(const Node* node, std::string& out) {
    std::string text = node->getDisplayText();
    // Line breaks become spaces because the text ends up in the one-line stop message.
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (!text.empty()) out += (out.empty() ? "" : " / ") + text;
    for (const Node* child : node->getChildren()) collectTexts(child, out);
}

// Tries the tags in rising order among the scene's direct children. Null means that neither the
// lobby nor a battle is up, and onFrame then takes no step.
Node* mainLayer(Scene* scene) {
    if (!scene) return nullptr;
    for (int tag = 10000; tag <= 10005; ++tag)
        if (Node* layer = scene->getChildByTag(tag)) return layer;
    return nullptr;
}

// The bounding box is in the parent's space, so the parent converts it, not the node. A box at
// (100, 50) of 40 by 20 has its centre at (120, 60) there; a node without a parent is used as it
// is.
Point centreOf(const Node* node) {
    const Rect box = node->boundingBox();
    const Point local(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
}

// Null for a missing or empty menu, or when its first child is not a menu item; tapNode ignores
// null, so callers need no check.
MenuItem* firstItem(Node* menu) {
    return menu && !menu->getChildren().empty() ? dynamic_cast<MenuItem*>(menu->getChildren().front())
                                                : nullptr;
}

// The scripted board, put in the game state and on the board's sprites.
void arrangeBoard(GameMainLayer* battle) {
    // In kBoard the first column starts with a 2 and the second ends with three 2s. Sliding the
    // first column up one, with its top gem coming in at the bottom, puts that 2 beside them and
    // makes four.
    stGemBoard cells[5][7] = {};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) cells[r][c].nType = Common::getPuzzleType(kBoard[r][c] - '0');
    // The game state and the sprites must get the same cells, or the board shown would differ from
    // the one in the state. The sprites' rows count from the bottom: kBoard's top row 0 goes to
    // row 4.
    GameDataMgr::getInstance()->setGemBoard(cells);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            newPuzzleManager::getInstance()->replacePuzzleObject(battle->getGemBoard()->getMovePuzzle(),
                                                                 cells[r][c], c, 4 - r);
}

}  // namespace

// Gives the most specific name it can: in the lobby the rank-up screen comes before the tab's
// content, and the content before a bare "LobbyLayer/tab 2". Without a main layer it is the
// scene's own type, and without a scene an empty string, which onFrame does not print.
std::string RoadDriver::screenRoot(Scene* scene) {
    Node* layer = mainLayer(scene);
    if (!layer) return scene ? scene->getTypeName() : "";
    std::string root = layer->getTypeName();
    if (auto* lobby = dynamic_cast<LobbyLayer*>(layer)) {
        if (lobby->getChildByTag(LobbyLayer::kRankUpTag)) return root + "/UI_RankUp";
        // Plain sprites are passed over, so the first child of another type names the tab's
        // screen.
        if (Node* content = lobby->getContentLayer())
            for (Node* child : content->getChildren())
                if (std::string(child->getTypeName()) != "Sprite") return root + "/" + child->getTypeName();
        return root + "/tab " + std::to_string(lobby->getCurrTab());
    }
    // The victory popup is tested before the result, so it names the screen if both are present.
    if (childOf<UI_GameSuccess>(layer)) return root + "/UI_GameSuccess";
    if (childOf<UI_Result>(layer)) return root + "/UI_Result";
    return root;
}

// Both halves of the touch go out in the same frame at the same point, which makes it a tap and
// not a slide.
void RoadDriver::tap(const Point& p) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->handleTouchBegin(0, p);
    touches->handleTouchEnd(0, p);
}

void RoadDriver::tapNode(const Node* node) {
    if (node) tap(centreOf(node));
}

// Popups and the attendance sheet in the way of the road.
bool RoadDriver::closeInterruptions(Scene* scene) {
    // A popup is dealt with before the attendance sheet if both are up. Returning true tells
    // lobbyStep that this turn is used, so it does not tap at what lies beneath.
    if (auto* popup = findOf<CustomPopup>(scene)) {
        // A refused start leaves the road nothing to do but start again: it stops here.
        const HttpMgr::TagReply start = HttpMgr::getInstance()->getTagReply("gamestart");
        // A start counts as refused when its reply has arrived without return code 1, including a
        // reply with no code. A popup before the reply, or after a code of 1, is closed like the
        // others.
        if (m_step == Step::Helper && start.arrived && !(start.hasReturnCode && start.returnCode == 1)) {
            std::string texts;
            collectTexts(popup, texts);
            m_strStopped = "the road stopped on " + screenRoot(scene) + " at the popup \"" + texts + "\"";
            endRun(scene);
            return true;
        }
        // A popup that is not ready is left alone, but the pause is still set, so it is looked at
        // again 20 frames later.
        if (popup->isReady() && popup->getOkItem()) tapNode(popup->getOkItem());
        m_nWait = kPause;
        return true;
    }
    if (auto* sheet = findOf<UI_Attendance>(scene)) {
        (void)sheet;
        tap(Point(360, 100));
        m_nWait = kPause;
        return true;
    }
    return false;
}

// The order matters: the screen is reported first, even during a slide or a pause; then a slide in
// progress goes on, then the pause runs down, and only then is a new step taken. Each of these
// ends the call.
void RoadDriver::onFrame() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const std::string root = screenRoot(scene);
    // Compared only with the last screen, so one that comes back after another is printed again.
    if (!root.empty() && root != m_lastRoot) {
        m_lastRoot = root;
        m_roots.push_back(root);
        std::printf("screen: %s\n", root.c_str());
        // Output to a file or pipe is buffered in blocks; flushing makes each line appear as its
        // screen lands.
        std::fflush(stdout);
    }
    // A slide runs one touch a frame.
    if (!m_vecDrag.empty()) {
        TouchDispatcher* touches = director->getTouchDispatcher();
        const Point p = m_vecDrag.front();
        // Removed before the tests below, so an empty list there means that this was the last
        // point. Eight points give one begin, six moves and one end, over eight frames.
        m_vecDrag.erase(m_vecDrag.begin());
        if (!m_bDragDown) {
            touches->handleTouchBegin(0, p);
            m_bDragDown = true;
        } else if (m_vecDrag.empty()) {
            touches->handleTouchEnd(0, p);
            m_bDragDown = false;
        } else {
            touches->handleTouchMove(0, p);
        }
        return;
    }
    if (m_nWait > 0) {
        --m_nWait;
        return;
    }
    if (m_step == Step::Done || !m_strStopped.empty() || LoadingMgr::getInstance()->IsShow() ||
        director->hasEnded())
        return;
    Node* layer = mainLayer(scene);
    if (auto* battle = dynamic_cast<GameMainLayer*>(layer)) {
        // The step moves on when the battle layer is seen, not when the start is tapped, so
        // lobbyStep can tap again if no battle came.
        if (m_step == Step::Helper) m_step = Step::Battle;
        // Once the result is up, battleStep is no longer called, so no further slide is made
        // beneath it.
        if (auto* result = childOf<UI_Result>(battle)) {
            if (m_step == Step::Battle) m_step = Step::Result;
            if (m_step == Step::Result) resultStep(result);
        } else if (m_step == Step::Battle) {
            battleStep(battle);
        }
        return;
    }
    if (dynamic_cast<LobbyLayer*>(layer)) lobbyStep(scene);
}

void RoadDriver::lobbyStep(Scene* scene) {
    auto* lobby = dynamic_cast<LobbyLayer*>(mainLayer(scene));
    // Waiting for the outstanding requests lets a popup raised by a reply appear before
    // closeInterruptions looks for it.
    if (!lobby || !lobby->isEntered() || HttpMgr::getInstance()->getOutstandingCount() > 0) return;
    if (closeInterruptions(scene)) return;
    if (auto* rankUp = dynamic_cast<UI_RankUp*>(lobby->getChildByTag(LobbyLayer::kRankUpTag))) {
        Node* menu = rankUp->getChildByTag(UI_RankUp::kTagMenu);
        Node* ok = menu ? menu->getChildByTag(UI_RankUp::kTagOk) : nullptr;
        if (ok && ok->isVisible()) tapNode(ok);
        m_nWait = kPause;
        return;
    }
    // Set before the switch so that the early returns below also wait 20 frames before the next
    // look; a case that needs another pause overwrites it.
    m_nWait = kPause;
    const int tab = lobby->getCurrTab();
    switch (m_step) {
        case Step::Lobby:
            if (tab != 1) return;
            if (auto* adventure = dynamic_cast<SpineSprite*>(lobby->getBottomMenuLayer()->getChildByTag(2)))
                tapNode(adventure->getMenuItem());
            m_step = Step::Map;
            return;
        case Step::Map:
            if (tab != 2 || !lobby->getWorldMap()) return;
            lobby->getWorldMap()->reloadContent(1);
            // The first stages lie under the bottom menu on a tall frame: the button's own handler.
            if (Node* button = stageButton(lobby->getWorldMap(), kRoadStage))
                lobby->getWorldMap()->callbackStageBtn(button);
            // The step advances only if the tab has really changed; otherwise the same step is
            // tried again after the pause.
            if (lobby->getCurrTab() == 6) m_step = Step::Shop;
            return;
        case Step::Shop: {
            auto* shop = findOf<UI_StageShop>(lobby->getContentLayer());
            if (tab != 6 || !shop || !shop->getTile(0)) return;
            // Choosing and confirming take two visits: the first taps the tile and returns, the
            // next finds it chosen and goes on to OK. A locked tile is skipped and OK is tapped at
            // once.
            if (!shop->getTile(0)->isChosen() && !shop->getTile(0)->isLocked()) {
                tapNode(shop->getTile(0));
                return;
            }
            // OK: the first menu of the background.
            if (Sprite* bg = shop->getBackground())
                for (Node* child : bg->getChildren())
                    if (dynamic_cast<Menu*>(child)) {
                        tapNode(firstItem(child));
                        break;
                    }
            if (lobby->getCurrTab() == 7) m_step = Step::Helper;
            return;
        }
        case Step::Helper: {
            UISelectHelper* helper = UISelectHelper::getInstance();
            if (tab != 7 || helper->isWaitingForList() || !helper->getStartMenu()) return;
            // With no first row to choose, the start is tapped without a helper.
            if (!helper->isChosen() && helper->getRow(0)) {
                tapNode(helper->getRow(0)->getChildByTag(UISelectHelper::kTagFrame));
                return;
            }
            tapNode(firstItem(helper->getStartMenu()));
            // Replaces the shorter pause, 2.5 seconds at 60 frames a second. The step stays Helper
            // meanwhile, which closeInterruptions needs to recognise a refused start.
            m_nWait = 150;  // the star's flight and the start's reply
            return;
        }
        case Step::Back:
            std::printf("road: back in the lobby, tab %d\n", tab);
            std::fflush(stdout);
            // finished() must be true once the loop ends, or main reports that the road stopped
            // early.
            m_step = Step::Done;
            endRun(scene);
            return;
        default:
            return;
    }
}

void RoadDriver::endRun(Scene* scene) {
    m_strEndTree = dumpTree(scene);
    Director::getInstance()->end();
}

Node* RoadDriver::stageButton(Node* map, int stage) {
    if (!map) return nullptr;
    // The tag alone is not enough, as other nodes may carry the same number: the node must also be
    // a menu item directly under a SingleTouchMenu.
    if (map->getTag() == stage - 1 && dynamic_cast<MenuItem*>(map) && map->getParent() &&
        std::string(map->getParent()->getTypeName()) == "SingleTouchMenu")
        return map;
    for (Node* child : map->getChildren())
        if (Node* found = stageButton(child, stage)) return found;
    return nullptr;
}

void RoadDriver::battleStep(GameMainLayer* battle) {
    if (auto* victory = childOf<UI_GameSuccess>(battle)) {
        // While taps are not allowed no pause is set, so this is asked again on the next frame.
        if (victory->isTapAllowed()) {
            tap(Point(360, 200));
            m_nWait = kPause;
        }
        return;
    }
    // In play: a scripted slide every second and a half of play, the board arranged for it.
    if (battle->getGameState() != 3) {
        m_nPlayFrames = 0;
        return;
    }
    // Frames of a slide or a pause do not count, because onFrame returns before it gets here.
    if (++m_nPlayFrames < 90) return;
    m_nPlayFrames = 0;
    arrangeBoard(battle);
    NewGemBoard* board = battle->getGemBoard();
    const Calculate_GemMove* move = board ? board->getMovePuzzle()->getGemMove() : nullptr;
    if (!move) return;
    // The gem positions are relative to the board, while touches are given in world space.
    const Point from = board->convertToWorldSpace(move->GetPuzzlePosbyIndex(0, 0));
    const Point to = board->convertToWorldSpace(move->GetPuzzlePosbyIndex(0, 1));
    m_vecDrag.clear();
    // Both ends are included, in steps of a seventh: from y 100 to y 170 the points are 100, 110
    // and so on up to 170. onFrame sends them from the next frame on.
    for (int i = 0; i <= 7; ++i) {
        const float t = static_cast<float>(i) / 7.f;
        m_vecDrag.push_back(Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
}

// Does at most one thing per visit, in the order the screen asks for it: the touch prompt, the
// card, OK, then the leave buttons. What is not there yet is looked for again after the pause.
void RoadDriver::resultStep(UI_Result* result) {
    if (HttpMgr::getInstance()->getOutstandingCount() > 0) return;
    m_nWait = kPause;
    if (result->getTouchPrompt() && result->getTouchPrompt()->isVisible()) {
        tap(Point(360, 1200));
        return;
    }
    // A negative index means that no card has been picked; the tap is repeated until one is.
    if (result->isCardsClickable() && result->getPickedCard() < 0) {
        Node* back =
            result->getHolder(0) ? result->getHolder(0)->getChildByTag(UI_Result::kTagBack) : nullptr;
        if (back && !back->getChildren().empty()) tapNode(back->getChildren().front());
        m_nWait = 2;  // the card spins: tap again soon
        return;
    }
    // OK waits until the cards can no longer be clicked, so the reward is not passed over.
    if (result->getOkButton() && result->getOkButton()->isVisible() && !result->isCardsClickable()) {
        tapNode(firstItem(result->getOkButton()));
        return;
    }
    // The leave buttons: retry, lobby, next.
    std::vector<Menu*> buttons;
    if (result->getFrame())
        for (Node* n : result->getFrame()->getChildren())
            if (auto* m = dynamic_cast<Menu*>(n)) buttons.push_back(m);
    // The index below depends on all three menus being present and on their order in the frame;
    // with another count nothing is tapped.
    if (buttons.size() == 3) {
        tapNode(firstItem(buttons[1]));
        // Step Back has no action in the battle, so onFrame does nothing more there until the
        // lobby stands and lobbyStep ends the run.
        m_step = Step::Back;
        m_nWait = 120;
    }
}

}  // namespace host
