#pragma once
// What the game state and the battle rules ask of the running battle layer: the stage battle scene
// (game modes 0 and 1), the PvP scene (2) or the soul-dungeon scene (3). The battle scenes implement
// it; the game state keeps a non-owning pointer (GameDataMgr::getRefGamemainLayer) that the layer
// clears when it goes away. Callers keep the mode checks and the "has its widgets" checks; a scene
// overrides the operations it has, the others do nothing.

#include "engine/Types.h"

class InGameAutoModeLayer;
class NewHpGageBar;
class ViewBattleboard;
struct TB_SKILL;
namespace engine {
class Node;
class Ref;
}  // namespace engine

// The can't-act notice of a unit: its sequence id, the duration in seconds and the sub-state
// (1 stun, 2 panic, 3 silence).
struct NoSkillImageInfo {
    int nSequenceID = 0;
    float fDuration = 0.f;
    int nSubState = 0;
};

class IBattleLayer {
public:
    // The battlefield view of this battle layer, or null.
    virtual ViewBattleboard* getRefBattleBoard() = 0;

    // ---- What the call sites check first ----
    // The PvP scene's ten unit widgets exist.
    virtual bool hasCreatureInfoUI() const { return false; }
    // The stage battle scene's team HP gauge exists.
    virtual bool hasHpGageBar() const { return false; }
    // That gauge, or null (the heal trails fly to it).
    virtual NewHpGageBar* getHpGageBar() { return nullptr; }

    // ---- Units (damage, skills, AI) ----
    // A unit's HP changed by `change` from `before`; `skill` may be null.
    virtual void updateHpUI(int seq, int before, int maxHp, int change, int team, const TB_SKILL* skill,
                            bool critical) {
        (void)seq, (void)before, (void)maxHp, (void)change, (void)team, (void)skill, (void)critical;
    }
    virtual void setCardHP(int seq, float percent) { (void)seq, (void)percent; }
    virtual void setNoSkillImage(const NoSkillImageInfo& info) { (void)info; }
    virtual void updateDieCreature(int seq) { (void)seq; }
    virtual void updateReviveCreature(int seq) { (void)seq; }
    // Soul dungeon: a unit fell. By its battle id (Creature::getBattleID), not its sequence id:
    // sequence ids repeat between waves and both statues have 0.
    virtual void startDieCreature(int battleId) { (void)battleId; }
    virtual void startReviveCreature(int seq) { (void)seq; }
    virtual void updateSkillProgress(int seq, int skillId) { (void)seq, (void)skillId; }
    virtual void updateSkillName(int seq, int skillId) { (void)seq, (void)skillId; }
    // Soul dungeon: a team's statue bar.
    virtual void setStatueHpBar(int team, int hp, int maxHp) { (void)team, (void)hp, (void)maxHp; }
    virtual void clickSkillCard(int seq) { (void)seq; }
    virtual void viewReward() {}

    // ---- Positions (skills) ----
    // A point of the battlefield's contents layer in world space; unchanged without a battlefield.
    virtual engine::Point convertBattleLayer(const engine::Point& p) { return p; }
    // World position of a board cell (x column, y row of the board model); unchanged without a
    // board.
    virtual engine::Point convertGemboard_PuzzlePos(const engine::Point& cell) { return cell; }

    // ---- Gem-change effects (skills) ----
    // The layer the effects fly on, or null.
    virtual engine::Node* getBattleLayerNode() { return nullptr; }
    // Applies the queued gem changes on the board with their effect.
    virtual void changeGem() {}
    // The stage battle's 2x overlay while it is shown (the skill cards mirror their cool-downs on
    // it), or null.
    virtual InGameAutoModeLayer* getInGameAutoModeLayer() { return nullptr; }

    // ---- Turns and score (turn timer, combo layer, board) ----
    virtual int getComboScore(int grade) {
        (void)grade;
        return 0;
    }
    // The stage battle scene's eGAMESTATE (3 play); 0 for layers without one.
    virtual int getGameState() const { return 0; }
    virtual void turnStart(float seconds) { (void)seconds; }
    virtual void turnEnd() {}
    virtual void turnTimeOver(bool force) { (void)force; }
    virtual void addScore(int grade) { (void)grade; }
    virtual bool isLimitTurn() { return false; }
    virtual void discountLimitTurn() {}
    virtual void resetLimitTurnCount() {}

    // ---- Waves (battlefield view) ----
    virtual void addNextStageUI(float delay) { (void)delay; }
    virtual void createInfiniteStageClearMessage() {}
    virtual void removeHelperSkillUI() {}
    virtual void resetStageInfo_NonPuzzleMode() {}
    virtual void gameErrorPopup() {}

    // ---- Leaving the battle (result popups, pause popup, options) ----
    virtual void showDefeatUI() {}
    virtual void CallbackGotoContinue(engine::Ref* sender) { (void)sender; }
    virtual void CallbackGotoResultBtn(engine::Ref* sender) { (void)sender; }
    virtual void gotoPvpReady() {}
    virtual void enterMainLobby(engine::Ref* sender) { (void)sender; }
    virtual void enterMainLobby_Result() {}
    virtual void gotoExt3Game() {}
    virtual void gotoTeamManager() {}
    virtual void option(engine::Ref* sender) { (void)sender; }
    virtual void exitGameOption() {}

protected:
    virtual ~IBattleLayer() = default;
};
