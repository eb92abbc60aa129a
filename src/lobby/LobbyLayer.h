#pragma once
// The lobby hub, the running scene's child with tag 10002. Only what lower layers call so far; the
// lobby fills it.

#include "engine/Layer.h"

class UITopStatus;
class UIGotcha;
struct stInvenCharacterInfo;

namespace engine {
class Scene;
}

class LobbyLayer : public engine::Layer {
public:
    static constexpr int kTag = 10002;

    // A new scene holding the lobby; null until the lobby is built (the boot's start touch stops).
    static engine::Scene* scene();

    // The lobby's top status bar, or null while it has none.
    UITopStatus* getTopStatus() const;

    // Opens content tab `tab` (0..33) with its argument `sub`.
    void changeContentLayerWithMenuIndex(int tab, int sub);

    // ---- Reply entry points of the game messages (empty until the lobby is built) ----
    // Where the equipment draw show returns: 2 star reward box, 10 mailbox, -1 the shop.
    int m_nItemGotchaReturnTab = -1;
    void gameStartResponse(int mode);
    void setCurrentStamina(int stamina);
    void refreshStamina_Ext1Rank();
    void refreshStamina_Ext1Ready();
    // The current tab, -1 before the first switch.
    int getCurrTab() const;
    void partyReload();
    void updateHeroSize();
    void reloadStageShop();
    void resetRewardBox();
    // Hands a new hero to the draw show; the record stays its owner's.
    void SetNewHeroDataForUI(stInvenCharacterInfo* hero);
    UIGotcha* GetGotchaUI() const;
    void setVisitFriendUI();
    void removeNewImageOnFriendBtn();
    void createQuestUI();
    void showGiftCardResult(bool won, int value);
    void resetGiftCardCount();

    // Clears the server client's pointer to this lobby.
    ~LobbyLayer() override;
};
