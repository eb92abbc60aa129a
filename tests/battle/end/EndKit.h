#pragma once
// Shared by the battle-end tests: a stage won or lost as a player plays it, the end screens it
// leaves on the battle layer, and the road back to the lobby.

#include <functional>
#include <string>

#include "battle/scene/StageKit.h"
#include "battle/scene/UI_GameFail.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/UI_Result.h"
#include "engine/Menu.h"
#include "lobby/LobbyLayer.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/RewardCard.h"

namespace endtest {

using Reply = vqtest::GameServer::Reply;

inline constexpr const char* kEndFailed = "The result could not be saved";
inline constexpr const char* kSelectReply =
    R"({"returncode":1,"gem":90,"gold":5100,"reward":{"type":3,"value":5}})";

struct EndFixture : stagetest::StageFixture {
    EndFixture() {
        uikit::putString(UI_GameSuccess::kEndFailedText, kEndFailed);
        uikit::putString(UI_Result::kPlayTimeText, "%d min %d s");
        for (auto [id, text] : {std::pair{30, "Lobby"}, {31, "Next"}, {32, "Retry"}})
            uikit::putString(id, text);
        server->on("selectreward",
                   [](const vqtest::GameServer::Request&) { return Reply::json(kSelectReply); });
    }

    // The stage's manifest without the pictures named, as an install that lacks them.
    void withoutPictures(std::initializer_list<const char*> names) {
        EXPECT_TRUE(vqtest::writeManifest(
            h, vqtest::manifestWithout(boardtest::BoardScenario::projectManifest() + unitManifest(), names)));
    }

    template <typename T>
    static T* child() {
        GameMainLayer* l = layer();
        if (!l) return nullptr;
        for (engine::Node* n : l->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }

    // Plays the scripted stage (one slide a wave) until the victory popup stands.
    UI_GameSuccess* win() { return playToVictory(start()); }
    // The same from a battle started some other way (the stage road's start button).
    UI_GameSuccess* playToVictory(GameMainLayer* l) {
        if (!l) return nullptr;
        playWaves(l, [] { return child<UI_GameSuccess>() != nullptr; });
        return child<UI_GameSuccess>();
    }
    // One slide a wave, half a second into it, until `done` holds; false when it never did.
    bool playWaves(GameMainLayer* l, const std::function<bool()>& done, float seconds = 120.f) {
        int moved = -1;
        return runUntil(
            [&] {
                const int wave = gd()->getCurrentStageNumber();
                if (l->getGameState() == 3 && moved != wave && !l->isDataError() && runFor(0.5f)) {
                    moved = wave;
                    loadBoard({"2311414", "1315355", "5245353", "1251443", "5235113"});
                    slideUp(0);
                }
                return done();
            },
            seconds);
    }
    // True once every `seconds` of battle time, counted from the first call.
    bool runFor(float seconds) {
        if (waveClock < 0.f) waveClock = 0.f;
        waveClock += 1.f / 60.f;
        if (waveClock < seconds) return false;
        waveClock = -1.f;
        return true;
    }
    float waveClock = -1.f;

    // The victory popup's wait over (the reply applied), its tap, the result screen.
    UI_Result* toResult() {
        UI_GameSuccess* v = child<UI_GameSuccess>();
        if (!v) return nullptr;
        if (!pump([&] { return HttpMgr::getInstance()->getOutstandingCount() == 0; })) return nullptr;
        h.advance(2.1f);
        if (!v->isTapAllowed()) return nullptr;
        h.tap(engine::Point(360.f, 200.f));
        h.step();
        return child<UI_Result>();
    }
    // The result screen's prompt tapped; the cards dealt and clickable.
    bool dealCards(UI_Result* r) {
        h.advance(1.1f);
        if (!r->getTouchPrompt() || !r->getTouchPrompt()->isVisible()) return false;
        h.tap(engine::Point(360.f, 1200.f));
        return runUntil([&] { return r->isCardsClickable(); }, 10.f);
    }
    // Taps holder k's card back; true when the pick's buttons are up.
    bool pick(UI_Result* r, int k) {
        engine::Node* back = r->getHolder(k) ? r->getHolder(k)->getChildByTag(UI_Result::kTagBack) : nullptr;
        if (!back || back->getChildren().empty()) return false;
        // The card spins face down: a tap lands when its face is turned enough to the player.
        for (int i = 0; i < 120 && r->isCardsClickable(); ++i) {
            h.tapNode(back->getChildren().front());
            h.step();
        }
        if (r->getPickedCard() != k) return false;
        return runUntil(
            [&] { return r->getOkButton() && r->getOkButton()->isVisible() && !r->isCardsClickable(); }, 5.f);
    }
    // The holder's reward card shows `amount`.
    bool cardShows(engine::Node* holder, const std::string& amount) const {
        return holder && h.showsText(holder->getChildByTag(UI_Result::kTagCard), amount);
    }
    // The 1 s fade done: the lobby is the running scene's child 10002.
    bool atLobby() {
        h.advance(1.2f);
        engine::Scene* scene = h.runningScene();
        return scene && dynamic_cast<LobbyLayer*>(scene->getChildByTag(10002)) != nullptr;
    }
    // The popup (tag 9999) anywhere on screen that shows `text`, or null.
    CustomPopup* popupWith(const std::string& text) const {
        for (engine::Node* n : h.byText(text))
            for (engine::Node* up = n; up; up = up->getParent())
                if (auto* p = dynamic_cast<CustomPopup*>(up)) return p;
        return nullptr;
    }
    static engine::Node* menuItemOf(engine::Menu* menu) { return vqtest::EngineHarness::menuItemOf(menu); }
};

}  // namespace endtest
