#pragma once
// One battle-item tile of an item shop: the item's icon and price on a tile that shows whether the
// item is chosen, or a lock when the slot sells nothing. The stage item shop reads TB_STORE; the
// tower's item shop subclasses the tile and overrides findStoreRow to read its own table (same
// layout). A tile is locked or not for its whole life; only toggleItem changes the chosen look.
//
// The two tile textures are retained by the tile, so a texture-cache purge never pulls them away.

#include <cstdint>
#include <string>

#include "engine/Sprite.h"

namespace engine {
class LabelAtlas;
class Texture2D;
}  // namespace engine

struct TB_STORE;

class iteminfo_StageShop : public engine::Sprite {
public:
    static constexpr const char* kNormalImage = "Images/lobby_ui/adv/shop/wmap_item_n.png";
    static constexpr const char* kChosenImage = "Images/lobby_ui/adv/shop/wmap_item_choice.png";
    static constexpr const char* kLockImage = "Images/lobby_ui/adv/shop/icon_lock.png";
    static constexpr const char* kDigits = "fonts/font_user_gold_001.png";
    static constexpr int kPriceGold = 1;
    static constexpr int kPricePremium = 3;

    // The tile of `storeId` (locked when the table has no such row, 0 included), autoreleased;
    // null when the tile picture cannot be made.
    static iteminfo_StageShop* create(int storeId);
    ~iteminfo_StageShop() override;
    const char* getTypeName() const override { return "iteminfo_StageShop"; }

    // Clears the choice and fills the tile from the row of `id` (or locks it).
    void initUI(int id);
    // The row the tile shows; TB_STORE here.
    virtual const TB_STORE* findStoreRow(int id) const;

    // Flips the choice and shows the matching tile texture.
    void toggleItem();
    // Writes n into the owned-count label, when createFontItemCount made one.
    void setItemCount(int n);
    void createIconImage(const std::string& path);
    void createGold(int kind, int price);
    void createFontItemCount();

    bool isChosen() const { return m_bChoose != 0; }
    bool isLocked() const { return m_bLock != 0; }
    int getStoreID() const { return m_nStoreID; }
    int getPriceKind() const { return m_nPriceKind; }
    int getPrice() const { return m_nPrice; }
    engine::LabelAtlas* getPriceLabel() const { return m_pPriceLabel; }

protected:
    iteminfo_StageShop() = default;
    // Sprite of the tile picture, then initUI(id); false without the picture.
    bool initTile(int id);

private:
    void keepTexture(engine::Texture2D*& slot, const char* path);

    engine::Texture2D* m_pNormalTexture = nullptr;  // retained
    engine::Texture2D* m_pChosenTexture = nullptr;  // retained
    engine::LabelAtlas* m_pPriceLabel = nullptr;
    engine::LabelAtlas* m_pCountLabel = nullptr;
    uint8_t m_bChoose = 0;
    int m_nStoreID = 0;
    uint8_t m_bLock = 0;
    int m_nPriceKind = 0;
    int m_nPrice = 0;
};
