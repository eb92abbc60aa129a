#pragma once
// The box of skill names used by a team: up to four text lines; a new name slides in on line 0,
// pushes the older lines up and each line fades after its hold. A line pushed to line 3 goes as
// soon as it arrives, so at most three show. The battle scenes push only while no line moves.

#include <string>
#include <vector>

#include "engine/Layer.h"

namespace engine {
class LabelTTF;
}

class skillMessage : public engine::Layer {
public:
    static constexpr int kLines = 4;

    // Null when initialisation fails. Returned autoreleased.
    static skillMessage* create();
    bool init() override;
    const char* getTypeName() const override { return "skillMessage"; }

    void pushMessage(const std::string& text);
    bool isMoving() const { return m_nMovingCount > 0; }
    void setPushMoveDirect(bool fromLeft);
    void lineSetting(float height, float width);
    engine::Point getLinePosition(int i) const;

    void actFontMove(engine::LabelTTF* label, float time, const engine::Point& position, bool shortHold);
    void stopMove(engine::Node* label);
    void finalMove(engine::Node* label);

    // The lines shown, oldest first.
    const std::vector<engine::LabelTTF*>& getActiveLines() const { return m_vecActive; }
    engine::LabelTTF* getLine(int i) const { return i >= 0 && i < kLines ? m_pLine[i] : nullptr; }

    void onExit() override;

private:
    skillMessage() = default;
    void clearLine(engine::Node* label);
    // Stops a line's actions; a move cut short no longer counts as moving.
    void stopLine(engine::LabelTTF* label);
    void dropActive(const engine::Node* label);

    int m_nMovingCount = 0;
    engine::LabelTTF* m_pLine[kLines] = {};
    float m_fLineHeight = 0.f;
    float m_fLineWidth = 0.f;
    float m_fStartX = 0.f;
    std::vector<engine::LabelTTF*> m_vecActive;
    bool m_bLineMoving[kLines] = {};
};
