// The scripted two-wave stage of the stage battle tests, on the same scenario (the login's player in
// the lobby, the loopback server, units with sprites, the project's asset manifest): from the lobby's
// fade into the battle to the end request. Each frame is one 1/60 s step of the manual clock. The
// floor, measured in the same run, is an idle frame of the same scene once the battle has ended and
// its end reply is in. Prints the main thread's CPU time per simulated second of both and their
// ratio.

#include <time.h>

#include <cstdio>

#include "../tests/battle/scene/StageKit.h"

namespace {

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Timing {
    double cpu = 0.0;
    long frames = 0;
    // CPU seconds per simulated second.
    double perSecond() const { return frames ? cpu / (static_cast<double>(frames) / 60.0) : 0.0; }
};

}  // namespace

int main() {
    vqtest::Served<stagetest::StageFixture> s;
    GameMainLayer* l = s.start();
    if (!l) {
        std::printf("the battle did not start\n");
        return 1;
    }
    Timing battle, idle;
    int moved = -1;
    while (s.gd()->m_strBattleEndTag.empty() && battle.frames < 60L * 180) {
        const int wave = s.gd()->getCurrentStageNumber();
        if (l->getGameState() == 3 && moved != wave) {
            moved = wave;
            s.loadBoard({"2311414", "1315355", "5245353", "1251443", "5235113"});
            s.slideUp(0);
        }
        const double t0 = threadSeconds();
        s.h.step();
        battle.cpu += threadSeconds() - t0;
        ++battle.frames;
    }
    s.pump([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
    for (long i = 0; i < battle.frames; ++i) {
        const double t0 = threadSeconds();
        s.h.step();
        idle.cpu += threadSeconds() - t0;
        ++idle.frames;
    }
    std::printf("stage battle: %ld frames (%.1f s simulated), %.3f ms CPU per simulated second\n",
                battle.frames, battle.frames / 60.0, battle.perSecond() * 1e3);
    std::printf("idle frame of the same scene (floor): %.3f ms CPU per simulated second\n",
                idle.perSecond() * 1e3);
    std::printf("ratio: %.2fx\n", idle.perSecond() > 0.0 ? battle.perSecond() / idle.perSecond() : 0.0);
    return 0;
}
