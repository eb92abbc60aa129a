#include "social/UI_RankUp.h"

#include "core/SocialRecords.h"

UI_RankUp* UI_RankUp::createUI_Rankup(const engine::Point&, stRankUp* record) {
    delete record;  // handed over: freed while there is no screen to keep it
    return nullptr;
}
