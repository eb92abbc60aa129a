#pragma once
// Small enumerations shared by the game state, the formulas and the screens. Values are the
// numbers the server, the tables and the stored settings use.

// Which stat of an equipment item is asked for. 0 and 3 both mean HP.
enum eEQUIPTYPE_PART : int {
    eEQUIPTYPE_PART_NONE = 0,
    eEQUIPTYPE_PART_ATT = 1,
    eEQUIPTYPE_PART_DEF = 2,
    eEQUIPTYPE_PART_HP = 3,
};

// Card kind of a creature row.
enum eCARDGRADE : int {
    eCARDGRADE_NORMAL = 1,
    eCARDGRADE_KELVOR = 2,
};

// Hero inventory sort keys.
enum eTAG_HERO_SORTUI : int {
    eTAG_HERO_SORTUI_ATT = 0,
    eTAG_HERO_SORTUI_DEF = 1,
    eTAG_HERO_SORTUI_HP = 2,
    eTAG_HERO_SORTUI_LEVEL = 3,
    eTAG_HERO_SORTUI_GRADE = 4,
};

// Item inventory sort keys.
enum eTAG_ITEM_TYPE : int {
    eTAG_ITEM_TYPE_ATT = 0,
    eTAG_ITEM_TYPE_DEF = 1,
    eTAG_ITEM_TYPE_HP = 2,
};

// The three books of the collection.
enum UI_COLLECTION_TYPE : int {
    UI_COLLECTION_TYPE_KELVOR = 1,
    UI_COLLECTION_TYPE_HERO = 2,
    UI_COLLECTION_TYPE_MONSTER = 3,
};

// Battle formation: a TB_BATTLEFORMATION key.
enum eBATTLEFORMATION : int {};

// Reward and cost codes of replies, mails and rewards ("itemtype", "ntype", "type", "reward"."type").
enum eCOST_TYPE : int {
    eCOST_TYPE_NONE = 0,
    eCOST_TYPE_GOLD = 1,
    eCOST_TYPE_FRIENDSHIP = 2,
    eCOST_TYPE_GEM = 3,
    eCOST_TYPE_HERO = 4,
    eCOST_TYPE_STAMINA = 5,
    eCOST_TYPE_HERO_2 = 6,
    eCOST_TYPE_ITEM = 7,
    eCOST_TYPE_REWARD = 10,  // a hero given as a quest reward
    eCOST_TYPE_ITEM_2 = 11,
    eCOST_TYPE_SOULSTONE_BLUE = 12,
    eCOST_TYPE_SOULSTONE_RED = 13,
    eCOST_TYPE_SOULSTONE_YELLOW = 14,
    eCOST_TYPE_SOULSTONE_GREEN = 15,
    eCOST_TYPE_TICKET = 16,
};

// How the last battle was left; the lobby opens the tab it names (0 at start-up).
enum eGAMERESULTSTATE : int {
    eGAMERESULTSTATE_NONE = 0,
    eGAMERESULTSTATE_RETRY = 1,      // the same stage's item shop
    eGAMERESULTSTATE_TEAM = 2,       // the hero screen
    eGAMERESULTSTATE_NEXTSTAGE = 3,  // the next stage's item shop
    eGAMERESULTSTATE_EXT1 = 4,       // the tower ranking, then its ready screen
    eGAMERESULTSTATE_EXT2 = 5,       // the PvP ranking, then its ready screen
    eGAMERESULTSTATE_EXT3 = 6,       // the soul-dungeon ready screen
    eGAMERESULTSTATE_LOBBY = 7,      // the main tab
};

// The stage battle scene's state. 4 (scene ready) is never entered; a bought continue goes from
// 6 back to 3.
enum eGAMESTATE : int {
    eGAMESTATE_NONE = 0,
    eGAMESTATE_START = 1,
    eGAMESTATE_READY = 2,
    eGAMESTATE_PLAY = 3,
    eGAMESTATE_SCENE_READY = 4,
    eGAMESTATE_SCENE_MOVE = 5,
    eGAMESTATE_END = 6,
};
