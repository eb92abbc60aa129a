/*
 * Builds the defeat popup and turns its buttons into calls on the battle layer. createUI runs the
 * base init and then initUI, which lays out title and tip in the frame's coordinates and the
 * buttons around the popup's own origin, with the set chosen by game mode. The handlers find the
 * battle layer through getParent, so the popup has to be a direct child of that layer for its
 * buttons to act.
 */
#include "battle/scene/UI_GameFail.h"

#include "battle/scene/GameMainLayer.h"
#include "battle/scene/UI_Result.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Rand48.h"
#include "core/SndMgr.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

using namespace engine;

UI_GameFail* UI_GameFail::createUI() {
    auto* popup = new UI_GameFail();
    if (popup->BlockLayer::init() && popup->initUI()) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool UI_GameFail::initUI() {
    setAnchorPoint(Point(0.f, 0.f));
    // Without its frame the popup still offers its ways out, placed as around a frame of the
    // usual size; the frame's pictures and tip are left out with it.
    Node* frame = Sprite::create("Images/play/fail/fail_frame.png");
    if (!frame) {
        frame = Node::create();
        if (!frame) return false;
        // Given this size, the plain node stands in for the picture, both as parent of the title
        // and tip and as the measure for the button positions.
        frame->setContentSize(kDefaultFrameSize);
    }
    frame->setAnchorPoint(Point(0.5f, 0.5f));
    // The frame is centred on the popup's origin, so its lower edge lies at -height / 2. For a 600
    // by 500 frame the replay button stands at (-150, -350), 100 below that edge.
    frame->setPosition(Point(0.f, 0.f));
    addChild(frame, 1);
    const Size f = frame->getContentSize();

    if (Sprite* title = Sprite::create(Common::GetPath("Images/play/fail/fail_title.png"))) {
        title->setAnchorPoint(Point(0.5f, 0.5f));
        title->setPosition(Point(f.width / 2.f, f.height - 110.f));
        frame->addChild(title);
    }
    if (Sprite* caption = Sprite::create("Images/play/fail/fail_txt_tip.png")) {
        caption->setAnchorPoint(Point(1.f, 0.f));
        caption->setPosition(Point(140.f, 110.f));
        frame->addChild(caption);
    }
    // The remainder is 0 to 2, matching the three entries of the table; change the divisor
    // together with the table's size.
    m_nTipText = nGameFailMessage_1[Rand48::lrand48() % 3];
    if (LabelTTF* tip = LabelTTF::create(Common::GetStr(m_nTipText), Common::GetStr(1000), 32.f,
                                         Size(450.f, 357.f), kTextAlignmentLeft, kVerticalTextAlignmentTop)) {
        tip->setColor(Color3B(255, 255, 255));
        tip->setAnchorPoint(Point(0.f, 1.f));
        // The tip hangs from its top left corner, 10 to the right of the caption picture, whose
        // right edge is at 140.
        tip->setPosition(Point(150.f, 143.f));
        frame->addChild(tip);
    }

    struct Button {
        const char *normal, *pressed;
        Point at;
        int caption;
        float offset;
        SEL_MenuHandler handler;
    };
    const float fw = f.width, fh = f.height;
    std::vector<Button> buttons;
    // Mode 3 has no team button, and its replay button starts the game through gotoExt3Game
    // instead of retryGame.
    if (GameDataMgr::getInstance()->m_nGameMode == 3) {
        buttons = {{"Images/play/result/result_btn_replay_01.png",
                    "Images/play/result/result_btn_replay_01.png",
                    {-fw / 4.f, -fh / 2.f - 100.f},
                    32,
                    160.f,
                    menu_selector(UI_GameFail::callback_gotoExt3Game)},
                   {"Images/play/result/result_btn_main1_01.png",
                    "Images/play/result/result_btn_main1_02.png",
                    {fw / 4.f, -fh / 2.f - 100.f},
                    30,
                    160.f,
                    menu_selector(UI_GameFail::callback_GotoMainLobby)}};
    } else {
        buttons = {{"Images/play/result/result_btn_team_01.png",
                    "Images/play/result/result_btn_team_02.png",
                    {fw / 4.f, -fh / 2.f - 100.f},
                    33,
                    180.f,
                    menu_selector(UI_GameFail::callback_TeamManager)},
                   {"Images/play/result/result_btn_main2_01.png",
                    "Images/play/result/result_btn_main2_02.png",
                    {0.f, -fh / 2.f - 200.f},
                    30,
                    150.f,
                    menu_selector(UI_GameFail::callback_GotoMainLobby)},
                   {"Images/play/result/result_btn_replay_01.png",
                    "Images/play/result/result_btn_replay_02.png",
                    {-fw / 4.f, -fh / 2.f - 100.f},
                    32,
                    150.f,
                    menu_selector(UI_GameFail::callback_Retry)}};
    }
    for (const Button& b : buttons)
        UI_Result::addCaptionButton(this, b.normal, b.pressed, b.at, b.caption, b.offset, this, b.handler);

    // The sound starts while the popup is being built, before the caller has attached it, so
    // create it only when it is to be shown at once.
    SndMgr::getInstance()->PlayEffect(kDefeatEffect);
    return true;
}

void UI_GameFail::callback_Retry(Ref* sender) {
    (void)sender;
    // Retry needs a GameMainLayer, while the other handlers accept a parent that implements
    // IBattleLayer. Under a parent of another type the tap does nothing.
    if (auto* layer = dynamic_cast<GameMainLayer*>(getParent())) layer->retryGame();
}

void UI_GameFail::callback_TeamManager(Ref* sender) {
    (void)sender;
    if (auto* battle = dynamic_cast<IBattleLayer*>(getParent())) battle->gotoTeamManager();
}

void UI_GameFail::callback_GotoMainLobby(Ref* sender) {
    (void)sender;
    auto* battle = dynamic_cast<IBattleLayer*>(getParent());
    if (!battle) return;
    // The mode is read at the moment of the tap and picks the exit; UI_GameSuccess::leaveToLobby
    // makes the same choice.
    if (GameDataMgr::getInstance()->m_nGameMode == 3)
        battle->enterMainLobby_Result();
    else
        battle->enterMainLobby(nullptr);
}

void UI_GameFail::callback_gotoExt3Game(Ref* sender) {
    (void)sender;
    if (GameDataMgr::getInstance()->m_nGameMode != 3) return;
    if (auto* battle = dynamic_cast<IBattleLayer*>(getParent())) battle->gotoExt3Game();
}
