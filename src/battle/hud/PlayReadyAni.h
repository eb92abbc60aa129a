#pragma once
// The Ready, 3, 2, 1, Start countdown before the first wave of every battle scene: five pictures
// in a container on the battle layer, one step per call (the scenes call every 0.6 s). Singleton,
// never destroyed. The container is retained while the countdown runs, so a battle layer that
// went away before the end leaves nothing dangling.

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine

class PlayReadyAni : public engine::Ref {
public:
    static constexpr int kContainerTag = 300;
    static constexpr int kContainerZ = 102;
    static constexpr int kSteps = 5;

    static PlayReadyAni* getInstance();

    void createReady(engine::Node* layer, const engine::Point& point);
    // Plays the step the counter names (none from 5 on) and counts the call.
    void playAnimation();
    int getAniNumber() const { return m_nAniNumber; }

    void callback_Remove(engine::Node* image);
    void actReady_remove(engine::Node* image);

private:
    PlayReadyAni() = default;
    void dropContainer();

    engine::Node* m_pBattleLayer = nullptr;  // not owned; only compared, never followed
    engine::Layer* m_pReadyLayer = nullptr;  // retained while held
    int m_nAniNumber = 0;
};
