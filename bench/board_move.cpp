// One whole move on the battle board: a drag that slides a lane, the release, and the combos
// until the board is still again (breaks, falls and refills, a chain, the attack trails flying to
// three enemies with sprites), on the board tests' scenario with the project's asset manifest.
// Each frame is one 1/60 s step of the manual clock. The floor, measured in the same run, is an
// idle frame of the same scene tree. Prints the mean wall time per frame of both and their ratio.
// Target: a move's frame within 3x of the idle frame.

#include <chrono>
#include <cstdio>

#include "../tests/battle/board/BoardKit.h"
#include "battle/combat/Creature.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double seconds = 0.0;
    long frames = 0;
    double mean() const { return frames ? seconds / static_cast<double>(frames) : 0.0; }
};

void timedFrame(boardtest::BoardScenario& s, Timing& t) {
    const auto t0 = Clock::now();
    s.frame();
    t.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++t.frames;
}

// Drag column 0 up one cell, lift, and run until the combos, the trails and the break delay end.
void oneMove(boardtest::BoardScenario& s, Timing& t) {
    s.loadBoard(boardtest::kChain);
    s.h.touchDown(s.cell(0, 0));
    timedFrame(s, t);
    s.h.touchMove(s.cell(0, 1));
    for (int i = 0; i < 6; ++i) timedFrame(s, t);
    s.h.touchUp(s.cell(0, 1));
    for (int i = 0;
         i < 600 && (s.board->getComboPuzzle()->isBlocking() || !s.h.byType("CustomParticle").empty()); ++i)
        timedFrame(s, t);
}

}  // namespace

int main() {
    boardtest::BoardScenario s;
    boardtest::putBoardSounds();
    battletest::addUnit(1, 1, {.att = 900})->getStCreature()->nAttribute = 2;
    battletest::addUnit(1, 2, {.att = 900})->getStCreature()->nAttribute = 1;
    for (int i = 0; i < 3; ++i) {
        Creature* enemy = battletest::addUnit(2, 0, {.hp = 2000000000});
        SpriteAnim* sprite = aitest::giveSprite(enemy);
        sprite->setPosition(engine::Point(250.f + 150.f * i, 1000.f));
        s.root->addChild(sprite);
    }
    const int moves = 1000;
    Timing move, idle;
    for (int m = 0; m < moves; ++m) {
        const long before = move.frames;
        oneMove(s, move);
        // As many idle frames as the move took, on the same tree.
        for (long i = before; i < move.frames; ++i) timedFrame(s, idle);
    }
    const double ratio = idle.mean() > 0.0 ? move.mean() / idle.mean() : 0.0;
    std::printf("board move: %ld frames over %d moves, %.2f us per frame\n", move.frames, moves,
                move.mean() * 1e6);
    std::printf("idle frame (floor): %.2f us per frame\n", idle.mean() * 1e6);
    std::printf("ratio: %.2fx (target within 3x)\n", ratio);
    return 0;
}
