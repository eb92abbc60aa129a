#pragma once
// The upper half of every battle screen: the background (a diagonally scrolling strip of stage
// pictures in story battles and the tower, a fixed picture in PvP and the soul dungeon) and the
// field the creatures stand on. Builds each wave's enemies from the tables, brings the friend's
// helper in on the stage's third step and walks it out again, runs the scene move between waves,
// spawns the soul dungeon's timed waves and shows gold drops. Each battle scene adds one at z 1 and
// builds it with sceneinit; the creatures belong to the game state, the sprites to the contents
// layer. A helper walking out when the battle ends is freed with the view.

#include <vector>

#include "engine/Layer.h"

class Creature;
struct TB_SOULSTAGE;
struct TB_STAGESTEP;
namespace engine {
class ParallaxNode;
class Sprite;
}  // namespace engine

class ViewBattleboard : public engine::Layer {
public:
    static constexpr int kContentsTag = 51;
    static constexpr int kAppearanceTag = 135;
    static constexpr int kStateWave = 0;
    static constexpr int kStateMove = 1;
    static constexpr int kStateEnd = 2;

    static ViewBattleboard* create();
    ~ViewBattleboard() override;
    const char* getTypeName() const override { return "ViewBattleboard"; }
    void onExit() override;
    void update(float dt) override;

    void sceneinit();
    void initSettingBackGroundParallaxNode(engine::Node* backLayer, bool reload);
    void addPallaxNodeChildSprite(engine::ParallaxNode* node, engine::Sprite* sprite, int i);
    void initBattlePlay();
    void initBattlePlayOfInfinite();
    void initGameSceneMove();
    void initGameSceneMoveOfInfinite();
    void initGameEnd() { m_nState = kStateEnd; }
    // Both return the number of enemies built; the missing row builds none.
    int createEnemyCreature(engine::Node* layer, const TB_STAGESTEP* row);
    int createGraveEnemyCreature(engine::Node* layer, const TB_SOULSTAGE* row, int n);
    void addAppearanceUI(const char* name, int kind, int type, float delay);
    void createHelpHeroData();
    void checkHelper(const TB_STAGESTEP* row, int stepId);
    void AddHelper(engine::Node* node, Creature* creature);
    void removeHepler();
    void callback_removeHelper(Creature* creature);
    engine::Layer* getBattleLayer() const { return m_pContentsLayer; }
    engine::Point getBattleContentsLayerPos(const engine::Point& point) const;
    void viewReward();

    int getState() const { return m_nState; }
    int getHelperStep() const { return m_nHelperStep; }
    engine::Layer* getBackLayer() const { return m_pBackLayer; }
    int getLastBackgroundRow() const { return m_nLastBackgroundRow; }
    bool isClearMessagePending() const { return m_bClearMessage; }
    int getWaveCount() const { return m_nWaveCount; }
    bool isNewWave() const { return m_bNewWave; }
    void clearNewWave() { m_bNewWave = false; }
    Creature* getHelperCreature() const { return m_pHelperCreature; }
    size_t getLeavingHelperCount() const { return m_vecLeavingHelper.size(); }

private:
    ViewBattleboard() = default;
    // Passive skills (cool time 0) of every registered creature start at once.
    void startPassiveSkills();
    // A tile of a table picture; null when the name is unsafe or the picture missing.
    engine::Sprite* backgroundTile(const char* file);
    void freeLeavingHelpers();

    int m_nState = 0;
    int m_nHelperStep = 0;
    engine::Layer* m_pContentsLayer = nullptr;  // child z 2
    engine::Layer* m_pBackLayer = nullptr;      // child z 1
    int m_nLastBackgroundRow = 0;
    bool m_bClearMessage = false;
    float m_fWaveTimer = 0.f;
    float m_fWaveInterval = 0.f;
    int m_nWaveCount = 0;
    bool m_bNewWave = false;
    Creature* m_pHelperCreature = nullptr;      // not owned: the helper queue or the game state holds it
    std::vector<Creature*> m_vecLeavingHelper;  // owned: off the battle list, walking out
};
