#pragma once
// The result screen of a won battle (stage, Ext1, soul dungeon), added by the victory popup at z 200
// on the battle layer: stars, play time, gold, score and the party's EXP bars by game mode, then the
// pick of one of three face-down reward cards with one re-pick (premium currency or a rewarded
// video), then the buttons that leave the battle. The re-pick waits on the "selectreward" reply
// record; a video re-pick is sent by UnityAdsComplete only while GameDataMgr's pending-video flag
// (set by the video button, cleared when the pick closes or the screen goes) is up.
//
// Split by concern:
//   UI_Result.cpp        the screen, stars, bars, values, leave buttons
//   UI_ResultReward.cpp  the reward card pick and its re-pick

#include <cstdint>

#include "ui/widgets/BlockLayer.h"

class SpriteBigHeroCard;
namespace engine {
class LabelAtlas;
class Menu;
class ProgressTimer;
class Sprite;
}  // namespace engine

class UI_Result : public BlockLayer {
public:
    static constexpr int kHolderTag = 100;
    static constexpr int kTagCard = 1;
    static constexpr int kTagBack = 2;
    static constexpr int kTagGlow = 3;
    static constexpr int kTagPercent = 1000;
    static constexpr int kMaxLevel = 30;
    static constexpr int kRepickPrice = 10;
    static constexpr float kRepickPoll = 0.3f;
    static constexpr int kPlayTimeText = 5407;
    static constexpr const char* kSelectRewardTag = "selectreward";
    static const engine::Point g_ptUI_Result_Star[3];

    // Returned autoreleased; null when the frame cannot be made.
    static UI_Result* createUI();
    bool initUI();
    ~UI_Result() override;
    void onExit() override;
    const char* getTypeName() const override { return "UI_Result"; }

    // A one-item menu at `at` on `parent`: the item's two pictures with caption `text` (font of
    // text 1000, size 34, left-aligned in 400 x 44, white) at (offset + width / 2, 2 + height / 2).
    // Null when the picture is missing. Shared with the defeat popup.
    static engine::Menu* addCaptionButton(engine::Node* parent, const char* normal, const char* pressed,
                                          const engine::Point& at, int text, float offset,
                                          engine::Ref* target, engine::SEL_MenuHandler handler);
    // The stage's time bonus for a play time (whole seconds), 0 without the row or after a defeat.
    static int stageTimeBonus(int stageId, int seconds, bool defeated);
    // Stars 0..3 for a total score.
    static int stageStars(int stageId, int total);
    // Percent of a level's EXP span reached with `exp` at `level` (0 when the span is empty).
    static float expPercent(int level, int exp);

    void click_BackImage() override;
    void waitingCard(float dt);
    void levelupProgress(engine::Node* bar, void* levels);
    void checkFinishLevelProgress();

    // ---- Leave buttons ----
    void callback_Retry(engine::Ref* sender);
    void callback_GotoLobby(engine::Ref* sender);
    void callback_NextDungeon(engine::Ref* sender);
    void callback_gotoExt1Game(engine::Ref* sender);
    void callback_gotoExt3Game(engine::Ref* sender);
    void callback_GotoLoby_Grave(engine::Ref* sender);
    void initLeaveButtons();

    // ---- Reward pick ----
    void startRewardCard(engine::Node* frame);
    void callbackinitRewardCard(engine::Node* node);
    void callbackStartCardAni(engine::Node* node);
    void moveRewardCardinitPos(engine::Node* holder);
    void callbackCardChange(engine::Node* holder, void* faceUp);
    void callbackCardRotate(engine::Node* holder);
    void callback_ReaddyClickRewardCard(engine::Node* node);
    void callback_TurnOverCard(engine::Node* holder);
    void callback_EndCardSelect(engine::Node* holder);
    void callback_disappear(engine::Node* node);
    void callback_StampSound(engine::Node* node);
    void clickCard(engine::Ref* item);
    void init_RewardCardBtn(engine::Node* table);
    void callback_ClickReSelect(engine::Ref* sender);
    void callback_ClickUnityAds(engine::Ref* sender);
    void waitingReselctTime(float dt);
    void initPos_ReSelectCard();
    void callback_ClickRewardOk(engine::Ref* sender);
    void close_Reward();

    // ---- Read by tests ----
    engine::Sprite* getFrame() const { return m_pFrame; }
    engine::Sprite* getTouchPrompt() const { return m_pTouchPrompt; }
    engine::Sprite* getGiftCaption() const { return m_pGiftCaption; }
    engine::Sprite* getCardTable() const { return m_pCardTable; }
    engine::Node* getHolder(int k) const { return k >= 0 && k < 3 ? m_pRewardCard[k] : nullptr; }
    engine::Sprite* getStar(int i) const { return i >= 0 && i < 3 ? m_pStar[i] : nullptr; }
    bool isCardsClickable() const { return m_bCardsClickable; }
    int getPickedCard() const { return m_nPickedCard; }
    bool areCardButtonsMade() const { return m_bCardButtonsMade; }
    engine::Menu* getRepickButton() const { return m_pRepickBtn; }
    engine::Menu* getOkButton() const { return m_pOkBtn; }
    engine::Menu* getVideoButton() const { return m_pVideoBtn; }
    bool isBarFinished(int i) const { return i >= 0 && i < 5 && m_bBarFinished[i]; }

private:
    UI_Result() = default;
    void addMessageNodes();
    void addRibbon();
    void addParty(bool withBars);
    void addExpBar(int slot);
    void addStageValues();
    void addExt1Values();
    void addFloorsCleared();
    void addExt3Party();
    void addStars(int count, bool fall);
    void fallStar(int index, int count);
    void finishBar(int slot);
    engine::ProgressTimer* makeBar(int slot);
    void addMaxMark(engine::Node* bar);
    bool videoPossible() const;
    engine::Menu* makeRewardButton(const char* normal, const char* pressed, int text, bool small,
                                   engine::SEL_MenuHandler handler);
    void dealHolder(engine::Node* holder, bool again);
    engine::Node* holderChild(engine::Node* holder, int tag) const;
    void setHolderReward(engine::Node* holder, int type, int value);
    void startRepickWait();

    engine::Sprite* m_pFrame = nullptr;
    SpriteBigHeroCard* m_pPartyCard[5] = {};
    bool m_bBarFinished[5] = {};
    engine::Sprite* m_pStar[3] = {};
    engine::Point m_ptStarPlace[3];
    engine::Node* m_pRewardCard[3] = {};
    engine::Sprite* m_pCardTable = nullptr;
    bool m_bCardsClickable = false;
    int m_nPickedCard = -1;
    bool m_bCardButtonsMade = false;
    engine::Menu* m_pRepickBtn = nullptr;
    engine::Menu* m_pOkBtn = nullptr;
    engine::Menu* m_pVideoBtn = nullptr;
    engine::Sprite* m_pTouchPrompt = nullptr;
    engine::Sprite* m_pGiftCaption = nullptr;
    // The prompt of the stage mode's automatic start after the last bar already ran.
    bool m_bLeaveButtonsMade = false;
    // The "selectreward" request the re-pick waits on: the record's serial before it went.
    uint64_t m_nRepickSerial = 0;
    int m_nPrevLevel[5] = {};
    int m_nLevel[5] = {};
    int m_nExp[5] = {};
    int m_nFirstReward[2] = {};  // type, value of the first pick
};
