#pragma once
// The soul dungeon's ready screen (lobby tab 22): the soul party of 15 as hero cards, the tickets,
// today's soul type, the time to the daily reset and the chosen level. Two taps move, swap or
// remove a member and save the party at once ("soulparty"); a touch-swallowing layer covers the
// screen until that save's own reply record ends (reply or dropped transfer). The add button opens
// the add-hero screen (tab 23); enter checks the day's limit, the inventories and the tickets and
// sends the Ext3 start. The lobby keeps a pointer so that the save's reply can reach the screen.

#include <cstdint>

#include "engine/Layer.h"
#include "net/ReplyWait.h"

class SpriteHeroCard;
namespace engine {
class LabelAtlas;
class LabelTTF;
class Sprite;
}  // namespace engine

class UI_Ext3Ready : public engine::Layer {
public:
    static constexpr int kSlots = 15;
    static constexpr int kTagCardBase = 100;
    static constexpr int kTagPicked = 201;
    static constexpr int kTagTarget = 202;
    static constexpr int kTagBlock = 5;
    static constexpr int kDailyLimit = 30;
    static constexpr int kDailyWarning = 28;
    // Today's soul type picks its picture; 0 and unknown types show none.
    static const char* strSoulType(int soulType);

    static UI_Ext3Ready* create();
    const char* getTypeName() const override { return "UI_Ext3Ready"; }
    // Its questions sit on the lobby: they go with the screen.
    void onExit() override;

    // False when the background cannot be made or the stored level is not 0, 1 or 2.
    bool ShowUI();
    // A save succeeded: the cards follow the party the reply stored, then popup 5304.
    void receiveSoulMemberPacket();
    SpriteHeroCard* getHeroCardBySeqID(int seq) const;

    void ClickCloseBtn(engine::Ref* sender);
    void clickAddHeroBtn(engine::Ref* sender);
    void clickGotoExt3(engine::Ref* sender);
    void clickMemberCard(engine::Ref* sender);
    void CheckTicket(engine::Ref* sender);
    void EnterGrave();
    void EnterGraveZerul(engine::Ref* sender);
    void updateTimer(float dt);
    void updateReceivePacket(float dt);

    // The reset timer's text for `seconds` left.
    static std::string timerText(int seconds);

    SpriteHeroCard* getCard(int slot) const { return slot >= 0 && slot < kSlots ? m_pCard[slot] : nullptr; }
    bool isMoveMode() const { return m_bMoveMode; }
    int getFirstTag() const { return m_nFirstTag; }
    engine::LabelTTF* getTimerLabel() const { return m_pTimerLabel; }
    engine::LabelAtlas* getTicketLabel() const { return m_pTicketLabel; }

private:
    UI_Ext3Ready() = default;
    void buildCards();
    void putCard(int slot, int sequenceId);
    void showMoveImage(bool on);
    // The card's hero, looked up again by sequence id (0 for none).
    static int heroOf(const SpriteHeroCard* card);
    void sendSoulMemberPacket();

    engine::Sprite* m_pBackground = nullptr;
    engine::LabelTTF* m_pTimerLabel = nullptr;
    bool m_bMoveMode = false;
    int m_nFirstTag = 0;
    SpriteHeroCard* m_pCard[kSlots] = {};
    engine::LabelAtlas* m_pTicketLabel = nullptr;
    net::ReplyWait m_saveWait;  // the save whose end lifts the block layer
};
