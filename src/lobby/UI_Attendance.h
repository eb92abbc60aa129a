#pragma once
// The daily attendance sheet: 28 days in four rows of seven, each with its reward, stamps on the days
// already collected and an animated stamp on today, then today's reward under the date line. It only
// shows; nothing is sent. A tap on the dimmed background closes it once the touch hint is up (or at
// once when the sheet could not be built).

#include "engine/Types.h"
#include "ui/widgets/BlockLayer.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class UI_Attendance : public BlockLayer {
public:
    static constexpr int kHintTag = 11;
    static constexpr int kDays = 28;
    static constexpr int kStampEffect = 22;
    static constexpr int kDateText = 5306;

    // Returned autoreleased; null on failure.
    static UI_Attendance* createUI();
    const char* getTypeName() const override { return "UI_Attendance"; }

    // Builds the sheet of `group`: days before `today` stamped, `today` animated.
    void showUI(int group, int today);
    // End of today's stamp: the sound, the date line and today's reward. `today` carries the day.
    void callbackStamp(engine::Node* node, void* today);
    // The date line and the touch hint on the sheet.
    void showDateMessage(engine::Node* sheet, int today);
    void click_BackImage() override;

    engine::Sprite* getSheet() const { return m_pSheet; }
    // The centre of day d's cell in the days' container.
    static engine::Point cellCentre(int day);

private:
    // The reward icon of a gift with its number; null for a kind without an icon.
    static engine::Sprite* makeGiftIcon(int giftId);

    engine::Sprite* m_pSheet = nullptr;
    int m_nGroup = 0;
    bool m_bClosable = false;  // the date line is up, or the sheet could not be built
};
