/*
 * Makes an autoreleased store tile and overrides the row lookup, so that ids are searched in
 * TableMgr's infinite-store map.
 */
#include "modes/Infiteminfo_StageShop.h"

#include "core/TableMgr.h"

Infiteminfo_StageShop* Infiteminfo_StageShop::create(int storeId) {
    auto* tile = new Infiteminfo_StageShop();
    if (!tile->initTile(storeId)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

const TB_STORE* Infiteminfo_StageShop::findStoreRow(int id) const {
    return findInIntMap(TableMgr::getInstance()->m_mapInfiniteStore, id);
}
