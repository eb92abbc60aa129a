/*
 * Plays the app from a string of bytes and reports the first broken rule as a sentence; an empty
 * string means nothing was found. play() feeds the bytes to event(), which turns them into taps,
 * drags, frames or server answers, and runs check() after each one until the bytes, the time
 * budget or the app itself ends. exitSequence() then leads the app back to the lobby's main tab,
 * so that the last balance check compares settled values. The helpers at the top search the live
 * node tree afresh on each call, so no node pointer is kept from one event to the next. lastTap_
 * and lastQuietCheck_ tie events and checks together, as the checks of a resting app wait for a
 * pause after the last input and answer.
 */
#include "support/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "battle/scene/GameMainLayer.h"
#include "battle/scene/GamePVPLayer.h"
#include "battle/scene/UIPlayPopup.h"
#include "battle/scene/UI_GameFail.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/UI_PvpDefeat.h"
#include "battle/scene/UI_Result.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SpineSprite.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "lobby/CreditLayer.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "lobby/UI_Attendance.h"
#include "lobby/UI_QuestEffect.h"
#include "net/HttpMgr.h"
#include "platform/JsonRead.h"
#include "shop/UIGotcha.h"
#include "shop/UIGotchaItem.h"
#include "shop/UI_GroupGotcha.h"
#include "shop/UI_Shop_2.h"
#include "social/UI_RankUp.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

namespace vqtest {

namespace {

using engine::Point;

// Codes a refusal carries: the ones the handlers know, 0, and codes nothing gives a meaning
// (1000: no integer code).
constexpr int kRefusals[] = {0, -1, -2, -3, -28, -33, -44, 2, 3, 17, -9999, 1000};

// Looks only at the scene's direct children, by tag. Null means that no lobby is up, which callers
// take as an ordinary state, for example during a battle.
LobbyLayer* runningLobby() {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    return s ? dynamic_cast<LobbyLayer*>(s->getChildByTag(LobbyLayer::kTag)) : nullptr;
}

// The visible nodes of type T in the running scene, empty without a scene. The stack pops the
// child pushed last first, so with children A and B, B and all below it come before A. Callers
// rely on this when they take front() as the topmost popup. Children of a node that does not match
// are still searched.
template <class T>
std::vector<T*> running(EngineHarness& h) {
    std::vector<T*> out;
    std::vector<engine::Node*> stack;
    if (engine::Scene* s = h.runningScene()) stack.push_back(s);
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (auto* t = dynamic_cast<T*>(n); t && n->isVisibleInTree()) out.push_back(t);
        for (engine::Node* c : n->getChildren()) stack.push_back(c);
    }
    return out;
}

bool onScreen(const Point& p) { return p.x >= 0 && p.x <= 720 && p.y >= 0 && p.y <= 1280; }

std::string where(const Point& p) {
    return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")";
}

// The story's name for an item: its type and tag, then the type of its grandparent, because the
// direct parent is normally just the menu that holds it. Without a grandparent the owner reads
// "?".
std::string itemName(const engine::MenuItem* item) {
    const engine::Node* parent = item->getParent();
    const engine::Node* owner = parent ? parent->getParent() : nullptr;
    return std::string(item->getTypeName()) + " " + std::to_string(item->getTag()) + " of " +
           (owner ? owner->getTypeName() : "?") + " at " + where(EngineHarness::worldCenter(item));
}

// Compares a label's whole string, not a part of it, and searches the node itself and everything
// below it, hidden labels included.
bool hasText(const engine::Node* node, const std::string& text) {
    if (text.empty()) return false;  // a missing caption tells no button apart
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(node); label && label->getString() == text)
        return true;
    for (const engine::Node* c : node->getChildren())
        if (hasText(c, text)) return true;
    return false;
}

// Starts at the node itself, so a node that is a T is its own answer; null once the root has been
// passed.
template <class T>
const T* ancestor(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (auto* t = dynamic_cast<const T*>(node)) return t;
    return nullptr;
}

template <class T>
bool inside(const engine::Node* node) {
    return ancestor<T>(node) != nullptr;
}

// Folds any byte onto the values 0 to 3: a byte of 6 gives outcome 2.
PlayWorld::Outcome outcomeOf(uint8_t b) { return static_cast<PlayWorld::Outcome>(b % 4); }

}  // namespace

// Names the screens that are up now, in the order of the walk. Unlike running(), it drops a hidden
// node together with its whole subtree. GamePVPLayer is tested before GameMainLayer, so a node
// that is both counts as "battle-pvp" alone.
std::vector<std::string> placesOnScreen() {
    std::vector<std::string> out;
    std::vector<engine::Node*> stack;
    if (engine::Scene* s = engine::Director::getInstance()->getRunningScene()) stack.push_back(s);
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (!n->isVisibleInTree()) continue;
        if (auto* lobby = dynamic_cast<LobbyLayer*>(n))
            out.push_back("tab-" + std::to_string(lobby->getCurrTab()));
        if (auto* shop = dynamic_cast<UI_Shop_2*>(n))
            out.push_back("shop-" + std::to_string(shop->getCurrentTab()));
        // The hero show stays attached to the lobby, empty between shows.
        if (dynamic_cast<UIGotcha*>(n) && !n->getChildren().empty()) out.push_back("show-hero");
        if (dynamic_cast<UIGotchaItem*>(n)) out.push_back("show-item");
        if (dynamic_cast<UI_GroupGotcha*>(n)) out.push_back("show-eleven");
        if (dynamic_cast<GamePVPLayer*>(n))
            out.push_back("battle-pvp");
        else if (dynamic_cast<GameMainLayer*>(n))
            out.push_back("battle-stage");
        for (engine::Node* c : n->getChildren()) stack.push_back(c);
    }
    return out;
}

// One line per note, numbered from 1. VQ_MONKEY_TREE in play() counts the same way, so a number
// read here can be used there.
std::string Monkey::story() const {
    std::string out;
    for (size_t i = 0; i < story_.size(); ++i) out += std::to_string(i + 1) + ". " + story_[i] + "\n";
    return out;
}

// The items a player could hit now: in a menu that answers, visible, enabled, with the centre on
// the screen and inside the clipping rectangle if there is one. The centre decides because that is
// the point the checks touch; a list entry scrolled out of its window is left out even though its
// node is visible.
std::vector<engine::MenuItem*> Monkey::answeringItems() const {
    std::vector<engine::MenuItem*> out;
    for (engine::Menu* menu : running<engine::Menu>(world_.harness())) {
        if (!menu->isAnswering()) continue;
        for (engine::Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItem*>(child);
            if (!item || !item->isVisible() || !item->isEnabled()) continue;
            const Point c = EngineHarness::worldCenter(item);
            engine::Rect clip;
            if (!onScreen(c) ||
                (engine::ClippingNode::clipRectForNode(item, &clip) && !clip.containsPoint(c)))
                continue;
            out.push_back(item);
        }
    }
    // A stable order: by place on screen, then tag.
    std::sort(out.begin(), out.end(), [](engine::MenuItem* a, engine::MenuItem* b) {
        const Point pa = EngineHarness::worldCenter(a), pb = EngineHarness::worldCenter(b);
        // Larger y first, then smaller x: an item at (600, 900) comes before one at (50, 300). The
        // order must not depend on the node tree, since event() picks by index and the same bytes
        // should hit the same button.
        if (pa.y != pb.y) return pa.y > pb.y;
        if (pa.x != pb.x) return pa.x < pb.x;
        return a->getTag() < b->getTag();
    });
    return out;
}

// Performs one event and returns its line for the story. The first byte picks the kind and up to
// three more are its arguments. Arguments are read before the state is looked at, so an event that
// finds nothing to do uses up its bytes as well and the following events keep their meaning; the
// one exception is the third byte of a dropped answer.
std::string Monkey::event(Reader& in) {
    EngineHarness& h = world_.harness();
    // Of 32 kinds: 10 menu taps, 2 bottom buttons, 2 grid taps, 3 drags, 1 back key, 5 frames, 9
    // answers (a back key on the main tab opens the exit popup, which ends runs early when common).
    const uint8_t kind = in.next() % 32;
    if (kind <= 9) {
        // A button of the newest popup, or the k-th answering menu item.
        const uint8_t k = in.next();
        std::vector<CustomPopup*> popups = running<CustomPopup>(h);
        if (!popups.empty()) {
            CustomPopup* top = popups.front();
            engine::MenuItem* ok = top->getOkItem();
            engine::MenuItem* cancel = top->getCancelItem();
            // Mostly Cancel, so that the exit popup's OK ends a run now and then rather than soon.
            engine::MenuItem* button = (k % 4) && cancel ? cancel : ok ? ok : cancel;
            if (button) {
                h.tapNode(button);
                lastTap_ = EngineHarness::simulatedSeconds();
                return std::string("tap the popup's ") + (button == ok ? "OK" : "Cancel");
            }
        }
        const std::vector<engine::MenuItem*> items = answeringItems();
        if (items.empty()) return "no item to tap";
        engine::MenuItem* item = items[k % items.size()];
        // The name is built before the tap, because the tap may take down the screen that holds
        // the item.
        const std::string name = itemName(item);
        h.tapNode(item);
        lastTap_ = EngineHarness::simulatedSeconds();
        return "tap " + name;
    }
    if (kind <= 11) {
        const int button = 1 + in.next() % 5;
        LobbyLayer* lobby = runningLobby();
        engine::Node* bar = lobby ? lobby->getBottomMenuLayer() : nullptr;
        auto* spine = bar ? dynamic_cast<SpineSprite*>(bar->getChildByTag(button)) : nullptr;
        if (!spine || !spine->getMenuItem()) return "no bottom button " + std::to_string(button);
        h.tapNode(spine->getMenuItem());
        lastTap_ = EngineHarness::simulatedSeconds();
        return "tap bottom button " + std::to_string(button);
    }
    if (kind <= 13) {
        const uint8_t v = in.next();
        // Eight columns 90 apart and sixteen rows 80 apart: v = 0 is (45, 40) and v = 127 is (675,
        // 1240). From 128 on the rows wrap, so v = 128 is (45, 40) again.
        const Point p(45.f + 90.f * (v % 8), 40.f + 80.f * ((v / 8) % 16));
        h.tap(p);
        lastTap_ = EngineHarness::simulatedSeconds();
        return "tap the grid at " + where(p);
    }
    if (kind <= 16) {
        // Over the board's area (the lower part of the screen), one to three cells.
        const uint8_t a = in.next(), b = in.next();
        // Six columns and five rows of cells 120 wide, with starts from (60, 80) to (660, 560).
        // For a = 8 the column is 2 and the row 1, which gives (300, 200).
        const Point from(60.f + 120.f * (a % 6), 80.f + 120.f * ((a / 6) % 5));
        const float dx = 120.f * ((b % 7) - 3), dy = 120.f * (((b / 7) % 7) - 3);
        // The end is kept inside the screen and at most at y = 700. From (300, 200), b = 5 gives
        // dx = 240 and dy = -360; the raw end (540, -160) becomes (540, 1).
        const Point to(std::clamp(from.x + dx, 1.f, 719.f), std::clamp(from.y + dy, 1.f, 700.f));
        h.drag(from, to, 6, true);
        lastTap_ = EngineHarness::simulatedSeconds();
        return "drag from " + where(from) + " to " + where(to);
    }
    if (kind == 17) {
        h.backKey();
        h.step();
        lastTap_ = EngineHarness::simulatedSeconds();
        return "the back key";
    }
    if (kind <= 22) {
        // Spreads the byte evenly from 0.1 s at 0 to 5.0 s at 255.
        const float seconds = 0.1f + 4.9f * static_cast<float>(in.next()) / 255.f;
        h.advance(seconds);
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.1f s of frames", seconds);
        return buf;
    }
    const PlayWorld::Outcome outcome = outcomeOf(in.next());
    // The byte wraps over the twelve codes: 5 picks -33, and 13 picks -1.
    const int code = kRefusals[in.next() % (sizeof kRefusals / sizeof kRefusals[0])];
    if (world_.pending().empty()) return "nothing out to answer";
    // Answers the request that has waited longest. A dropped answer carries no refusal code, so a
    // further byte from the stream goes in its place.
    const std::string said =
        world_.answerOldest(outcome, outcome == PlayWorld::Outcome::Dropped ? in.next() : code);
    h.step();
    return said;
}

// True when no request, purchase or messenger call is waiting and both the last answer and the
// last tap are at least kQuietSeconds old. The pause gives screens time to finish what the answer
// or tap began, so that checkQuiet() does not judge them half way.
bool Monkey::quiet() const {
    HttpMgr* http = HttpMgr::getInstance();
    const double now = EngineHarness::simulatedSeconds();
    return http->getOutstandingCount() == 0 && http->getResendWaitingCount() == 0 &&
           !world_.anyPending(PlayWorld::Kind::Request) && !world_.anyPending(PlayWorld::Kind::Purchase) &&
           !world_.anyPending(PlayWorld::Kind::Messenger) && world_.sinceAnswer() >= kQuietSeconds &&
           now - lastTap_ >= kQuietSeconds;
}

// Tests that a resting app can still be used: the loading overlay is released and something reacts
// to touch. The credits pass without an item, as they leave on a touch anywhere. A popup is judged
// by its own buttons alone, and one of them is enough.
std::string Monkey::checkQuiet() {
    EngineHarness& h = world_.harness();
    if (const int overlay = LoadingMgr::getInstance()->getRefCount(); overlay != 0)
        return "the loading overlay still counts " + std::to_string(overlay) + " after a quiet period";
    if (!running<CreditLayer>(h).empty()) return {};
    std::vector<CustomPopup*> popups = running<CustomPopup>(h);
    if (!popups.empty()) {
        if (popups.front()->getOkItem() || popups.front()->getCancelItem()) return {};
        return "a popup without buttons waits";
    }
    for (engine::MenuItem* item : answeringItems()) {
        auto* menu = dynamic_cast<engine::Menu*>(item->getParent());
        const Point c = EngineHarness::worldCenter(item);
        // The touch is cancelled instead of lifted, so the item shows that it would react without
        // running its action; the check must not change the state it looks at. The result is read
        // in between, while the item is still selected. One item that reacts is enough.
        h.touchDown(c);
        const bool selected = menu && menu->getSelectedItem() == item;
        h.touchCancel(c);
        if (selected) return {};
    }
    return "no item answers a touch after a quiet period";
}

// Compares the stored balances with the server model. The test for negative values applies on
// every screen, the comparison only in an entered lobby. `final` adds the labels of the top bar,
// which during play may still lag behind the stored values.
std::string Monkey::checkBalances(bool final) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const devmodel::State& m = world_.model();
    if (gd->m_nGold < 0 || gd->m_nGem < 0 || gd->m_nFriendPoint < 0 || gd->m_nStamina < 0)
        return "a stored balance is negative: gold " + std::to_string(gd->m_nGold) + ", premium " +
               std::to_string(gd->m_nGem) + ", friendship " + std::to_string(gd->m_nFriendPoint) +
               ", stamina " + std::to_string(gd->m_nStamina);
    LobbyLayer* lobby = runningLobby();
    if (!lobby || !lobby->isEntered()) return {};
    // Prices an open item shop holds back are the client's until the start is sent.
    const bool holds = lobby->getCurrTab() == 6 || lobby->getCurrTab() == 7 || gd->isUseStageItemHeld();
    auto differs = [&](const char* what, int64_t stored, int64_t model) -> std::string {
        return std::string(what) + " stored " + std::to_string(stored) + " but the server holds " +
               std::to_string(model);
    };
    // Only gold and premium are excused while items are held; friendship points and stamina are
    // compared in either case.
    if (!holds) {
        if (gd->m_nGold != m.gold) return differs("gold", gd->m_nGold, m.gold);
        if (gd->m_nGem != m.gem) return differs("premium", gd->m_nGem, m.gem);
    }
    if (gd->m_nFriendPoint != m.friendPoints)
        return differs("friendship points", gd->m_nFriendPoint, m.friendPoints);
    // Stamina refills on the client's own clock between replies: never below the server's.
    if (gd->m_nStamina < m.stamina) return differs("stamina", gd->m_nStamina, m.stamina);
    UITopStatus* bar = lobby->getTopStatus();
    if (!bar || !bar->isVisibleInTree() || !final) return {};
    // A bar shows values from 0 up to its cap: with a cap of 99, a stored 120 must read "99". A
    // label that does not exist passes. The explicit int64_t is needed because the value and the
    // cap have different types.
    auto shows = [](engine::LabelTTF* label, int64_t value, unsigned cap) {
        return !label ||
               label->getString() == std::to_string(std::min<int64_t>(std::max<int64_t>(value, 0), cap));
    };
    if (!shows(bar->getGoldLabel(), gd->m_nGold, UITopStatus::kMaxGold))
        return "the bar's gold is not the stored gold";
    if (!shows(bar->getGemLabel(), gd->m_nGem, UITopStatus::kMaxGem))
        return "the bar's premium is not the stored premium";
    if (!shows(bar->getFriendShipLabel(), gd->m_nFriendPoint, UITopStatus::kMaxFriendShip))
        return "the bar's friendship points are not the stored ones";
    if (!shows(bar->getStarLabel(), gd->m_nStamina, UITopStatus::kMaxStar))
        return "the bar's stamina is not the stored stamina";
    return {};
}

// Checks the end requests sent so far: one battle may post its end once, and the popup on screen
// must agree with the result that was reported.
std::string Monkey::checkBattleEnd() {
    const auto& ends = world_.sentEnds();
    for (; endsSeen_ < ends.size(); ++endsSeen_) {
        json::Document body;
        json::parse(body, ends[endsSeen_].body);
        const int key = json::getInt(body, "playauthkey");
        // emplace keeps the first serial seen for a play key. Key 7 with serial 3 twice is the
        // same request again and passes; key 7 with serial 4 after that is a second end. The
        // return skips the increment of endsSeen_, so a later call reports the same break again.
        auto [it, fresh] = endSerials_.emplace(key, ends[endsSeen_].serial);
        if (!fresh && it->second != ends[endsSeen_].serial)
            return "the battle of play key " + std::to_string(key) + " posted its end request twice";
    }
    const std::string& tag = GameDataMgr::getInstance()->m_strBattleEndTag;
    if (tag.empty() || ends.empty()) return {};
    // Searched from the back, so that a stage played more than once is judged by its latest end.
    const auto last =
        std::find_if(ends.rbegin(), ends.rend(), [&](const PlayWorld::SentEnd& e) { return e.tag == tag; });
    if (last == ends.rend()) return {};
    json::Document body;
    json::parse(body, last->body);
    // 0 is a defeat and 1 a victory. The default of -1 matches neither, so a body without a result
    // is not held against a popup.
    const int result = json::getInt(body, "result", -1);
    EngineHarness& h = world_.harness();
    if (result == 0 && !running<UI_GameSuccess>(h).empty())
        return "the victory popup shows for a \"" + tag + "\" that reported a defeat";
    if (result == 1 && !running<UI_GameFail>(h).empty())
        return "the defeat popup shows for a \"" + tag + "\" that reported a victory";
    return {};
}

// Runs after each event. The battle and resend checks apply at any moment; the quiet checks wait
// until the app rests, and until then only negative balances are looked for.
std::string Monkey::check() {
    if (std::string broken = checkBattleEnd(); !broken.empty()) return broken;
    // A request waiting for the resend popup waits for ever when no screen shows the popup.
    if (HttpMgr::getInstance()->getResendWaitingCount() > 0 && running<CustomPopup>(world_.harness()).empty())
        return "a request waits for a resend popup that is not on screen";
    const double now = EngineHarness::simulatedSeconds();
    // The moment the present pause counts as quiet, which limits the quiet checks to one per
    // pause. With kQuietSeconds at 3, a tap at 10 and an answer at 12 give 15: a check at 16 runs
    // and is remembered, one at 18 is skipped because 16 is past 15, and a new tap moves the limit
    // on.
    const double quietFrom = std::max(lastTap_, now - world_.sinceAnswer()) + kQuietSeconds;
    if (quiet() && lastQuietCheck_ < quietFrom) {
        lastQuietCheck_ = now;
        if (std::string broken = checkQuiet(); !broken.empty()) return broken;
        if (std::string broken = checkBalances(true); !broken.empty()) return broken;
    } else if (GameDataMgr* gd = GameDataMgr::getInstance();
               gd->m_nGold < 0 || gd->m_nGem < 0 || gd->m_nFriendPoint < 0 || gd->m_nStamina < 0) {
        return checkBalances(false);
    }
    return {};
}

// Leads the app from wherever the events left it to the lobby's main tab. Each step answers what
// is waiting, lets a second pass, then makes one move; `did` holds that move and, once set, blocks
// the later choices. The order matters: popups come first as they cover the rest, and the back key
// is the last resort.
std::string Monkey::exitSequence() {
    EngineHarness& h = world_.harness();
    const auto lobbyStands = [&] {
        LobbyLayer* lobby = runningLobby();
        return lobby && lobby->isEntered() && lobby->getCurrTab() == 1 && running<CustomPopup>(h).empty() &&
               HttpMgr::getInstance()->getResendWaitingCount() == 0;
    };
    // The buttons that leave a screen: the lobby buttons of the pause popup (caption 27), the defeat
    // popup and the result screen (30); the rank-up screen's OK (tag 21), the draw shows' OK (1),
    // the quest effect's close (42); the eleven-card show's open-all, which brings its OK; the PvP
    // fight's pause button, the one item of its layer's own menu, while neither the pause popup nor
    // the fight's end stands, as its back key does nothing.
    const auto isLeaveButton = [&h](const engine::MenuItem* item) {
        const engine::Node* menu = item->getParent();
        const UI_GroupGotcha* eleven = ancestor<UI_GroupGotcha>(item);
        const bool pvpPause = menu && dynamic_cast<const GamePVPLayer*>(menu->getParent()) &&
                              running<UIPlayPopup>(h).empty() && running<UI_GameSuccess>(h).empty() &&
                              running<UI_PvpDefeat>(h).empty();
        return (eleven && menu == eleven->getOpenAllMenu()) || pvpPause ||
               (inside<UIPlayPopup>(item) && hasText(item, Common::GetStr(27))) ||
               ((inside<UI_GameFail>(item) || inside<UI_Result>(item)) &&
                hasText(item, Common::GetStr(30))) ||
               (inside<UI_RankUp>(item) && item->getTag() == UI_RankUp::kTagOk) ||
               ((inside<UI_GroupGotcha>(item) || inside<UIGotchaItem>(item)) &&
                hasText(item, Common::GetStr(1))) ||
               (inside<UI_QuestEffect>(item) && hasText(item, Common::GetStr(UI_QuestEffect::kCloseText)));
    };
    // The extra pass with step == kExitSteps makes no move; it only looks whether the last move
    // reached the lobby.
    for (int step = 0; step <= kExitSteps; ++step) {
        if (!world_.answerAll()) return "a request stays out in the exit sequence";
        h.advance(1.f);
        // The second round answers requests that the frames just played have sent.
        world_.answerAll();
        if (world_.ended()) return {};
        if (lobbyStands()) return {};
        if (step == kExitSteps) break;
        std::string did;
        std::vector<CustomPopup*> popups = running<CustomPopup>(h);
        const bool resend = HttpMgr::getInstance()->getResendWaitingCount() > 0;
        // OK is taken only where it is needed: to resend a waiting request or to close a popup
        // that has no Cancel. Other popups with two buttons are not confirmed here, since their OK
        // could start something new.
        if (!popups.empty() && (resend || !popups.front()->getCancelItem()) && popups.front()->getOkItem()) {
            h.tapNode(popups.front()->getOkItem());
            did = resend ? "OK on the resend popup" : "OK on a one-button popup";
        } else if (!popups.empty() && inside<GameMainLayer>(popups.front()) &&
                   popups.front()->getCancelItem()) {
            h.tapNode(popups.front()->getCancelItem());
            did = "Cancel on the continue offer";
        }
        // Searches again at each call, because the buttons can appear or go between frames.
        const auto leaveButton = [&]() -> engine::MenuItem* {
            for (engine::MenuItem* item : answeringItems())
                if (isLeaveButton(item)) return item;
            return nullptr;
        };
        // Waits at most 40 times 0.5 s, so 20 s, for the result screen to bring its buttons. The
        // button is tapped in the next step, not in this one.
        if (did.empty() && !running<UI_Result>(h).empty() && !leaveButton()) {
            for (int i = 0; i < 40 && !leaveButton(); ++i) {
                h.advance(0.5f);
                world_.answerAll();
            }
            did = "frames until the result's buttons show";
        } else if (engine::MenuItem* item = did.empty() ? leaveButton() : nullptr) {
            did = "tap the leave button " + itemName(item);
            h.tapNode(item);
        }
        if (did.empty() && !running<UI_GameSuccess>(h).empty()) {
            // The middle of the 720 by 1280 screen.
            h.tap(Point(360, 640));
            did = "tap the victory popup";
        }
        if (did.empty() && !running<UI_PvpDefeat>(h).empty()) {
            h.tap(Point(360, 640));
            did = "tap the PvP defeat screen";
        }
        // The credits leave on a touch anywhere; they never turn the back key on.
        if (did.empty() && !running<CreditLayer>(h).empty()) {
            h.tap(Point(360, 640));
            did = "tap the credits";
        }
        if (did.empty() && !running<UI_Attendance>(h).empty()) {
            h.tap(Point(360, 640));
            did = "tap the attendance sheet";
        }
        if (did.empty()) {
            h.backKey();
            did = "the back key";
        }
        note("exit: " + did);
        h.step();
    }
    LobbyLayer* lobby = runningLobby();
    return "the exit sequence did not reach the lobby's main tab (" +
           (lobby ? "tab " + std::to_string(lobby->getCurrTab()) +
                        (running<CustomPopup>(h).empty() ? "" : ", a popup up")
                  : std::string("no lobby")) +
           ")";
}

// Runs the whole game and returns the first broken rule. Time is simulated time, so the limit
// kEventSeconds does not depend on the speed of the machine. An app that ends itself skips the
// exit sequence, and its balances are compared only if no request is still out.
std::string Monkey::play(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const double start = EngineHarness::simulatedSeconds();
    // Counts the start as a tap, so the first quiet check waits a full pause.
    lastTap_ = start;
    while (!in.done() && !world_.ended() && EngineHarness::simulatedSeconds() - start < kEventSeconds) {
        std::string what = event(in);
        // Added after the event, so the tab and the number of open requests show where the event
        // led, not where it began.
        if (LobbyLayer* lobby = runningLobby()) what += " [tab " + std::to_string(lobby->getCurrTab()) + "]";
        if (!world_.pending().empty()) what += " [" + std::to_string(world_.pending().size()) + " out]";
        note(std::move(what));
        if (afterEvent_) afterEvent_(in.at);
        // Prints the node tree and the tappable items once the story has as many lines as the
        // variable says: 12 prints after the twelfth event.
        if (const char* t = std::getenv("VQ_MONKEY_TREE");
            t && std::atoi(t) == static_cast<int>(story_.size())) {
            std::fprintf(stderr, "%s\nresend waiting %zu outstanding %zu overlay %d\n",
                         world_.harness().tree().c_str(), HttpMgr::getInstance()->getResendWaitingCount(),
                         HttpMgr::getInstance()->getOutstandingCount(),
                         LoadingMgr::getInstance()->getRefCount());
            // The k a menu tap takes for each item (k modulo their count), for writing streams by hand.
            const std::vector<engine::MenuItem*> items = answeringItems();
            for (size_t i = 0; i < items.size(); ++i)
                std::fprintf(stderr, "item %zu of %zu: %s\n", i, items.size(), itemName(items[i]).c_str());
        }
        // Once the app has ended its screens are gone; only the final checks apply.
        if (world_.ended()) break;
        if (std::string broken = check(); !broken.empty()) return broken;
    }
    if (world_.ended()) {
        note("the run ended");
        if (std::string broken = checkBattleEnd(); !broken.empty()) return broken;
        // With nothing out, what the client stores is what the server holds.
        return world_.pending().empty() && HttpMgr::getInstance()->getOutstandingCount() == 0 &&
                       HttpMgr::getInstance()->getResendWaitingCount() == 0
                   ? checkBalances(false)
                   : std::string();
    }
    if (std::string broken = exitSequence(); !broken.empty()) return broken;
    if (world_.ended()) return {};
    if (std::string broken = checkBattleEnd(); !broken.empty()) return broken;
    // Every request answered: what the client stores and shows is what the server holds.
    world_.harness().advance(static_cast<float>(kQuietSeconds));
    world_.answerAll();
    return checkBalances(true);
}

}  // namespace vqtest
