#pragma once
// Shared by the stage battle tests: the scenario with its server's end and continue replies, the
// scripted moves, the battle's digest and popup lookups.

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/board/UI_MovePuzzle.h"
#include "engine/MenuItem.h"
#include "platform/JniHelper.h"
#include "support/StageScenario.h"
#include "ui/widgets/CustomPopup.h"

namespace stagetest {

inline const char* kGameEndReply =
    R"({"returncode":1,"gem":100,"gold":5025,"stage":3,"getexp":[],)"
    R"("showreward":[{"type":1,"value":300},{"type":3,"value":5},{"type":1,"value":150}],)"
    R"("score":{"idx":3,"score":2500,"grade":2},"totalgrade":7})";

struct StageFixture : StageScenario {
    StageFixture() {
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

    // The outcome: unmasked board, every unit's HP, score, combo counters, gold, the generator.
    static std::string digest() {
        std::string out;
        char line[160];
        for (const std::string& row : battletest::boardText()) out += row + "\n";
        for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
            const stCreature* r = static_cast<Creature*>(gd()->getCreatureData(i))->getStCreature();
            std::snprintf(line, sizeof(line), "unit %d team %d hp %d/%d state %d\n", r->nSequenceID, r->nTeam,
                          r->getCurHP(), r->getMaxHP(), r->nState);
            out += line;
        }
        std::snprintf(line, sizeof(line), "score %d time %d total %d combos", gd()->getGameScore(),
                      gd()->getTimeScore(), gd()->getInfTotalScore());
        out += line;
        for (int g = 0; g < 6; ++g) out += " " + std::to_string(gd()->getGameResult_Combo(g));
        std::snprintf(line, sizeof(line), "\ngold %d rand %012" PRIx64 "\n",
                      layer() ? layer()->getGold() : -1, Rand48::state());
        out += line;
        return out;
    }

    static uint64_t fnv(const std::string& text) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        return h;
    }
};

}  // namespace stagetest
