/*
 * Plays the versus intro before a PvP battle: two party slots slide in from opposite sides, a VS
 * picture lands between them, and the battle scene takes over. ShowUI puts everything under one
 * block layer, starts the animations and schedules waitingUI, which clears the screen and fades to
 * the scene from GamePVPLayer. Names and parties are read from GameDataMgr while ShowUI runs, so
 * the enemy record has to be set by then for the right-hand side to be filled.
 */
#include "modes/UIExt2Load.h"

#include <string>

#include "battle/scene/GamePVPLayer.h"
#include "core/GameDataMgr.h"
#include "core/ReplyRecords.h"
#include "core/SndMgr.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "lobby/LobbyScreenKit.h"
#include "ui/widgets/BlockLayer.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;
using lobbykit_ui::TextStyle;

namespace {
constexpr const char* kSlot = "Images/lobby_ui/battle/load/fight_load_slot.png";
GameDataMgr* gd() { return GameDataMgr::getInstance(); }
bool friendFight() { return gd()->m_nFriendFight != 0; }
}  // namespace

UIExt2Load* UIExt2Load::create() {
    auto* screen = new UIExt2Load();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

std::string UIExt2Load::myNameText() {
    // A friend fight shows the bare user name, as does a player with no ranking record yet.
    // Otherwise the score goes in front: score 1520 and name Ann give "(1520)Ann".
    const stExt2Rank* mine = gd()->m_pMyExt2Rank;
    if (friendFight() || !mine) return gd()->m_strUserName;
    return formatText("(%d)%s", {mine->nScore, std::string(mine->szName)});
}

std::string UIExt2Load::enemyNameText() {
    const stPVPInfo* enemy = gd()->m_pPVPEnemy;
    // With no enemy set the label text is empty, and ShowUI then leaves the party out too.
    if (!enemy) return std::string();
    if (friendFight()) return enemy->szName;
    return formatText("(%d)%s", {enemy->nPVPScore, std::string(enemy->szName)});
}

void UIExt2Load::ShowUI() {
    removeAllChildrenWithCleanup(true);
    // The labels went with the removed children, so the pointers are cleared before any early
    // return can leave them dangling.
    m_pMyName = m_pEnemyName = nullptr;
    m_pBlockLayer = BlockLayer::create();
    if (!m_pBlockLayer) return;
    addChild(m_pBlockLayer, 10);
    const Size v = Director::getInstance()->getVisibleSize();

    // Starts invisible at six times its size, then fades in and shrinks to normal from 1.0 to 1.2
    // seconds. The slots finish sliding at 0.3 + 0.5 = 0.8 seconds, so VS appears only once both
    // are in place; changing one delay means checking the other.
    if (Sprite* vs = Sprite::create("Images/lobby_ui/battle/load/fight_load_txt_vs.png")) {
        vs->setPosition(Point(v.width / 2, v.height / 2 + 30));
        vs->setScale(6.f);
        vs->setOpacity(0);
        m_pBlockLayer->addChild(vs, 1);
        vs->runAction(Sequence::create(
            DelayTime::create(1.f), CallFuncN::create(this, callfuncN_selector(UIExt2Load::callback_VSBGM)),
            Spawn::create(FadeIn::create(0.2f), ScaleTo::create(0.2f, 1.f))));
    }

    // One style serves both names; each slot sets its own alignment and colour before using it.
    TextStyle name;
    name.fontSize = 40;
    name.box = Size(500, 50);
    name.vAlign = kVerticalTextAlignmentBottom;
    if (Sprite* mine = Sprite::create(kSlot)) {
        mine->setPosition(Point(-v.width, v.height / 2 + 285));
        m_pBlockLayer->addChild(mine);
        name.hAlign = kTextAlignmentLeft;
        name.colour = Color3B(255, 252, 221);
        m_pMyName = lobbykit_ui::addText(mine, myNameText(), name, Point(0, 0),
                                         Point(5, mine->getContentSize().height + 10));
        if (Node* party = CommonUI::setMyPartyCardImage(0, nullptr, nullptr)) {
            party->setAnchorPoint(Point(0, 0));
            party->setPosition(Point(-39, -125));
            mine->addChild(party);
        }
        // Slides from beyond the left edge to 45% of the width. Only this slot carries the slide
        // sound, as both move at the same moment and it should be heard once.
        mine->runAction(
            Sequence::create(DelayTime::create(0.3f),
                             CallFuncN::create(this, callfuncN_selector(UIExt2Load::callback_SlideBGM)),
                             MoveTo::create(0.5f, Point(v.width * 0.45f, v.height / 2 + 285))));
    }
    if (Sprite* theirs = Sprite::create(kSlot)) {
        theirs->setPosition(Point(2 * v.width, v.height / 2 - 225));
        m_pBlockLayer->addChild(theirs);
        const Size s = theirs->getContentSize();
        name.hAlign = kTextAlignmentRight;
        name.colour = Color3B(255, 252, 211);
        m_pEnemyName = lobbykit_ui::addText(theirs, enemyNameText(), name, Point(1, 0),
                                            Point(s.width - 5, s.height + 10));
        if (const stPVPInfo* enemy = gd()->m_pPVPEnemy)
            if (Node* party = CommonUI::setPartyCardImage(enemy, nullptr, nullptr)) {
                party->setAnchorPoint(Point(0, 0));
                party->setPosition(Point(-39, -125));
                theirs->addChild(party);
            }
        theirs->runAction(Sequence::create(DelayTime::create(0.3f),
                                           MoveTo::create(0.5f, Point(v.width * 0.55f, v.height / 2 - 225))));
    }
    // Must leave time for the 1.2 seconds of animation, since waitingUI removes every node.
    schedule(schedule_selector(UIExt2Load::waitingUI), kWait);
}

void UIExt2Load::callback_VSBGM(Node*) { SndMgr::getInstance()->PlayEffect(kVsSound); }

void UIExt2Load::callback_SlideBGM(Node*) { SndMgr::getInstance()->PlayEffect(kSlideSound); }

void UIExt2Load::waitingUI(float) {
    // The schedule would repeat, so it is cancelled first to start the battle just once.
    unschedule(schedule_selector(UIExt2Load::waitingUI));
    // Cleanup also stops actions still running on the children, so no sound callback fires during
    // the fade.
    removeAllChildrenWithCleanup(true);
    m_pBlockLayer = nullptr;
    m_pMyName = m_pEnemyName = nullptr;
    if (Scene* fight = GamePVPLayer::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(2.f, fight, Color3B(255, 255, 255)));
}
