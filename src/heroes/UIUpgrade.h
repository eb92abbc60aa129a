#pragma once
// The hub's level-up screen: one target and up to five materials from the hero grid, the level
// and stats after feeding with the target's experience bar, the gold, and "growthnormal". The
// target also shows on its own card above the grid. Chosen heroes are kept by sequence id.

#include <vector>

#include "engine/Layer.h"

struct stInvenCharacterInfo;
struct TB_CREATURE;
class SpriteHeroCard;
namespace engine {
class LabelAtlas;
class LabelTTF;
class Menu;
class ProgressTimer;
}  // namespace engine

class UIUpgrade : public engine::Layer {
public:
    static constexpr int kMaxMaterials = 5;

    static UIUpgrade* createUpgrade();
    ~UIUpgrade() override;
    const char* getTypeName() const override { return "UIUpgrade"; }

    // Experience one material gives; the fixed value is the row's integer after the sale price.
    static int expFormula(const stInvenCharacterInfo* hero, const TB_CREATURE* row);
    static int upgradeGoldFormula(const stInvenCharacterInfo* hero);
    // The level after feeding `added`: stops at the last TB_EXP level, never below the target's.
    static int lvFormula(const stInvenCharacterInfo* target, int added, int gradeIndex);

    void initUIData(bool withGrid);
    void caculateExpAndGold();
    void clickUpgradeInventory(engine::Ref* sender);
    void clickUpgradeHeroSelect(engine::Ref* sender);
    void clickUpgrade(engine::Ref* sender);
    void sendUpgrade(engine::Ref* sender);
    void clickCancel(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    void clickSortMenuBtn(engine::Ref* sender);
    void clickSortBtn(engine::Ref* sender);

    int getTarget() const { return m_nTarget; }
    const std::vector<int>& getMaterials() const { return m_vecMaterial; }
    bool isTargetSelect() const { return m_bTargetSelect; }
    int getAfterLevel() const { return m_nAfterLevel; }
    int getTotalExp() const { return m_nTotalExp; }
    int getTotalGold() const { return m_nTotalGold; }
    int getSort() const { return m_nSort; }
    engine::LabelTTF* getGaugeLabel() const { return m_pGaugeLabel; }
    float getGaugePercent() const { return m_fGauge; }
    engine::ProgressTimer* getGauge() const { return m_pGauge; }
    SpriteHeroCard* getTargetCard() const { return m_pTargetCard; }
    // Stat k (0 attack speed, 1 HP, 2 defence, 3 attack) and its gain after feeding.
    engine::LabelTTF* getStatLabel(int k) const { return k >= 0 && k < 4 ? m_pStat[k] : nullptr; }
    engine::LabelTTF* getGainLabel(int k) const { return k >= 0 && k < 4 ? m_pGain[k] : nullptr; }

private:
    UIUpgrade() = default;
    void setUIContents();
    void markCard(int seq, bool on);
    // The marks on the grid again, after the grid was rebuilt.
    void remark();
    void showGauge();

    void showStats(const stInvenCharacterInfo* target, const TB_CREATURE* row);

    engine::LabelTTF* m_pStat[4] = {};
    engine::LabelTTF* m_pGain[4] = {};
    engine::LabelTTF* m_pLevelLabel = nullptr;
    engine::LabelTTF* m_pAfterLabel = nullptr;
    engine::Menu* m_pSortMenu[5] = {};
    int m_nSort = 0;
    SpriteHeroCard* m_pTargetCard = nullptr;
    int m_nTarget = 0;
    std::vector<int> m_vecMaterial;
    int m_nAfterLevel = 0;
    int m_nTotalExp = 0;
    engine::Menu* m_pSelectBtn = nullptr;
    engine::Menu* m_pUpgradeBtn = nullptr;
    bool m_bTargetSelect = true;
    engine::ProgressTimer* m_pGauge = nullptr;
    float m_fGauge = 0.f;
    engine::LabelTTF* m_pGaugeLabel = nullptr;
    engine::LabelAtlas* m_pGoldLabel = nullptr;
    int m_nTotalGold = 0;
};
