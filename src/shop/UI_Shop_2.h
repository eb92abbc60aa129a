#pragma once
// The main shop (lobby tab 4): one long-lived layer with four tabs of rows (draws, premium packs,
// stamina, gold), twelve rows built per list and three more each time the list is scrolled to its
// end. Made on first use and never destroyed; each visit builds the frame again and the lobby tears
// the list down (initTableView) whenever it leaves the tab. The instance keeps the current tab between
// visits. Row builders and tap handlers of the tabs live in UI_Shop_2Rows.cpp.

#include <string>

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"

struct TB_CASHCHANGE;

namespace engine {
class Menu;
class MenuItemToggle;
class Sprite;
}  // namespace engine

class UI_Shop_2 : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    enum Tab { kTabDraws = 0, kTabPremium = 1, kTabStamina = 2, kTabGold = 3, kTabCount = 4 };
    static constexpr int kContentTag = 11;
    static constexpr int kTableTag = 10;
    static constexpr int kRowTag = 100;
    static constexpr int kFriendPickerTag = 12;
    static constexpr int kLockedRowTag = 113;   // premium rows' background
    static constexpr int kLockedMenuTag = 114;  // and their buy menu
    static constexpr int kFirstRows = 12;
    static constexpr int kRowsPerScroll = 3;
    static constexpr float kScrollBack = 108.f;
    static constexpr int kInventoryExtendId = 200;
    static constexpr int kCashRows = 6;  // premium positions from the cash event list; then gifts
    static constexpr int kLanguageKorean = 8;
    static constexpr int kLanguageJapanese = 9;
    // Where the pack table keeps the three store prices.
    static constexpr int kPriceWon = 1;
    static constexpr int kPriceYen = 2;
    static constexpr int kPriceCents = 3;

    static UI_Shop_2* getInstance();
    const char* getTypeName() const override { return "UI_Shop_2"; }
    ~UI_Shop_2() override;

    // Builds the frame for a visit around `point` and returns the shop layer; `tab` 0..3 selects a
    // tab, any other value keeps the current one.
    engine::Node* setUIContents(const engine::Point& point, int tab);
    // Rebuilds the current tab's list. From outside a visit (a purchase reply, the promotion popup)
    // it acts only while the shop is on screen; the next visit builds anyway.
    void changeContents();
    void initTableView();
    // Opens the premium tab (the promotion popup).
    void showBuyZerul();
    // The modal lock of the gift friend picker.
    void enableAllToggle(bool enabled);
    bool isActiveSelectFriendUI() const;
    // The offer wall's popup (text 5431 on the lobby).
    void CloseOfferwall();
    // The currency icon of a buy button: 1 gold, 2 friendship points, 3 premium, 8 and 9 price
    // captions; null for any other kind.
    static engine::Sprite* getItemSprite(int kind);

    // The premium row's icon (0..3) by list position and amount, and its price label by device
    // language (8 won, 9 yen, else US dollars from cents).
    static int premiumIcon(int position, int amount);
    static std::string premiumPrice(const TB_CASHCHANGE& pack, int language);

    // Building steps.
    engine::Node* makeCellData();
    bool addDataList();
    void contentActive();
    void createTableView(engine::Node* layer, const engine::Size& size);
    void titleContents(engine::Sprite* background);
    void contentSprite(engine::Sprite* background, int tab);
    void create_preparationImage();

    // Row builders of the four tabs; null when the position has no row.
    engine::Node* createCellBuyCreature();
    engine::Node* createCellBuyZorel();
    engine::Node* createCellBuyStamina();
    engine::Node* createCellBuyGold();

    // Frame buttons (the sender is ignored).
    void clickCloseBtn(engine::Ref* sender);
    void clickFreeGemBtn(engine::Ref* sender);
    void clickActiveBuyCreature(engine::Ref* sender);
    void clickActiveBuyZorel(engine::Ref* sender);
    void clickActiveBuyStamina(engine::Ref* sender);
    void clickActiveBuyGold(engine::Ref* sender);

    // Row buttons (the sender's tag is the row id) and the confirms' OK.
    void clickBuyCreature(engine::Ref* sender);
    void clickBuyGroupCreature(engine::Ref* sender);
    void clickBuyItem(engine::Ref* sender);
    void clickBuyGroupItem(engine::Ref* sender);
    void clickBuyCreatureWithExtendInventory(engine::Ref* sender);
    void clickBuyStamina(engine::Ref* sender);
    // A premium pack: a gift pack opens the friend picker, any other the confirm whose OK hands
    // the pack over to the store.
    void clickBuyZorel(engine::Ref* sender);
    void sendBuyZorel(engine::Ref* sender);
    void clickBuyGold(engine::Ref* sender);
    void sendBuyCard(engine::Ref* sender);
    void sendBuyGroupCard(engine::Ref* sender);
    void sendBuyItem(engine::Ref* sender);
    void sendBuyGroupItem(engine::Ref* sender);
    void sendInvenExtend(engine::Ref* sender);
    void sendBuyStamina(engine::Ref* sender);
    void sendBuyGold(engine::Ref* sender);

    // Per-frame tick of a visit; the shop's own work is all in its handlers.
    void update(float dt) override;

    // Table view.
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    int getCurrentTab() const { return m_nCurrentTab; }
    int getPendingId() const { return m_nPendingId; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::TableView* getTableView() const;
    size_t getRowCount() const { return m_vecRows.size(); }
    engine::Node* getRow(size_t i) const { return m_vecRows.at(i); }
    engine::MenuItemToggle* getTabToggle(int tab) const;
    engine::Menu* getFreeGemMenu() const { return m_pFreeGemMenu; }

private:
    UI_Shop_2() = default;
    void activateTab(int tab, bool fromVisit);
    void rebuildList();
    // A refusal on the lobby, a confirm on the shop whose OK runs `send`.
    void refuse(int text, int price);
    void confirm(int id, int text, int price, engine::SEL_MenuHandler send);
    // Shared look of a row: the layer and its background; null when the background cannot be made.
    engine::Node* makeRow(engine::Sprite** background);
    // Icon (and caption when given) on the row background; nothing unless both can be made.
    void addIconAndCaption(engine::Sprite* background, engine::Sprite* icon, const std::string& caption);
    // The price label beside a buy button.
    struct PriceLook {
        std::string text;
        float fontSize = 25.f;
        engine::Point at = engine::Point(540.f, 43.f);
    };
    // The buy button tagged `id` with its currency icon (may be null) and price label; returns its
    // menu, null when the button cannot be made.
    engine::Menu* addBuyButton(engine::Sprite* background, int id, engine::Sprite* icon,
                               const PriceLook& price, const char* normal, const char* pressed,
                               engine::SEL_MenuHandler handler, bool singleTouch);
    static UI_Shop_2* m_sInstance;

    engine::Sprite* m_pBackground = nullptr;  // a child of the shop layer
    engine::Node* m_pContentLayer = nullptr;  // a child of the background; null while torn down
    engine::Vector<engine::Node*> m_vecRows;  // retained, one row layer per list position
    bool m_bLoadingMore = false;
    engine::MenuItemToggle* m_pTabToggle[kTabCount] = {};
    engine::Menu* m_pFreeGemMenu = nullptr;
    int m_nCurrentTab = 0;
    int m_nPendingId = 0;
};
