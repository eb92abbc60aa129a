#pragma once
// Records of what the player owns: hero cards and equipment items. Plain values, copied freely;
// the game state's inventories own the heap records handed to them. A hero's six stats are held
// masked with the per-login mask (Common::getFakeKey) and are reached only through the accessors.
// Because the mask is global, a record copied whole stays readable; changing the mask does not
// re-mask stored records, so the login sets the mask before it rebuilds the inventory.

#include "core/Common.h"

// One equipment slot of a hero: item table id (0 empty; -1 marks a locked third slot), enchant
// level and enchant experience.
struct stEquipSlotInfo {
    int nTableID = 0;
    int nEnchant = 0;
    int nEnchantExp = 0;
};

// The equipment block: slot 0 weapon, slot 1 armour, slot 2 accessory.
struct stItemBasicInfo {
    stEquipSlotInfo slot[3];
};

// One owned hero card.
struct stInvenCharacterInfo {
    int nTableID = 0;     // TB_CREATURE key
    int nSequenceID = 0;  // the card's unique id
    int nLevel = 0;
    int nExp = 0;
    int nPrevLevel = 0;  // saved by GameDataMgr::changeCreatureDataInventory
    int nPrevExp = 0;
    int spell1 = 0;
    int spell2 = 0;
    int spell3 = 0;     // skill of the equipped accessory, 0 without one
    int nGrade = 0;     // star grade, from the creature row
    int nCardKind = 0;  // eCARDGRADE, from the creature row
    int nEnchant = 0;
    int nEnchantPoint = 0;
    bool bParty = false;  // sits in a slot of some party team
    bool bNew = false;    // obtained recently (set when sorting)
    bool bUse = false;    // sits in a slot of the Ext3 team
    stItemBasicInfo equip;
    // Masked with the per-login mask; use the accessors.
    int nBasicATT = 0;
    int nBasicDEF = 0;
    int nBasicHP = 0;
    int nATT = 0;
    int nDEF = 0;
    int nHP = 0;

    void setBasicATT(int v) { nBasicATT = Common::getFakeKey(v); }
    int getBasicATT() const { return Common::getFakeKey(nBasicATT); }
    void setBasicDEF(int v) { nBasicDEF = Common::getFakeKey(v); }
    int getBasicDEF() const { return Common::getFakeKey(nBasicDEF); }
    void setBasicHP(int v) { nBasicHP = Common::getFakeKey(v); }
    int getBasicHP() const { return Common::getFakeKey(nBasicHP); }
    void setATT(int v) { nATT = Common::getFakeKey(v); }
    int getATT() const { return Common::getFakeKey(nATT); }
    void setDEF(int v) { nDEF = Common::getFakeKey(v); }
    int getDEF() const { return Common::getFakeKey(nDEF); }
    void setHP(int v) { nHP = Common::getFakeKey(v); }
    int getHP() const { return Common::getFakeKey(nHP); }
};

// One owned equipment item.
struct stInvenItemInfo {
    int nSequenceID = 0;
    int nTableID = 0;  // TB_EQUIP key
    int nEnchant = 0;
    int nEnchantExp = 0;
    int nPrevEnchant = 0;  // saved by GameDataMgr::changeItemInvenData
    int nPrevEnchantExp = 0;
    int nKind = 0;   // from the item row: 1 weapon, 2 armour, 3 accessory
    int nGrade = 0;  // from the item row
    int nATT = 0;
    int nDEF = 0;
    int nHP = 0;
};
