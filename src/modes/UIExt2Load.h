#pragma once
// The PvP versus screen: both parties slide in under their names with a large VS mark, and after
// 4 s the running scene is replaced by the PvP battle with a 2 s white fade. A ranked fight shows
// it in the lobby (tab 20), a friend fight in the pass-through scene. Everything sits on a modal
// dimming layer, so no touch reaches what is below until the fight starts.

#include "engine/Layer.h"
#include "engine/Types.h"

class BlockLayer;
namespace engine {
class LabelTTF;
}

class UIExt2Load : public engine::Layer {
public:
    static constexpr float kWait = 4.f;
    static constexpr int kVsSound = 76;
    static constexpr int kSlideSound = 75;

    // Returned autoreleased; null on failure.
    static UIExt2Load* create();
    ~UIExt2Load() override = default;
    const char* getTypeName() const override { return "UIExt2Load"; }
    void update(float dt) override { Layer::update(dt); }

    // Builds the screen and starts the 4 s timer.
    void ShowUI();
    void waitingUI(float dt);
    void callback_VSBGM(engine::Node* node);
    void callback_SlideBGM(engine::Node* node);

    // The name labels' texts: the player's and the opponent's.
    static std::string myNameText();
    static std::string enemyNameText();

    BlockLayer* getBlockLayer() const { return m_pBlockLayer; }
    engine::LabelTTF* getMyName() const { return m_pMyName; }
    engine::LabelTTF* getEnemyName() const { return m_pEnemyName; }

private:
    UIExt2Load() = default;

    BlockLayer* m_pBlockLayer = nullptr;
    engine::LabelTTF* m_pMyName = nullptr;
    engine::LabelTTF* m_pEnemyName = nullptr;
};
