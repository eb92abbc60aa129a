#pragma once
// The host's scripted stage road: once the lobby stands it plays a stage the way a player would,
// one step per frame at most, through the real touch dispatch: the adventure button, stage 1 on the
// world map, the first item of the stage item shop and OK, the first helper and the start, a battle
// whose board is arranged before each slide (one slide a wave), the victory, the result's reward
// pick, and the lobby button. It prints each screen's root as it lands and ends the run back in the
// lobby. Popups and the day's attendance sheet are closed as they come.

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
    // The screen roots printed so far, in order.
    const std::vector<std::string>& roots() const { return m_roots; }

    // The running screen's root as a name: the main layer's type and, in the lobby, the open tab's
    // screen ("LobbyLayer/UI_StageShop").
    static std::string screenRoot(engine::Scene* scene);

private:
    void tap(const engine::Point& p);
    void tapNode(const engine::Node* node);
    bool closeInterruptions(engine::Scene* scene);
    void lobbyStep(engine::Scene* scene);
    void battleStep(GameMainLayer* battle);
    void resultStep(UI_Result* result);
    // The world map's button of `stage` under `map`, or null.
    static engine::Node* stageButton(engine::Node* map, int stage);

    Step m_step = Step::Lobby;
    std::vector<std::string> m_roots;
    std::string m_lastRoot;
    int m_nWait = 0;        // frames to let pass before the next action
    int m_nMovedWave = -1;  // the wave the last slide was made in
    int m_nPlayFrames = 0;  // frames of play in the current wave
    // A slide in progress: the points still to touch, one a frame.
    std::vector<engine::Point> m_vecDrag;
    bool m_bDragDown = false;
};

}  // namespace host
