#pragma once
// The PvP defeat screen: a frame with the defeat caption grows in, two wings flap and fold, frame
// and caption then pulse to a sound repeated every 1.5 s; after 2 s a blinking prompt shows and a
// tap leaves the fight through the parent battle layer's gotoPvpReady. A ranked defeat also shows
// the player's score and the points of the fight.

#include <string>
#include <vector>

#include "ui/widgets/BlockLayer.h"

namespace engine {
class Sprite;
}

class UI_PvpDefeat : public BlockLayer {
public:
    static constexpr float kWait = 2.f;
    static constexpr float kSoundRepeat = 1.5f;
    static constexpr int kDefeatSound = 74;

    // Returned autoreleased; null on failure.
    static UI_PvpDefeat* createUI();
    ~UI_PvpDefeat() override = default;
    const char* getTypeName() const override { return "UI_PvpDefeat"; }

    bool initUI();
    void scoreNode(engine::Node* parent);
    void callbitSprite(engine::Node* node);
    void waitingTime(float dt);
    void soundRepeate(float dt);
    void click_BackImage() override;

    // A result line: `items` (nulls skipped) laid left to right in a new container at z `z` of
    // `parent`, moved left by half their total width; null when the container cannot be made.
    static engine::Node* addResultLine(engine::Node* parent, const std::vector<engine::Node*>& items, int z);
    // A number of the result font at y 5, or null.
    static engine::Node* resultNumber(const std::string& text);
    // "%d" for a negative gain, "+%d" otherwise.
    static std::string pointsText(int points);

    engine::Node* getContent() const { return m_pContent; }
    engine::Sprite* getCaption() const { return m_pCaption; }
    engine::Sprite* getTouchPrompt() const { return m_pTouchPrompt; }
    bool isTapAllowed() const { return m_bTapAllowed; }

private:
    UI_PvpDefeat() = default;

    engine::Node* m_pContent = nullptr;
    engine::Sprite* m_pFrame = nullptr;
    engine::Sprite* m_pCaption = nullptr;
    engine::Sprite* m_pTouchPrompt = nullptr;
    bool m_bTapAllowed = false;
};
