#pragma once
// The friend visit popup: another player's party on the lobby's map window, the five party cards,
// the player's name and, for a messenger friend, the button of a friendly fight. The lobby makes
// one per "friendvisit" reply (tag 401, z 20) and the next visit replaces it.
//
// The popup owns a copy of the visited profile, so later replies that replace the game state's lists
// leave it as it was; closing it (OK or the back key) stops its endless actions and frees the copy.

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}

struct stFriendBasicInfo;
struct stInvenCharacterInfo;

class UI_VisitFriend : public engine::Layer {
public:
    static UI_VisitFriend* create();
    const char* getTypeName() const override { return "UI_VisitFriend"; }
    ~UI_VisitFriend() override;

    // Builds the popup centred at `point` from a copy of `record` and returns the layer to add;
    // null, building nothing, for a null record.
    engine::Node* setUIContents(const engine::Point& point, const stFriendBasicInfo* record);
    void titleContents(engine::Sprite* background);
    void contentSprite(engine::Sprite* background);
    void setPartySpriteAnim(engine::Sprite* background);
    void bottomContents(engine::Sprite* background);

    void callbackBtnOK(engine::Ref* sender);
    // Closes the popup (the lobby's back key too).
    void destroyPopUp();
    // A party card: the hero popup (type 6) for the card's hero on the lobby.
    void callbackHeroCard(engine::Ref* sender);
    // Starts the friendly fight: the visited party as the PvP opponent, over a pass-through scene.
    void callbackBtnFriendFight(engine::Ref* sender);
    // A new owned-hero record of hero entry i (the caller owns it); null for an empty entry.
    stInvenCharacterInfo* makeInventoryData(int i) const;

    const stFriendBasicInfo* getFriend() const { return m_pFriend; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Node* getCardLayer() const { return m_pCardLayer; }

private:
    UI_VisitFriend() = default;
    void freeContents();

    engine::Sprite* m_pBackground = nullptr;  // a child
    engine::Node* m_pCardLayer = nullptr;     // a child of the background
    stFriendBasicInfo* m_pFriend = nullptr;   // owned
};
