#pragma once
// A ranking at a glance: the three leading entries side by side and, after a separator, the
// player's own. Each deck shows the entry's leader card (or the friend's messenger photo over it),
// the rank in image digits, the name and the score; tapping a card starts a friend visit. Used by
// the lobby's main tab, the helper choice and the Ext1 item shop.
//
// A row keeps no ranking record across frames: each deck remembers the entry's account id and the
// list it came from, and a tap looks the entry up again.

#include <string>

#include "core/GameDataMgr.h"
#include "engine/Layer.h"
#include "engine/Types.h"

class ProfilePhotoLoader;
struct stFriendRank;

class UIRankViewRow : public engine::Layer {
public:
    static constexpr int kDecks = 4;
    static constexpr int kPlaceholderNameText = 5369;
    static constexpr const char* kDefaultPhoto = "Images/lobby_ui/friend/friend_icon_default.png";

    static UIRankViewRow* create();
    bool init() override;
    const char* getTypeName() const override { return "UIRankViewRow"; }

    // Stored for the next setData; nothing is redrawn.
    void setFramePath(const std::string& path) { m_strFramePath = path; }
    void setRankImgPath(const std::string& path) { m_strRankImgPath = path; }
    void setColorFont(const engine::Color3B& colour) { m_colorName = colour; }
    void setColorScore(const engine::Color3B& colour) { m_colorScore = colour; }
    // True shows each entry's high score instead of its score.
    void setMode(bool highScore) { m_bMode = highScore; }
    // The list the entries come from (the friend ranking by default).
    void setRankList(GameDataMgr::eRankList list) { m_eList = list; }

    // Rebuilds the whole row from four entries, any of them null (a placeholder deck).
    void setData(const stFriendRank* first, const stFriendRank* second, const stFriendRank* third,
                 const stFriendRank* own);
    engine::Node* setRankDeck(const stFriendRank* entry, int deck);
    // A card's tap: stores the entry as the visited friend and sends "friendvisit".
    void callbackVisitFriend(engine::Ref* sender);

    // The class-wide photo loader of every row.
    static ProfilePhotoLoader& photoLoader();
    static void getProfileImageAtUrl(engine::Node* holder, const std::string& url);
    static void setDefaultImage(engine::Node* holder);
    static void initHttpRequest();

    // The account id behind deck 0..3 (0 for a placeholder).
    unsigned getDeckAccountID(int deck) const {
        return deck >= 0 && deck < kDecks ? m_nDeckAccount[deck] : 0;
    }

private:
    UIRankViewRow() = default;
    engine::Color3B nameColour() const;
    engine::Color3B scoreColour() const;

    std::string m_strFramePath = "Images/lobby_ui/lobby/main_list_photo.png";
    engine::Color3B m_colorName{0, 0, 1};
    engine::Color3B m_colorScore{0, 0, 1};
    std::string m_strRankImgPath = "fonts/friend_num_rank.png";
    bool m_bMode = false;
    GameDataMgr::eRankList m_eList = GameDataMgr::eRankList::Friend;
    unsigned m_nDeckAccount[kDecks] = {};
    bool m_bDeckFilled[kDecks] = {};
};
