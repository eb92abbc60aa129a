#pragma once
// The eleven-card draw show (lobby tab 29): eleven face-down cards fly into a ring of ten around one
// in the middle; the player turns them one by one or all at once, then leaves or draws eleven again.
// Made per draw and added to the lobby.

#include "engine/Types.h"
#include "ui/widgets/BlockLayer.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

class UI_GroupGotcha : public BlockLayer {
public:
    static constexpr int kCards = 11;
    static constexpr int kCardTag = 100;
    static constexpr int kBackTag = 1;
    static constexpr int kFaceTag = 2;
    static constexpr int kGlowTag = 10;
    static constexpr float kRadius = 285.f;
    static constexpr int kGlowGrade = 4;
    static constexpr int kHeroes = 6;

    static UI_GroupGotcha* create();
    static UI_GroupGotcha* createUI() { return create(); }
    bool init() override;
    const char* getTypeName() const override { return "UI_GroupGotcha"; }

    void createCardUI(const int* tableIds);
    void finishMoveCard();
    void turnOverCard(engine::Ref* backItem);
    void callbackOpenCard(engine::Node* card);
    void openAllCard(engine::Ref* sender);
    void retry_BuyCard(engine::Ref* sender);
    void callback_Exit(engine::Ref* sender);

    engine::Node* getCard(int i) const { return i >= 0 && i < kCards ? m_pCard[i] : nullptr; }
    engine::Menu* getOpenAllMenu() const { return m_pOpenAllMenu; }
    engine::Menu* getRetryMenu() const { return m_pRetryMenu; }
    engine::Menu* getExitMenu() const { return m_pExitMenu; }
    int getFlyingCount() const { return m_nFlying; }

private:
    UI_GroupGotcha() = default;
    void turn(engine::Node* card);
    void showEndButtons();
    static bool faceShown(const engine::Node* card);
    // The eleven-draw that draw again sends (hero or equipment by the stored type) and its price.
    static int retryDrawId();
    static int retryPrice();
    // The lobby switches to the shop's draw tab after this layer has left it.
    void leaveToShop();

    engine::Sprite* m_pBackground = nullptr;
    engine::Menu* m_pOpenAllMenu = nullptr;
    engine::Menu* m_pRetryMenu = nullptr;
    engine::Menu* m_pExitMenu = nullptr;
    engine::Node* m_pCard[kCards] = {};
    int m_nTableID[kCards] = {};
    int m_nFlying = 0;
};
