#pragma once
// The status panel of one battle creature: portrait under a radial cool-down dial, an HP bar with
// its "%d/%d" text, the names, a skill-name bubble, a dead overlay and the can't-act emoticon. The
// PvP scene shows ten; the stage battle shows them inside the 2x overlay. The panel keeps the
// creature's sequence id and looks the record up again when it needs it (records go with waves).

#include "engine/Layer.h"

class Creature;
struct stCreature;
namespace engine {
class LabelTTF;
class ProgressTimer;
class Sprite;
}  // namespace engine

class PvpCreatureInfo : public engine::Layer {
public:
    static constexpr int kEmoticonTag = 12;

    // Null without a creature or record. `showLevel`: the portrait shows the hero's level.
    static PvpCreatureInfo* createUI(Creature* creature, bool showLevel);
    const char* getTypeName() const override { return "PvpCreatureInfo"; }
    void onExit() override;

    bool isSequenceID(int seq) const { return m_nSequenceID != 0 && m_nSequenceID == seq; }
    int getSequenceID() const { return m_nSequenceID; }
    bool isAlly() const { return m_bAlly; }
    void updateHPProgressbar(int seq, int hp, int maxHp, int change);
    void updateCoolTime(float duration, float percent);
    void initCoolTime();
    void startCoolTime();
    void resetSkillProgress(int seq, int skillId);
    bool updateSkillName(int seq, int skillId);
    void dieCreature(int seq);
    void reviveCreature(int seq);
    void setBlinkImage(bool on);
    void addNoSkillImage(engine::Node* node);
    void resetNoskillState(float playTime);
    void clickProfile(engine::Ref* sender);

    engine::ProgressTimer* getDial() const { return m_pDial; }
    engine::ProgressTimer* getHpBar() const { return m_pHpBar; }
    engine::LabelTTF* getHpText() const { return m_pHpText; }
    engine::LabelTTF* getSkillText() const { return m_pSkillText; }
    engine::Sprite* getDeadImage() const { return m_pDeadImage; }
    engine::Sprite* getReadyFrame() const { return m_pReadyFrame; }

private:
    PvpCreatureInfo() = default;
    bool initUI(Creature* creature, bool showLevel);
    // The creature of this panel while it is in the battle list, else null.
    stCreature* record() const;
    void resetDial(float percent);
    void skillNameTick(float dt);

    float m_fSkillNameTime = 0.f;
    engine::ProgressTimer* m_pDial = nullptr;
    engine::ProgressTimer* m_pHpBar = nullptr;
    int m_nSequenceID = 0;
    bool m_bAlly = false;
    engine::LabelTTF* m_pHpText = nullptr;
    engine::LabelTTF* m_pSkillText = nullptr;
    engine::Sprite* m_pSkillBubble = nullptr;
    engine::Sprite* m_pDeadImage = nullptr;
    engine::Point m_ptDialHome;
    engine::Sprite* m_pReadyFrame = nullptr;
};
