#pragma once
// The lobby's top status bar: the four balances (stamina, premium currency, gold, friendship
// points) and the shortcuts into the shop and the options. Made once by the lobby, a child of it at
// z 4; every screen or reply that changes a balance writes it through the lobby's reference. The
// labels cap what they show; the game state keeps the true values.

#include "engine/Layer.h"

namespace engine {
class LabelTTF;
}

class UITopStatus : public engine::Layer {
public:
    static constexpr unsigned kMaxStar = 9999;
    static constexpr unsigned kMaxGem = 99999;
    static constexpr unsigned kMaxGold = 9999999;
    static constexpr unsigned kMaxFriendShip = 300;
    // The bar's image paths; the bar shows entries 0 (background) and 4 (plus button).
    static const char* const szImgPath[7];

    // Returned autoreleased, laid out; null on failure.
    static UITopStatus* create();
    bool init() override;
    const char* getTypeName() const override { return "UITopStatus"; }
    void init_ui();

    void SetStar(unsigned stamina);
    // Also re-checks the store hint of the running lobby.
    void SetGem(unsigned premium);
    void SetGold(unsigned gold);
    // Also re-checks the store hint of the running lobby.
    void setFriendShip(unsigned points);

    // Bar buttons: the shop on its stamina, premium or gold tab, and the options.
    void addKey(engine::Ref* sender);
    void addGem(engine::Ref* sender);
    void addGold(engine::Ref* sender);
    void check_Option(engine::Ref* sender);

    engine::LabelTTF* getStarLabel() const { return m_pStarLabel; }
    engine::LabelTTF* getGemLabel() const { return m_pGemLabel; }
    engine::LabelTTF* getGoldLabel() const { return m_pGoldLabel; }
    engine::LabelTTF* getFriendShipLabel() const { return m_pFriendShipLabel; }

    // No button of the bar calls these: outside the tutorial they show the loading overlay.
    void checkMSG(engine::Ref* sender);
    void checkCHAT(engine::Ref* sender);

private:
    // Opens the lobby's tab unless a tutorial runs or the rank-up screen is up.
    void openLobbyTab(int tab, int sub);

    engine::LabelTTF* m_pStarLabel = nullptr;
    engine::LabelTTF* m_pGemLabel = nullptr;
    engine::LabelTTF* m_pGoldLabel = nullptr;
    engine::LabelTTF* m_pFriendShipLabel = nullptr;
};
