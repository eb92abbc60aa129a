#pragma once
// The rank-up screen (lobby tab 13, over the whole lobby): a banner, the player's ranking row and
// the overtaken friend's row, which swap places after 1.5 s; the rank digits then turn to the new
// ranks and the OK button shows, which lets the lobby go on to the tab the last battle names. Shown
// once per rank-up: it needs the game state's rank-up state and clears it when it closes.

#include "core/SocialRecords.h"
#include "engine/Layer.h"
#include "engine/Types.h"

class UI_RankUp : public engine::Layer {
public:
    enum Tag {
        kTagMenu = 1,
        kTagListPicture = 10,
        kTagMyRow = 11,
        kTagFriendRow = 12,
        kTagBackdrop = 20,
        kTagOk = 21,
        kTagOkOver = 22,
        kTagRankDigits = 31,
    };
    static constexpr int kAppearEffect = 92;
    static constexpr float kWait = 1.5f;
    static constexpr float kMove = 0.5f;

    // The screen at `point` for `record`, which it takes over (and frees); null when the rank-up
    // state is 0 or the screen cannot be made. Returned autoreleased.
    static UI_RankUp* createUI_Rankup(const engine::Point& point, stRankUp* record);
    ~UI_RankUp() override;
    const char* getTypeName() const override { return "UI_RankUp"; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    bool initRankUpLayer(const engine::Point& point, const stRankUp& record);
    // The two rows on the backdrop; 1 when neither could be made (the OK shows at once), else 0.
    int createRankImage(engine::Node* backdrop, const stRankUp& record);
    // A row has arrived: the OK shows and the row's digits turn to its new rank.
    void actMovefinish(engine::Node* row);
    void returnToLobby(engine::Ref* sender);

private:
    UI_RankUp() = default;
    engine::Node* makeRow(engine::Node* backdrop, int tag, int z, const engine::Point& at, int rank,
                          int level, int enchant, const char* name, int score, int leader, bool up);
};
