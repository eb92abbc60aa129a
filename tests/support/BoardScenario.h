#pragma once
// A battle scene for the gem board, as the stage battle scene sets it up: the project's asset
// manifest, a battle layer stand-in that records what the board tells it (and hands the board's
// orbs and time-outs back to it), the board on that layer, the turn timer bound to it, a stored
// board from text, party and enemy units, and the combo skill and continue price rows. Serves the
// board tests and the board benchmark.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/AiFixture.h"
#include "battle/BattleFixture.h"
#include "battle/board/NewGemBoard.h"
#include "battle/board/PuzzleSprite.h"
#include "battle/board/UI_ComboPuzzle.h"
#include "battle/board/UI_MovePuzzle.h"
#include "battle/board/newPuzzleManager.h"
#include "battle/combat/SkillMgr.h"
#include "battle/combat/TurnMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Layer.h"
#include "support/AssetFixtures.h"
#include "support/ComboRows.h"
#include "support/EngineHarness.h"

namespace boardtest {

// The stage battle layer as the board sees it.
struct BoardLayer : aitest::RecordingLayer {
    engine::Node* node = nullptr;
    NewGemBoard* board = nullptr;
    engine::Point timeOverPoint;  // the point the layer keeps for a time-out
    int turnStarts = 0, discounts = 0, defeats = 0, continues = 0, results = 0;
    std::vector<int> scores;
    bool limitTurn = false;
    engine::Node* getBattleLayerNode() override { return node; }
    int getComboScore(int grade) override { return grade * 100; }
    void addScore(int grade) override { scores.push_back(grade); }
    bool isLimitTurn() override { return limitTurn; }
    void discountLimitTurn() override { ++discounts; }
    void turnStart(float seconds) override {
        ++turnStarts;
        if (board) board->startTurnProgress(seconds);
    }
    void turnEnd() override {
        if (board) board->endTurnProgress();
        RecordingLayer::turnEnd();
    }
    void turnTimeOver(bool force) override {
        RecordingLayer::turnTimeOver(force);
        if (board) board->timeOver(timeOverPoint, false);
    }
    void changeGem() override {
        if (board) board->changeGem();
    }
    void showDefeatUI() override { ++defeats; }
    void CallbackGotoContinue(engine::Ref*) override { ++continues; }
    void CallbackGotoResultBtn(engine::Ref*) override { ++results; }
};

// Runs the board's per-frame step from the scheduler, as the battle scene's update does.
class BoardFrame : public engine::Layer {
public:
    static BoardFrame* create(NewGemBoard* board) {
        auto* f = new BoardFrame();
        f->init();
        f->board_ = board;
        f->autorelease();
        return f;
    }
    void update(float dt) override {
        (void)dt;
        if (board_) board_->onGamePlay();
    }

private:
    NewGemBoard* board_ = nullptr;  // a sibling on the same scene
};

struct BoardScenario {
    vqtest::EngineHarness h;
    BoardLayer battle;
    engine::Layer* root = nullptr;
    NewGemBoard* board = nullptr;

    // `extraManifest`: manifest lines a test adds (pictures of its table rows).
    explicit BoardScenario(const std::string& extraManifest = {}) {
        EXPECT_TRUE(vqtest::writeManifest(h, projectManifest() + extraManifest));
        battletest::seedBattle(1700000000);
        putComboRows();
        root = engine::Layer::create();
        h.runLayer(root);
        battle.node = root;
        GameDataMgr::getInstance()->setRefGamemainLayer(&battle);
        TurnMgr::getInstance()->InitData(&battle);
        SkillMgr::getInstance()->initData();
        board = NewGemBoard::create();
        root->addChild(board, 1);
        board->createGemboard(&battle);
        board->setRefSkillCard(nullptr);
        battle.board = board;
        BoardFrame* ticker = BoardFrame::create(board);
        root->addChild(ticker);
        ticker->scheduleUpdate();
        h.step();
    }
    ~BoardScenario() {
        TurnMgr::getInstance()->InitData(nullptr);
        GameDataMgr::getInstance()->setRefGamemainLayer(nullptr);
    }
    BoardScenario(const BoardScenario&) = delete;
    BoardScenario& operator=(const BoardScenario&) = delete;

    static std::string projectManifest() {
        std::ifstream in(std::string(VQ_SOURCE_DIR) + "/assets/manifest.tsv");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Stores the board (rows from the top) and rebuilds every gem sprite from it.
    void loadBoard(const std::vector<std::string>& rows, const std::vector<std::vector<int>>& counts = {}) {
        battletest::setBoard(rows, counts);
        stGemBoard cells[5][7];
        GameDataMgr::getInstance()->getGemBoard(cells);
        newPuzzleManager* gems = newPuzzleManager::getInstance();
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c)
                gems->replacePuzzleObject(board->getMovePuzzle(), cells[r][c], c, 4 - r);
    }

    // The gems the player sees, as board text (rows from the top).
    static std::vector<std::string> spriteText() {
        std::vector<std::string> out;
        for (int r = 0; r < 5; ++r) {
            std::string line;
            for (int c = 0; c < 7; ++c) {
                PuzzleSprite* s = newPuzzleManager::getInstance()->getPuzzleInfo(c, 4 - r);
                const int t = s ? Common::getPuzzleType(s->getType()) : 0;
                line += t == ePUZZLETYPE_BOOM ? 'B' : t == 0 ? '.' : static_cast<char>('0' + t);
            }
            out.push_back(line);
        }
        return out;
    }

    // World point of a cell's centre (column, screen row from the bottom).
    engine::Point cell(int column, int screenRow) const {
        return board->convertToWorldSpace(
            board->getMovePuzzle()->getGemMove()->GetPuzzlePosbyIndex(column, screenRow));
    }

    // A drag through the centres of the given cells, one frame between touch events.
    void dragCells(const std::vector<std::pair<int, int>>& cells, bool lift = true) {
        h.touchDown(cell(cells[0].first, cells[0].second));
        h.step();
        for (size_t i = 1; i < cells.size(); ++i) {
            h.touchMove(cell(cells[i].first, cells[i].second));
            h.step();
        }
        if (lift) h.touchUp(cell(cells.back().first, cells.back().second));
    }

    // Frames until the combo layer is idle and out of its pause (at most `limit` seconds).
    float settle(float limit = 10.f) {
        float t = 0.f;
        while (t < limit && board->getComboPuzzle()->isBlocking()) {
            frame();
            t += vqtest::EngineHarness::kFrame;
        }
        return t;
    }

    // One frame of 1/60 s.
    void frame() {
        h.step();
        now += vqtest::EngineHarness::kFrame;
    }
    float now = 0.f;  // seconds of frames run through frame()
    void run(float seconds) {
        const int n = static_cast<int>(seconds / vqtest::EngineHarness::kFrame + 0.5f);
        for (int i = 0; i < n; ++i) frame();
    }
};

}  // namespace boardtest
