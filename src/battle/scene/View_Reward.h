#pragma once
// The drop animation of the battlefield (story battles): the newest gold drop of the drop manager
// jumps, blinks and is added to the battle scene's gold counter. Holds no data.

class View_Reward {
public:
    static void setViewReward();
};
