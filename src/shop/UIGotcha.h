#pragma once
// The hero draw show: background, summon flash, the creature, then the hero card with its glow, the
// letter stamp for a hero of the top kind, and OK (and draw again after a paid draw). The lobby keeps
// one for its life, attached to itself; a show builds its children anew and OK leaves the layer
// attached and empty.
//
// The show owns no hero record: it keeps the sequence id and looks the hero up at each use, so a
// record replaced by a later reply is never read through a stale pointer. One show at a time: a show
// asked for while one runs replaces it with the newest hero (the earlier ones are in the inventory).

#include "engine/Layer.h"
#include "engine/Types.h"
#include "shop/DrawShowKit.h"

namespace engine {
class Sprite;
}
struct stInvenCharacterInfo;
class LobbyLayer;

class UIGotcha : public engine::Layer {
public:
    static constexpr int kZOrder = 2147483644;
    static constexpr int kKindGold = 1;
    static constexpr int kKindFriendPoints = 2;
    static constexpr int kKindPremium = 3;
    static constexpr int kKindRebirth = 100;
    // Draw again's prices when the draw's table row is missing; with the row its price holds.
    static constexpr int kPremiumAgainPrice = drawshow::kPremiumAgain.fallbackPrice;
    static constexpr int kFriendAgainPrice = drawshow::kFriendAgain.fallbackPrice;
    static constexpr int kFriendDrawId = 4;

    static UIGotcha* create();
    bool init() override;
    const char* getTypeName() const override { return "UIGotcha"; }
    void onExit() override;

    // Attaches the show to `layer` (the lobby) at the top z-order.
    void sceneinit(engine::Node* layer);
    void CloseGotchaUI();

    // Draw kind, set before ShowGotcha: 1 gold, 2 friendship points, 3 premium currency (the draw's
    // currency), 4 reward hero, 6 star-reward hero of code 6, 100 rebirth or evolution.
    int m_nGotchaType = 0;
    void setGotchaType(int type) { m_nGotchaType = type; }

    // Remembers the hero to show (its sequence id only).
    void AddNewHeroInfo(stInvenCharacterInfo* hero);
    // Shows the last hero handed in (moving to `layer` first when given); nothing without one.
    void ShowGotcha(engine::Node* layer, int look);
    void OpenGotchaUI(int look, int sequenceId);

    // Steps of the show and its buttons.
    void CallbackCreateHero();
    void CallbackCreateCard();
    void CallbackCreateBTN();
    void effectKelvorHero();
    void click_Gotcha(engine::Ref* sender);
    void CallbackOKBtn(engine::Ref* sender);
    void callbackContinueBtn(engine::Ref* sender);

    int getLook() const { return m_nLook; }
    int getSequenceID() const { return m_nSequenceID; }
    int getPendingSequenceID() const { return m_nPendingSequence; }
    engine::Sprite* getBackground() const { return m_pBackground; }

private:
    UIGotcha() = default;
    stInvenCharacterInfo* hero() const;
    int cardKind() const;
    // The block layer, the background and the focus light of a show.
    bool buildStage(bool catchTaps);
    void popup(int text);
    // The draw that draw again sends (the repeat hero draw or the friendship-point draw, 0 for
    // kinds without draw again) and its price, which the button shows and the check reads.
    int againDrawId() const;
    int againPrice() const;

    engine::Node* m_pParentLayer = nullptr;  // the layer attached to (the lobby), not retained
    int m_nLook = 0;                         // 0 silver, 1 gold
    int m_nSequenceID = 0;
    engine::Sprite* m_pBackground = nullptr;  // a child while a show runs
    int m_nPendingSequence = 0;               // the hero handed in, 0 none
};
