#pragma once
// The PvP ready screen, lobby tab 19: the player's season record in the mode (streak, win rate,
// losses, wins, rank and percentile, points, a grade badge 1..9, the season's time left), the
// current party, the PvP keys with their refill clock, a two-tab reward table and the one claim of
// the season's ranking reward ("ext2reward"). Enter spends a key (or 5 premium currency) on
// "ext2gamestart" and opens the versus screen (tab 20) once that start's reply record says code 1
// and an opponent is stored; the party button opens the hero tab (3), close the ranking (18).

#include <cstdint>
#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "modes/EventKeyDisplay.h"
#include "net/ReplyWait.h"

class BlockLayer;
namespace engine {
class MenuItemToggle;
class Sprite;
}  // namespace engine

class UIExt2Ready : public engine::Layer {
public:
    // Tags of the record's elements on the background.
    static constexpr int kStreakTag = 11;
    static constexpr int kLossesTag = 12;
    static constexpr int kWinsTag = 13;
    static constexpr int kRankTag = 14;
    static constexpr int kPointsTag = 15;
    static constexpr int kTimeLeftTag = 16;
    static constexpr int kGradeTag = 17;
    static constexpr int kWinRateTag = 18;
    static constexpr int kRewardPictureTag = 10001;
    static constexpr int kClaimedText = 5171;
    static constexpr int kAskFriendshipText = 5177;
    static constexpr int kAskPayText = 5178;
    static constexpr int kNoKeyText = 5179;
    static constexpr int kStartPrice = 5;
    static constexpr int kFriendshipAsk = 300;

    // Returned autoreleased; null on failure.
    static UIExt2Ready* create();
    const char* getTypeName() const override { return "UIExt2Ready"; }

    // Builds the whole screen and starts the start poll; empty without its background.
    void ShowUI();
    // Draws the record again from the game state.
    void showMyRankData();
    void initStaminaKeyUI(const engine::Point& origin);
    void showStaminaKeyUI(int keys, int refillSeconds);

    // The grade badge 1..9 of a rank (0 or less: unranked) and the points.
    static int getExt2Grade(int rank, int points);
    // Badge 9 for a grade outside 1..9.
    void ShowGradeSprite(int grade);
    // The win-rate line's text.
    static std::string winRateText(int wins, int losses);
    void replaceExt2LoadUI();

    void ClickCloseBtn(engine::Ref* sender);
    void ClickTeamBtn(engine::Ref* sender);
    void ClickNextBtn(engine::Ref* sender);
    void ClickZorelNextBtn(engine::Ref* sender);
    void ClickStartNoFriendship(engine::Ref* sender);
    void ClickShowRewardBtn(engine::Ref* sender);
    void ClickHideRewardBtn(engine::Ref* sender);
    void clickRankRewardTab(engine::Ref* sender);
    void clickRankGradeTab(engine::Ref* sender);
    void ClickGetRewardBtn(engine::Ref* sender);
    // A party card's tap: the sender's user data is the card.
    void callbackHeroCard(engine::Ref* sender);
    // Each frame while a claim is out: a dropped claim lowers the claimed flag again.
    void watchClaim(float dt);

    void update(float dt) override;

    engine::Sprite* getBackground() const { return m_pBackground; }
    const EventKeyDisplay& getKeyDisplay() const { return m_keys; }
    bool isWaiting() const { return m_bWaiting; }
    BlockLayer* getRewardLayer() const { return m_pRewardLayer; }
    engine::Sprite* getRewardSprite() const { return m_pRewardSprite; }
    engine::MenuItemToggle* getRankTab() const { return m_pRankTab; }
    engine::MenuItemToggle* getGradeTab() const { return m_pGradeTab; }

private:
    UIExt2Ready() = default;
    void startGame(bool pay);
    void ask(int text, engine::SEL_MenuHandler ok);
    void showRewardPicture(bool rankTab);

    engine::Sprite* m_pBackground = nullptr;
    EventKeyDisplay m_keys;
    bool m_bWaiting = false;
    uint64_t m_nStartSerial = 0;  // the reply record of the last start sent
    BlockLayer* m_pRewardLayer = nullptr;
    engine::Sprite* m_pRewardSprite = nullptr;
    engine::MenuItemToggle* m_pRankTab = nullptr;
    engine::MenuItemToggle* m_pGradeTab = nullptr;
    net::ReplyWait m_claimWait;
};
