#pragma once
// The modal announcement of a just-finished quest: an animated "complete" emblem, the quest's title,
// a fixed line and a button to the quest list (or, in the level-master form, to the mailbox's
// presents), plus a close button. A tap on the dimmed area does nothing. The lobby adds it above its
// screens; the quest's category becomes the remembered quest tab.

#include "engine/Types.h"
#include "ui/widgets/BlockLayer.h"

namespace engine {
class Menu;
class Node;
class Sprite;
}  // namespace engine

class UI_QuestEffect : public BlockLayer {
public:
    static constexpr int kQuestTab = 24;
    static constexpr int kMailTab = 10;
    static constexpr int kMailPresentsTab = 3;
    static constexpr int kDrawAction = 3;
    static constexpr int kLineText = 5368;
    static constexpr int kQuestButtonText = 88;
    static constexpr int kCloseText = 42;
    static constexpr int kMailText = 162;

    // Returned autoreleased; null when the emblem, the message or the initialisation fails.
    static UI_QuestEffect* createUI(int questId);
    const char* getTypeName() const override { return "UI_QuestEffect"; }

    bool initUI(int questId);
    bool create_CompleteUI();
    bool create_MessageUI(int questId);
    // The level-master form: the quest-list button becomes the mail button.
    void lvMasterSetting();

    void clickQuestUI(engine::Ref* sender);
    void clickMailBoxUI(engine::Ref* sender);
    void clickExit(engine::Ref* sender);

    engine::Sprite* getPanel() const { return m_pPanel; }
    engine::Menu* getButtonMenu() const { return m_pButtonMenu; }

private:
    // Switches the lobby to `tab` and closes the draw show after a draw reply; then goes.
    void leaveTo(int tab);
    engine::Menu* makeButton(const char* normal, const char* selected, engine::SEL_MenuHandler handler,
                             int text, const engine::Point& at);

    engine::Node* m_pEffectLayer = nullptr;
    engine::Menu* m_pButtonMenu = nullptr;
    engine::Sprite* m_pPanel = nullptr;
};
