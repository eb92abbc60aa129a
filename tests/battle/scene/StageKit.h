#pragma once
// Shared by the stage battle tests: the scenario with its server's end and continue replies, the
// scripted moves, the battle's digest and popup lookups.

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/board/UI_MovePuzzle.h"
#include "battle/hud/NewHpGageBar.h"
#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "platform/JniHelper.h"
#include "support/Digest.h"
#include "support/StageScenario.h"
#include "ui/widgets/CustomPopup.h"

namespace stagetest {

inline const char* kGameEndReply =
    R"({"returncode":1,"gem":100,"gold":5025,"stage":3,"getexp":[],)"
    R"("showreward":[{"type":1,"value":300},{"type":3,"value":5},{"type":1,"value":150}],)"
    R"("score":{"idx":3,"score":2500,"grade":2},"totalgrade":7})";

struct StageFixture : StageScenario {
    explicit StageFixture(long long epoch = vqtest::EngineHarness::kEpoch) : StageScenario(epoch) {
        server->on("gameend", [](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(kGameEndReply);
        });
    }

    // World point of a board cell (column, screen row from the bottom).
    engine::Point cell(int column, int screenRow) const {
        NewGemBoard* board = layer()->getGemBoard();
        return board->convertToWorldSpace(
            board->getMovePuzzle()->getGemMove()->GetPuzzlePosbyIndex(column, screenRow));
    }
    // Stores the board (rows from the top) and rebuilds the gem sprites from it.
    void loadBoard(const std::vector<std::string>& rows) {
        battletest::setBoard(rows);
        stGemBoard cells[5][7];
        gd()->getGemBoard(cells);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c)
                newPuzzleManager::getInstance()->replacePuzzleObject(layer()->getGemBoard()->getMovePuzzle(),
                                                                     cells[r][c], c, 4 - r);
    }
    // Slides a column up by one cell, one frame between touch events.
    void slideUp(int column) { h.drag(cell(column, 0), cell(column, 1), 6, true); }

    // The popup on the battle layer, or null.
    static CustomPopup* popup() {
        GameMainLayer* l = layer();
        return l ? dynamic_cast<CustomPopup*>(l->getChildByTag(CustomPopup::kTag)) : nullptr;
    }
    bool popupShows(const std::string& text) const { return h.showsText(popup(), text); }
    void tapOk() { h.tapNode(popup()->getOkItem()); }
    void tapCancel() { h.tapNode(popup()->getCancelItem()); }

    // Every listed unit's HP and state.
    static std::string unitLines() {
        std::string out;
        char line[160];
        for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
            const stCreature* r = static_cast<Creature*>(gd()->getCreatureData(i))->getStCreature();
            std::snprintf(line, sizeof(line), "unit %d team %d hp %d/%d state %d\n",
                          static_cast<int>(r->nSequenceID), static_cast<int>(r->nTeam), r->getCurHP(),
                          r->getMaxHP(), static_cast<int>(r->nState));
            out += line;
        }
        return out;
    }
    // What the end state's entry shows: the units (the enemies leave the list with the victory
    // popup), the state, the score and play-time labels and the team HP gauge.
    static std::string endEntryLines(GameMainLayer* l) {
        std::string out = unitLines();
        char line[200];
        auto text = [](engine::LabelAtlas* label) { return label ? label->getString() : std::string("-"); };
        NewHpGageBar* gauge = l->getHpGageBar();
        auto bar = [gauge](int i) {
            return gauge && gauge->getBar(i) ? gauge->getBar(i)->getPercentage() : -1.f;
        };
        std::snprintf(line, sizeof(line), "state %d score label %s time label %s gauge %.2f/%.2f\n",
                      l->getGameState(), text(l->getScoreLabel()).c_str(),
                      text(l->getPlayTimeLabel()).c_str(), bar(0), bar(1));
        return out + line;
    }
    // The outcome after the end: the units left, score, combo counters and gold.
    static std::string outcomeLines() {
        std::string out = unitLines();
        char line[160];
        std::snprintf(line, sizeof(line), "score %d time %d total %d combos", gd()->getGameScore(),
                      gd()->getTimeScore(), gd()->getInfTotalScore());
        out += line;
        for (int g = 0; g < 6; ++g) out += " " + std::to_string(gd()->getGameResult_Combo(g));
        std::snprintf(line, sizeof(line), "\ngold %d\n", layer() ? layer()->getGold() : -1);
        return out + line;
    }
    // The unmasked board and the generator's state.
    static std::string boardLines() {
        std::string out;
        for (const std::string& row : battletest::boardText()) out += row + "\n";
        char line[64];
        std::snprintf(line, sizeof(line), "rand %012" PRIx64 "\n", Rand48::state());
        return out + line;
    }
    static std::string digest() { return boardLines() + outcomeLines(); }

    static uint64_t fnv(const std::string& text) { return vqtest::fnv1a(text); }
};

}  // namespace stagetest
