// The battle end reports sent when a story stage or an endless-tower floor is won ("gameend",
// "ext1gameend"). Their replies are handled with the stage battle messages.

#include <vector>

#include "net/HttpMgr.h"
#include "net/PacketWriter.h"

void HttpMgr::CSGameEnd(const int* items, int gold, int premium, int dropSum, int playKey, int result,
                        int score, int grade) {
    (void)items, (void)premium, (void)dropSum;
    net::PacketWriter w(m_nAccountID);
    w.number("getgold", gold)
        .number("playauthkey", playKey)
        .number("result", result)
        .number("score", score)
        .number("grade", grade);
    SendRequest(w.finish(), "gameend");
}

void HttpMgr::CSExt1GameEnd(int playKey, int score, int stage, int stageIndex) {
    net::PacketWriter w(m_nAccountID);
    w.number("playauthkey", playKey)
        .number("score", score)
        .number("stage", stage)
        .number("stageindex", stageIndex);
    SendRequest(w.finish(), "ext1gameend");
}

bool HttpMgr::CSGameStart(int stage, int helper, const int* items) {
    if (!checkSaveSendPacket("gamestart")) return false;
    std::vector<int> used;
    for (int i = 0; items && i < 8; ++i)
        if (items[i] != 0) used.push_back(items[i]);
    net::PacketWriter w(m_nAccountID);
    w.number("stageindex", stage).number("helpid", helper).numbers("useitem", used.data(), used.size());
    SendRequest(w.finish(), "gamestart");
    return true;
}

void HttpMgr::CSStaminaRequest() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "staminarequest"); }
