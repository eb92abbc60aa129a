#pragma once
// The helper choice (lobby tab 7), the last screen before a stage battle: the helpers the server
// offers for this stage, ten a page, at most one of them chosen, the stage's top three with the
// player's own stage rank, and the start. The start checks stamina and room, stores a copy of the
// chosen helper's hero in the game state, flies the stamina star to the start button and has the
// lobby send "gamestart"; Cancel gives the item shop's held prices back. Both go back to the world
// map.
//
// One instance for the process (getInstance, never destroyed): it holds a reference of its own, since
// the lobby takes it out of the content layer on every tab switch. However the tab is left, its exit
// tears the visit down (tearDown); the next visit builds everything again.
//
// The helper list is the game state's friend list (the friends popup uses the same one); a visit
// empties it before asking for "helperlist" and builds its rows once that request's own reply record
// says it is done. No row record is kept across a page swap: the choice is the helper's account id
// and a copy of its hero.

#include <cstdint>

#include "core/HeroRecords.h"
#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "social/ProfilePhotoLoader.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

class LobbyLayer;
struct stFriendInfo;

class UISelectHelper : public engine::Layer,
                       public engine::TableViewDataSource,
                       public engine::TableViewDelegate {
public:
    static constexpr int kRowsPerPage = 10;
    static constexpr int kContainerTag = 11;
    static constexpr int kTableTag = 10;
    static constexpr int kBlockTag = 30;
    static constexpr int kNoStaminaText = 5371;
    static constexpr int kHeroesFullText = 5372;
    static constexpr int kItemsFullText = 5373;
    static constexpr int kNoHelperText = 5430;
    static constexpr int kStarEffect = 71;
    // Children of a row, by tag.
    enum RowTag {
        kTagFrame = 100,
        kTagMarker = 101,
        kTagProfile = 103,
        kTagPhoto = 104,
        kTagCard = 105,
        kTagName = 106,
        kTagLevelPlate = 109,
        kTagLevel = 110,
        kTagCreatureName = 111,
    };

    static UISelectHelper* getInstance();
    const char* getTypeName() const override { return "UISelectHelper"; }
    ~UISelectHelper() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;

    // Builds a visit at `point` for the lobby that holds `parent`; returns the layer to add.
    engine::Node* setUIContents(engine::Node* parent, const engine::Point& point);
    // Drops the list (the lobby's call on every tab switch).
    void initTableView();
    // The stage-ranking reply: the top three and the player's own entry, while shown.
    void ShowStageRank();

    // Set while the screen is up; the stage-ranking reply draws only then.
    bool m_bShow = false;
    bool isShow() const { return m_bShow; }

    // The start button, the close buttons, the OK of the inventory confirmations.
    void CallbackOK(engine::Ref* sender);
    void CallbackCancel(engine::Ref* sender);
    void CallbackStart(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    // Steps of the star flight and the start.
    void moveStarStemina();
    void callbackViewFont(engine::Node* star);
    void callbackStartGame(engine::Node* star);
    // The visit's end and the switch to the world map.
    void playSceneChange();
    void tearDown();

    // The per-frame tick: builds the list once the helper list's reply is in.
    void update(float dt) override;
    void contentActive();
    void contentSprite();
    void bottomContents();
    void titleContents(engine::Sprite* background);
    bool addDataList(int index);
    engine::Node* makeCellData(int index);
    // The hero record a row shows for a helper's first hero.
    static stInvenCharacterInfo makeInventoryData(const stFriendInfo& helper);

    // Table view.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

    // ---- State, read by tests ----
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::TableView* getTableView() const;
    int getPage() const { return m_nPage; }
    int getRowCount() const { return static_cast<int>(m_vecRows.size()); }
    engine::Node* getRow(int i) const;
    bool isChosen() const { return m_bChoose; }
    int getChosenAccountID() const { return m_nChosenAccountID; }
    int getStaminaCost() const { return m_nStaminaCost; }
    bool isWaitingForList() const { return m_bWaitList; }
    engine::Menu* getStartMenu() const { return m_pStartMenu; }
    engine::Node* getRankHolder() const { return m_pRankHolder; }

private:
    UISelectHelper() = default;
    bool init() override;
    void dropList();
    void swapPage(int page, bool toStart);
    void clearChoice();
    static int accountOf(const engine::Node* row);

    engine::Sprite* m_pBackground = nullptr;
    engine::Layer* m_pContainer = nullptr;
    engine::Vector<engine::Node*> m_vecRows;
    bool m_bPaging = false;
    ProfilePhotoLoader m_photos;
    bool m_bChoose = false;
    engine::Node* m_pChosenRow = nullptr;  // one of m_vecRows
    stInvenCharacterInfo m_ChosenHero;     // a copy; valid while m_nChosenAccountID != 0
    int m_nChosenAccountID = 0;
    LobbyLayer* m_pLobby = nullptr;  // cleared by tearDown
    engine::Node* m_pRankHolder = nullptr;
    bool m_bWaitList = false;
    uint64_t m_nListSerial = 0;  // the "helperlist" request of this visit
    engine::Menu* m_pStartMenu = nullptr;
    int m_nPage = 0;
    int m_nStaminaCost = 0;
};
