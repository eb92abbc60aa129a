#pragma once
// A battle-item tile of the tower's item shop: the stage shop's tile over the infinity-store table.

#include "shop/iteminfo_StageShop.h"

class Infiteminfo_StageShop : public iteminfo_StageShop {
public:
    // The tile of `storeId` (locked without a TB_INFINITESTORE row, 0 included), autoreleased; null
    // when the tile picture cannot be made.
    static Infiteminfo_StageShop* create(int storeId);
    const char* getTypeName() const override { return "Infiteminfo_StageShop"; }
    const TB_STORE* findStoreRow(int id) const override;

private:
    Infiteminfo_StageShop() = default;
};
