#pragma once
// The equipment draw show (lobby tab 30): background, summon flash, the item's reward card with its
// glow, OK and, after a premium single draw, draw again. Made per show and added to the lobby; it
// removes itself when OK or draw again empties it. The item is looked up by its sequence id at each
// use.

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine
class LobbyLayer;

class UIGotchaItem : public engine::Layer {
public:
    static constexpr int kTopGrade = 5;
    static constexpr int kReturnStarBox = 2;
    static constexpr int kReturnMailBox = 10;

    static UIGotchaItem* create();
    static UIGotchaItem* createUI() { return create(); }
    const char* getTypeName() const override { return "UIGotchaItem"; }

    // Starts the show of the owned item `itemSequence`; null, with no child left, when it is not
    // owned or the background picture is missing. Needs no parent, so it can run before the show is
    // added to the lobby.
    UIGotchaItem* showUI(int itemSequence);
    void CallbackCreateCard();
    void click_Gotcha(engine::Ref* sender);
    void CallbackOKBtn(engine::Ref* sender);
    void callbackContinueBtn(engine::Ref* sender);

    engine::Sprite* getBackground() const { return m_pBackground; }
    // OK once the card is shown, else null.
    engine::MenuItem* getOkButton() const { return m_pOkButton; }

private:
    UIGotchaItem() = default;
    int grade() const;
    int tableId() const;
    bool buildStage(bool catchTaps);
    LobbyLayer* lobby() const;
    // Empties the show and forgets the presented item; the caller switches the lobby.
    void finish();

    engine::Sprite* m_pBackground = nullptr;
    engine::MenuItem* m_pOkButton = nullptr;
    int m_nSequenceID = 0;
};
