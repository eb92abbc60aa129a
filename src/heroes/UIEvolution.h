#pragma once
// The hub's two-card growth screen: two heroes of the same card kind and grade, both at the top
// level, in two slots (tags 11 and 12), priced from TB_LEVELGOLD row 30, sent as "growthspecial".

#include "engine/Layer.h"

struct stInvenCharacterInfo;
struct TB_CREATURE;
class SpriteHeroCard;
namespace engine {
class LabelAtlas;
class Menu;
}  // namespace engine

class UIEvolution : public engine::Layer {
public:
    static constexpr int kSlot1 = 11, kSlot2 = 12, kNoSlot = 10;
    static constexpr int kCostRow = 30;

    static UIEvolution* createEvolution();
    ~UIEvolution() override;
    const char* getTypeName() const override { return "UIEvolution"; }

    static int evolutionGoldFormula(const TB_CREATURE* row);
    void initUIData(bool rebuildGrid);
    // True when `candidate` may go in (beside `base` when given); refuses with a popup otherwise.
    bool IsEvolution_Requirement(const stInvenCharacterInfo* candidate, const stInvenCharacterInfo* base);

    void clickSlotCard(engine::Ref* sender);
    void clickEvolutionInventory(engine::Ref* sender);
    void clickEvolution(engine::Ref* sender);
    void sendEvolution(engine::Ref* sender);
    void clickCancel(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    void clickSortMenuBtn(engine::Ref* sender);
    void clickSortBtn(engine::Ref* sender);

    int getSlotSeq(int slot) const { return slot == kSlot1 ? m_nSeq1 : slot == kSlot2 ? m_nSeq2 : 0; }
    SpriteHeroCard* getSlotCard(int slot) const {
        return slot == kSlot1 ? m_pSlot1 : slot == kSlot2 ? m_pSlot2 : nullptr;
    }
    int getSelectedSlot() const { return m_nSelected; }
    int getCost() const { return m_nCost; }
    int getSort() const { return m_nSort; }

private:
    UIEvolution() = default;
    void setUIContents();
    void place(int slot, int seq);
    void emptySlots();
    // The marks on the grid again, after the grid was rebuilt.
    void remark();

    SpriteHeroCard* m_pSlot1 = nullptr;
    SpriteHeroCard* m_pSlot2 = nullptr;
    int m_nSeq1 = 0;  // kept by sequence id: the grid is rebuilt by sorts and replies
    int m_nSeq2 = 0;
    int m_nSelected = kNoSlot;
    int m_nSort = 0;
    engine::Menu* m_pSortMenu[5] = {};
    engine::LabelAtlas* m_pGoldLabel = nullptr;
    int m_nCost = 0;
};
