#pragma once
// The equipment enchant screen (lobby tab 27): raises one item, the base, by feeding it another, the
// material. The base is a listed item (mode 1) or the item a hero wears in slot 1 or 2 (mode 2). The
// screen previews the chosen material's result, sends "enchantitem" after a confirmation and plays
// the result. Made per visit by the lobby; closing and a refused enchant return to tab 26.
//
// Base, hero and material are kept by sequence id and looked up again at each use.

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "heroes/EquipKit.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class MenuItemToggle;
class ProgressTimer;
class Sprite;
}  // namespace engine

struct TB_EQUIP;
struct stInvenCharacterInfo;
struct stInvenItemInfo;

class UIEquipUpgrade : public engine::Layer,
                       public engine::TableViewDataSource,
                       public engine::TableViewDelegate {
public:
    static constexpr int kListTag = 11;
    static constexpr int kTableTag = 10;
    static constexpr int kRowTag = 12;
    static constexpr int kPopupTag = 15;
    static constexpr int kToggleMenuTag = 16;
    static constexpr int kToggleTag = 17;
    static constexpr int kMaxImageTag = 5;
    static constexpr int kPercentTag = 101;
    static constexpr int kMaxRows = 50;
    static constexpr int kMaxLevel = 5;
    static constexpr int kStampEffect = 22;
    static constexpr int kOrbEffect = 25;

    static UIEquipUpgrade* create();
    ~UIEquipUpgrade() override;
    const char* getTypeName() const override { return "UIEquipUpgrade"; }

    // Mode 1: a listed item is the base. False without the panel picture or the base's row.
    bool showUI(stInvenItemInfo* item, stInvenCharacterInfo* hero);
    // Mode 2: the item the hero wears in `slot`.
    bool showUI(stInvenCharacterInfo* hero, int slot);

    void clickCloseBtn(engine::Ref* sender);
    void clickUpgradeBtn(engine::Ref* sender);
    void clickOkUpgradeBtn(engine::Ref* sender);
    void clickCancelUpgradeBtn(engine::Ref* sender);
    void clickSelectBtn(engine::Ref* sender);
    void equipUpdate(float dt);
    void callbackUpgradeStamp();
    void CallbackStrengthenFxSound();

    // The preview of a material (null: none chosen).
    void setMaterialItemInfo(stInvenItemInfo* material);

    void initTableView();
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    int getMode() const { return m_nMode; }
    bool isBusy() const { return m_bBusy; }
    engine::Sprite* getPanel() const { return m_pPanel; }
    size_t getRowCount() const { return m_vecRows.size(); }
    engine::Node* getRow(size_t i) const { return i < m_vecRows.size() ? m_vecRows.at(i) : nullptr; }
    engine::LabelAtlas* getGoldLabel() const { return m_pGoldLabel; }
    engine::LabelTTF* getLevelLabel() const { return m_pLevelLabel; }
    engine::LabelTTF* getStatLabel() const { return m_pStatLabel; }
    engine::ProgressTimer* getGauge() const { return m_pGauge; }
    engine::Sprite* getBaseImage() const { return m_pBaseImage; }
    int getMaterialSequence() const { return m_nMaterialSeq; }

private:
    UIEquipUpgrade() = default;
    bool build(int mode);
    // The base's (table id, enchant level, experience); zeros when it is gone.
    void getMyEquipTypeInfo(int* tableId, int* level, int* exp) const;
    stInvenCharacterInfo* getHero() const;
    void initButton();
    void initGold();
    void createBaseMaterialSlot();
    void refreshBase();
    void createMaterialSlot();
    void initUpgradeInfo();
    void initInvenNumber();
    void contentsActive();
    void createTableView();
    engine::Node* makeCellData(int index);
    bool addDataList(int index);
    engine::Node* createEquipTableViewImage(const TB_EQUIP* row, stInvenItemInfo* item, int index);
    void setPercent(int percent, bool visible);
    void changeBaseItemEffect();
    void changeSubItemEffect();
    void finishchangeBaseItemEffect();
    void removeHighlight();
    void refuse(int text);
    void goBack();

    engine::Size m_cellSize = engine::Size(635.f, 125.f);
    engine::Vector<engine::Node*> m_vecRows;
    engine::Node* m_pListLayer = nullptr;
    int m_nMode = 0;
    int m_nBaseSeq = 0;  // mode 1
    int m_nHeroSeq = 0;
    int m_nSlot = 0;  // mode 2: 1 or 2
    engine::Sprite* m_pChoice = nullptr;
    int m_nMaterialSeq = 0;
    engine::Sprite* m_pPanel = nullptr;
    engine::LabelAtlas* m_pGoldLabel = nullptr;
    engine::LabelTTF* m_pLevelLabel = nullptr;
    engine::LabelTTF* m_pStatLabel = nullptr;
    engine::LabelTTF* m_pCountLabel = nullptr;
    engine::ProgressTimer* m_pGauge = nullptr;
    engine::Sprite* m_pMaterialSlot = nullptr;
    engine::LabelTTF* m_pMaterialName = nullptr;
    engine::Sprite* m_pBaseImage = nullptr;
    engine::LabelTTF* m_pBaseName = nullptr;
    engine::Node* m_pBaseStat = nullptr;
    engine::MenuItemToggle* m_pChosenToggle = nullptr;
    int m_nSentLevel = 0;
    bool m_bBusy = false;
    net::ReplyWait m_wait;
};
