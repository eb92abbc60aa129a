#pragma once
// The party team-colour evaluator: counts the five heroes' creature types, card kinds, grades and
// classes, then walks the TB_PARTY rows (50 keys a frame, loading overlay up) and records every
// row the party meets in GameDataMgr's owned team-colour list, keeping the best by priority.
// A layer singleton, attached to the running scene while it evaluates; never freed.

#include "engine/Layer.h"

class TeamColorMgr : public engine::Layer {
public:
    static constexpr int kFirstKey = 1000;
    static constexpr int kKeysPerFrame = 50;

    static TeamColorMgr* getInstance();
    const char* getTypeName() const override { return "TeamColorMgr"; }

    // The five hero sequence ids to evaluate; a negative first id evaluates the current party.
    void setCalcPartyData(int id1, int id2, int id3, int id4, int id5);
    void calcPartyTeamColor();
    void calcScheduler(float dt);

    bool isDone() const { return m_bDone; }
    int getBestKey() const { return m_nBestKey; }
    int getInput(int i) const { return i >= 0 && i < 5 ? m_nInput[i] : 0; }
    int getCurrentKey() const { return m_nCurKey; }

private:
    TeamColorMgr() = default;
    bool isMet(const struct TB_PARTY& row) const;

    int m_nInput[5] = {-1, -1, -1, -1, -1};
    int m_nType[4] = {};
    int m_nCardKind[4] = {};
    int m_nGrade[11] = {};
    int m_nClass[11] = {};
    int m_nCurKey = kFirstKey;
    int m_nEndKey = kFirstKey;
    int m_nBestKey = 0;
    int m_nBestValue = 0;
    bool m_bDone = true;
    bool m_bHoldsOverlay = false;  // the running evaluation took an overlay count
};
