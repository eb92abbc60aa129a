#pragma once
// Game-state records that the table loading fills: collection book entries, combo-mission pool
// entries and attendance rewards. Plain values.

// One collection-book entry.
struct CollectionInfo {
    int nTableID = 0;           // TB_CREATURE key
    unsigned char bObtain = 0;  // obtained
    unsigned char bMaster = 0;  // mastered
};

// One combo mission (eMISSIONTYPE 0..4).
struct stMissionInfo {
    int nMissionID = 0;
    int nThreshold = 0;
    int nWeight = 0;
    int nStageStep = 0;
    int nMissionType = 0;
};

// One attendance reward of a day: the TB_ATTENDANCE row's first value (the lookup key) and second
// value.
struct stAttendanceInfo {
    int nKey = 0;
    int nValue = 0;
};
