#pragma once
// The self-dismissing notice banner near the top of the lobby. Its one type is the quest notice: the
// quest the last quest check picked as progressed (title, description, progress), faded in after
// 0.2 s over 0.5 s, held 4.5 s and faded out over 0.5 s; then the banner and the alarm layer leave
// the parent. Each notice is shown once: building it clears the game state's update-quest slot.

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}

enum UIALARMTYPE { UIALARMTYPE_QUEST = 1 };
enum UIALARMT_APPEAR { UIALARMT_APPEAR_ALPHA = 1 };
enum UIALARMT_DISAPPEAR { UIALARMT_DISAPPEAR_ALPHA = 1 };

class UI_AlarmFunc;

class UI_Alarm : public engine::Layer {
public:
    static constexpr int kZOrder = 2147483647;

    // Null without a parent or when setType fails; otherwise the banner, already on the parent
    // (autoreleased, the parent holds it until the banner has faded out).
    static UI_Alarm* createUI(engine::Node* parent, int type, int appear, int disappear);
    const char* getTypeName() const override { return "UI_Alarm"; }

    // Type 1 needs a TB_QUEST row for the update quest and the banner picture; false (nothing left
    // on the parent) without them.
    bool setType(engine::Node* parent, int type, int appear, int disappear);
    // Builds the quest banner and clears the update-quest slot; false without a row.
    bool showQuestUI();

    void appear_Alpha();
    void showAlpha();
    void selectDisappear();
    void disappear_Alpha();
    // Removes the banner, resets the fields and takes the alarm off its parent (which may free it).
    void clearData();

    engine::Sprite* getBanner() const { return m_pBanner; }

private:
    int m_nType = 0;
    int m_nAppear = 0;
    int m_nDisappear = 0;
    engine::Sprite* m_pBanner = nullptr;   // a child while shown
    UI_AlarmFunc* m_pAlarmFunc = nullptr;  // a child of the banner
};

// Carries the banner's action callbacks, so that they end with the banner. The data of each is the
// alarm.
class UI_AlarmFunc : public engine::Node {
public:
    static UI_AlarmFunc* create();
    const char* getTypeName() const override { return "UI_AlarmFunc"; }

    void callback_Appearfunc(engine::Node* node, void* alarm);
    void callback_Appearfinish(engine::Node* node, void* alarm);
    void callback_Disappearfinish(engine::Node* node, void* alarm);
};
