#pragma once
// The sort-button pictures of the hero screens, by sort type (eTAG_HERO_SORTUI: 0 attack, 1 defence,
// 2 HP, 3 level, 4 grade). Shown through Common::GetPath.

inline constexpr const char* szSortBtnImgPath[5] = {
    "Images/lobby_ui/hero/warrior_btn_attack_01.png", "Images/lobby_ui/hero/warrior_btn_defen_01.png",
    "Images/lobby_ui/hero/warrior_btn_hp_01.png",     "Images/lobby_ui/hero/warrior_btn_lv_01.png",
    "Images/lobby_ui/hero/warrior_btn_grade_01.png",
};

// The sort-button pictures of the equipment sale, by item sort type (eTAG_ITEM_TYPE: 0 attack,
// 1 defence, 2 HP). Shown through Common::GetPath.
inline constexpr const char* szSortBtnPath[3] = {
    "Images/lobby_ui/equip/select_sell/item_btn_sort_01.png",
    "Images/lobby_ui/equip/select_sell/item_btn_sort_02.png",
    "Images/lobby_ui/equip/select_sell/item_btn_sort_03.png",
};
