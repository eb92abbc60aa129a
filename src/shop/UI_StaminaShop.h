#pragma once
// The stamina points popup: six point stars, the accumulated points, the time to the next point and a
// buy of stamina for 5 premium currency. No screen opens it.

#include "engine/Layer.h"

namespace engine {
class LabelTTF;
class Node;
class Sprite;
}  // namespace engine

class UI_StaminaShop : public engine::Layer {
public:
    static constexpr int kZOrder = 2147483644;
    static constexpr int kStars = 6;

    static UI_StaminaShop* create();
    const char* getTypeName() const override { return "UI_StaminaShop"; }

    void sceneinit(engine::Node* parent);
    void ShowStaminaShop(int ignored, int seconds);
    void OpenStaminaShop(int points, int seconds);
    void setPointStarUI(int points);
    void setSavePointInfoString(int points);
    void setRemainTimeInfoString(int seconds, bool full);
    void clickBuyStamina(engine::Ref* sender);
    void sendStaminaBuy(engine::Ref* sender);
    void closeStaminaShop();
    void clickCloseBtn(engine::Ref* sender);

    engine::Sprite* getStar(int i) const { return i >= 0 && i < kStars ? m_pStars[i] : nullptr; }
    engine::LabelTTF* getPointsLabel() const { return m_pPointsLabel; }
    engine::LabelTTF* getTimeLabel() const { return m_pTimeLabel; }

private:
    void forget();
    int m_nLastShown = -1;  // the last remaining-time number written
    engine::Sprite* m_pStars[kStars] = {};
    engine::LabelTTF* m_pPointsLabel = nullptr;
    engine::LabelTTF* m_pTimeLabel = nullptr;
};
