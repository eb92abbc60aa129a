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
