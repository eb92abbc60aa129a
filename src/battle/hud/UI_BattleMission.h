#pragma once
// The combo missions of the battle HUD. Only the members the combo layer calls, with empty bodies
// until the missions are built (see docs/pending.md).

class UI_BattleMission {
public:
    static UI_BattleMission* getInstance() {
        static UI_BattleMission* instance = new UI_BattleMission();
        return instance;
    }
    void resetComboCheckData() {}
    void checkCombo(int type, int count, int combo) { (void)type, (void)count, (void)combo; }
};
