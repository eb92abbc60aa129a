/*
 * Plays one stage battle until state 6 or for 7200 steps, 120 seconds at 60 a second, printing
 * each state change and the final score; the start is the one thing asserted.
 */
#include <gtest/gtest.h>

#include "support/StageScenario.h"

TEST(StageProbe, Flow) {
    stagetest::StageScenario s;
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    int last = -1;
    for (int i = 0; i < 60 * 120; ++i) {
        if (l->getGameState() != last) {
            last = l->getGameState();
            std::printf("t=%.2f state=%d wave=%d party=%d enemy=%d\n", i / 60.f, last,
                        s.gd()->getCurrentStageNumber(), s.living(1), s.living(2));
        }
        if (last == 6) break;
        s.h.step();
    }
    std::printf("end tag=%s score=%d\n", s.gd()->m_strBattleEndTag.c_str(), s.gd()->getGameScore());
}
