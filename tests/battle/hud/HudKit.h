#pragma once
// Set-up of the battle HUD tests: the project's asset manifest (optionally without some lines, so
// a missing picture can be shown), the text and sound rows the widgets use, a fake battle layer
// that hands out its node, records can't-act notices and feeds HP changes to a gauge, and party
// heroes with table rows and battle units.

#include <sstream>
#include <string>
#include <vector>

#include "../AiFixture.h"
#include "../BattleFixture.h"
#include "battle/hud/NewHpGageBar.h"
#include "core/GameDataMgr.h"
#include "core/HeroRecords.h"
#include "core/TableMgr.h"
#include "engine/AudioEngine.h"
#include "engine/Layer.h"
#include "ui/WidgetKit.h"

namespace hudtest {

struct HudLayer : aitest::RecordingLayer {
    engine::Node* node = nullptr;
    NewHpGageBar* gauge = nullptr;
    std::vector<NoSkillImageInfo> notices;
    engine::Node* getBattleLayerNode() override { return node; }
    bool hasHpGageBar() const override { return gauge != nullptr; }
    void updateHpUI(int seq, int before, int maxHp, int change, int team, const TB_SKILL* skill,
                    bool critical) override {
        (void)seq, (void)before, (void)maxHp;
        if (gauge) gauge->subtractHp(team, change, skill, critical);
    }
    void setNoSkillImage(const NoSkillImageInfo& info) override { notices.push_back(info); }
};

inline const int kSounds[] = {22, 56, 63, 65, 66, 68, 69, 70, 85, 86, 87, 88, 89};

inline std::string soundPath(int id) { return "sound/fx_" + std::to_string(id) + ".ogg"; }

// The project's manifest without the lines that contain any of `drop`, plus `extra`.
inline std::string manifestWithout(const std::vector<std::string>& drop, const std::string& extra) {
    std::istringstream in(uikit::projectManifest());
    std::string out, line;
    while (std::getline(in, line)) {
        bool keep = true;
        for (const std::string& d : drop) keep = keep && line.find(d) == std::string::npos;
        if (keep) out += line + "\n";
    }
    return out + extra;
}

struct HudFixture {
    vqtest::EngineHarness h;
    HudLayer battle;
    engine::Layer* root = nullptr;

    explicit HudFixture(const std::string& extraManifest = {}, const std::vector<std::string>& drop = {}) {
        EXPECT_TRUE(vqtest::writeManifest(h, manifestWithout(drop, extraManifest)));
        uikit::putCommonRows();
        for (int id : kSounds) uikit::putSound(id, soundPath(id).c_str());
        battletest::seedBattle(1700000000);
        root = engine::Layer::create();
        h.runLayer(root);
        battle.node = root;
        GameDataMgr::getInstance()->setRefGamemainLayer(&battle);
        engine::AudioEngine::getInstance()->clearCalls();
    }
    ~HudFixture() { GameDataMgr::getInstance()->setRefGamemainLayer(nullptr); }
    HudFixture(const HudFixture&) = delete;
    HudFixture& operator=(const HudFixture&) = delete;

    static int played(int sound) { return uikit::countCalls("playEffect", soundPath(sound)); }
};

// A skill row with an icon picture the manifest lists (see kIconManifest).
inline TB_SKILL* addCardSkill(int id, int kind, float coolDown) {
    TB_SKILL* row = battletest::addSkill(id, kind);
    row->fCooldown = coolDown;
    std::snprintf(row->szIcon, sizeof(row->szIcon), "Images/icon/skill_icon.png");
    std::snprintf(row->szName, sizeof(row->szName), "Skill%d", id);
    return row;
}

inline const char* const kIconManifest = "Images/icon/skill_icon.png\timage\t60x60\n";

// Hero `seq` in party slot `slot` of team 0: an inventory record of creature row `creatureId`
// (made with the attribute) casting `skillId`.
inline void addPartyHero(int slot, int seq, int creatureId, int attribute, int skillId) {
    TB_CREATURE* row = battletest::addCreatureRow(creatureId);
    row->nAttribute = attribute;
    GameDataMgr* gd = GameDataMgr::getInstance();
    auto* hero = new stInvenCharacterInfo();
    hero->nTableID = creatureId;
    hero->nSequenceID = seq;
    hero->nLevel = 1;
    hero->spell1 = skillId;
    gd->setCreatureDataInventory(hero);
    gd->setPartyMemberID(0, seq, slot);
}

}  // namespace hudtest
