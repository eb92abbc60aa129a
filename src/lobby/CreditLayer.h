#pragma once
// The credits scene the options push above the lobby: hero creatures walk across one by one, each
// showing a staff role and a name in the middle; when the last has left, a thanks list scrolls up,
// ending with the player's own name. Any touch pops the scene.

#include <string>

#include "engine/Layer.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine

class CreditLayer : public engine::Layer {
public:
    static constexpr int kNameTag = 1001;
    static constexpr int kRoleTag = 1002;
    static constexpr int kTitleText = 5264;
    static constexpr int kStaffCount = 19;
    static constexpr int kThanksCount = 26;

    // A new scene holding a new credits layer; null on failure. Autoreleased.
    static engine::Scene* scene();
    static CreditLayer* create();
    const char* getTypeName() const override { return "CreditLayer"; }

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void keyBackClicked() override;

    void initData();
    // One walker; nothing for a creature without its creature and animation rows.
    void CreateSTAFF(const std::string& role, const std::string& name, int creature, float delay,
                     float offset);
    // The creature's walking sprite; null without its rows.
    engine::Sprite* MakeDeveloper(int creature);
    void ShowNameCard(engine::Node* walker);
    void RemoveDeveloper(engine::Node* walker);
    void update(float dt) override;
    void StartThankTo();
    void ThanksTo(const std::string& text, float delay, float size);

    engine::Node* getStaffLayer() const { return m_pStaffLayer; }
    bool isThanksStarted() const { return m_bThanks; }

private:
    void leave();

    engine::Node* m_pStaffLayer = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    bool m_bThanks = false;
};
