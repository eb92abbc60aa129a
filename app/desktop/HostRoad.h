#pragma once
// The host's scripted stage road: once the lobby stands it plays a stage the way a player would,
// one step per frame at most, through the real touch dispatch: the adventure button, stage 1 on the
// world map, the first item of the stage item shop and OK, the first helper and the start, a battle
// whose board is arranged before each slide, the victory, the result's reward
// pick, and the lobby button. It prints each screen's root as it lands and ends the run back in the
// lobby. Popups and the day's attendance sheet are closed as they come; a popup over a refused
// start stops the road (stopped(), with the screen and the popup's text) and ends the run. The
// scene tree is kept as it stood when the road ended the run, before the director empties it.

#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class GameMainLayer;
class UI_Result;

namespace host {

class RoadDriver {
public:
    enum class Step { Lobby, Map, Shop, Helper, Battle, Result, Back, Done };

    // Called once a frame, before the frame runs.
    void onFrame();
    Step step() const { return m_step; }
    bool finished() const { return m_step == Step::Done; }
    // The road could not go on: one line naming the screen and the popup it stopped on; empty
    // while it goes on or after it finished.
    const std::string& stopped() const { return m_strStopped; }
    // The scene tree printed just before the road ended the run; empty before.
    const std::string& endTree() const { return m_strEndTree; }
    // The screen roots printed so far, in order.
    const std::vector<std::string>& roots() const { return m_roots; }

    // The running screen's root as a name: the main layer's type and, in the lobby, the open tab's
    // screen ("LobbyLayer/UI_StageShop").
    static std::string screenRoot(engine::Scene* scene);

private:
    void tap(const engine::Point& p);
    void tapNode(const engine::Node* node);
    bool closeInterruptions(engine::Scene* scene);
    // Keeps the tree and ends the run.
    void endRun(engine::Scene* scene);
    void lobbyStep(engine::Scene* scene);
    void battleStep(GameMainLayer* battle);
    void resultStep(UI_Result* result);
    // The world map's button of `stage` under `map`, or null.
    static engine::Node* stageButton(engine::Node* map, int stage);

    Step m_step = Step::Lobby;
    std::vector<std::string> m_roots;
    std::string m_lastRoot;
    int m_nWait = 0;        // frames to let pass before the next action
    int m_nPlayFrames = 0;  // frames of play since the last slide
    // A slide in progress: the points still to touch, one a frame.
    std::vector<engine::Point> m_vecDrag;
    bool m_bDragDown = false;
    std::string m_strStopped;
    std::string m_strEndTree;
};

}  // namespace host
