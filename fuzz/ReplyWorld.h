#pragma once
// The world the reply fuzzer plays in, without a test framework: the stage battle's tables, a
// player logged in with vqtest::kLoginStage, a recording transport instead of the network, and the
// two places where numbers from replies end up: the lobby (its world map, status bar and tabs) and
// a stage battle. Every input starts from the same state: the generator and the mask reseeded, the
// login answered again, a fresh lobby.

#include <cstddef>
#include <string>

#include "support/EngineHarness.h"
#include "support/RecordingTransport.h"

class HttpMgr;
class LobbyLayer;

namespace fuzzworld {

class ReplyWorld {
public:
    ReplyWorld();

    // A fresh start for one input: seeds, login, lobby.
    void begin();
    // Posts a request of `tag` from the lobby and serves it and every follow-up (see serve()).
    void post(const std::string& tag);
    // Answers every request still unanswered: those of the fuzzed tag with the fuzzed reply (the
    // first of them first fails once with `failFirst`), the others with a plain accepting reply of
    // their own. A resend question is answered with Cancel. Bounded, so no reply loop hangs.
    void serve();
    // The lobby after the reply: its tabs that read stored numbers, then a new lobby built on them.
    void visitLobby();
    // A stage battle started from the lobby (with the first helper when the list has one), in play
    // with every enemy at 1 HP, run to its end request, which is served, and on to its result.
    void playBattle();
    // Nothing left outstanding, no resend question, no overlay held; a plain scene again.
    bool end();

    void setReply(const std::string& tag, const std::string& reply, bool failFirst);

private:
    bool runUntil(bool (*done)(), float seconds);

    vqtest::EngineHarness h_;
    vqtest::RecordingTransport transport_;
    HttpMgr* http_ = nullptr;
    size_t served_ = 0;  // requests of the transport answered so far
    std::string tag_, reply_;
    bool failFirst_ = false;
};

}  // namespace fuzzworld
