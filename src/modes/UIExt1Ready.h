#pragma once
// The endless tower's ready screen, lobby tab 16: the player's season record in the tower (best
// floor, plays, rank and percentile, points, a grade badge 1..9, the season's time left), the
// current party, the tower keys with their refill clock, the season's reward table and the one
// claim of the season's ranking reward ("ext1reward"). Start leads to the item shop (tab 17), the
// party button to the hero tab (3), close back to the ranking (15). Everything shown comes from
// GameDataMgr; showMyRankData redraws the record when an overall-ranking reply arrives.

#include "engine/Layer.h"
#include "engine/Types.h"
#include "modes/EventKeyDisplay.h"
#include "net/ReplyWait.h"

namespace engine {
class Sprite;
}  // namespace engine

class UIExt1Ready : public engine::Layer {
public:
    // Tags of the record's elements on the background.
    static constexpr int kFloorTag = 12;
    static constexpr int kPlaysTag = 13;
    static constexpr int kRankTag = 14;
    static constexpr int kPointsTag = 15;
    static constexpr int kTimeLeftTag = 16;
    static constexpr int kGradeTag = 17;
    static constexpr int kRewardTableTag = 10001;
    static constexpr int kClaimedText = 5171;

    // Returned autoreleased; null on failure.
    static UIExt1Ready* create();
    const char* getTypeName() const override { return "UIExt1Ready"; }

    // Builds the whole screen; it stays empty when its background cannot be made.
    void ShowUI();
    // Draws the record again from the game state.
    void showMyRankData();
    void initStaminaKeyUI(const engine::Point& origin);
    void showStaminaKeyUI(int keys, int refillSeconds);

    // The grade badge 1..9 of a rank (0 or less: unranked) and rank percentile.
    static int getExt1Grade(int rank, int percentile);
    // Badge 9 for a grade outside 1..9.
    void ShowGradeSprite(int grade);

    void ClickCloseBtn(engine::Ref* sender);
    void ClickNextBtn(engine::Ref* sender);
    void ClickTeamBtn(engine::Ref* sender);
    void ClickShowRewardBtn(engine::Ref* sender);
    void ClickHideRewardBtn(engine::Ref* sender);
    void ClickGetRewardBtn(engine::Ref* sender);
    // A party card's tap: the sender's user data is the card.
    void callbackHeroCard(engine::Ref* sender);
    // Each frame while a claim is out: a dropped claim lowers the claimed flag again.
    void watchClaim(float dt);

    void update(float dt) override;

    engine::Sprite* getBackground() const { return m_pBackground; }
    const EventKeyDisplay& getKeyDisplay() const { return m_keys; }

private:
    UIExt1Ready() = default;

    engine::Sprite* m_pBackground = nullptr;
    EventKeyDisplay m_keys;
    net::ReplyWait m_claimWait;
};
