/*
 * Shows the animated victory screen and holds the player on it until the reply to the battle's end
 * request is settled. initUI hangs the parts on one content node, so they grow together, and
 * schedules waitingTime. That poll ends in readyForTap, which unlocks the tap, in a popup leading
 * to the lobby, or, for an expired stage key, by leaving the exit to the stage battle. Once
 * unlocked, click_BackImage goes on to the PvP ready screen or the result screen. The customising
 * methods need the content node, so they may only follow a successful createUI.
 */
#include "battle/scene/UI_GameSuccess.h"

#include "battle/scene/UI_Result.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "net/HttpMgr.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace {

// Middle of the 500 by 500 content node; the positions of its children are measured from that
// node's lower left corner.
const Point kCentre(250.f, 250.f);

// One round takes 0.8 s and passes through scale 1 after each stretch, so the loop restarts
// without a jump. With (1.02, 1, 1, 1.1) the picture grows 2% wider, settles, grows 10% taller and
// settles again.
FiniteTimeAction* pulse(float sx1, float sy1, float sx2, float sy2) {
    return RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, sx1, sy1), ScaleTo::create(0.2f, 1.f),
                                                  ScaleTo::create(0.2f, sx2, sy2),
                                                  ScaleTo::create(0.2f, 1.f)));
}

FiniteTimeAction* framePulse() {
    return RepeatForever::create(Sequence::create(ScaleTo::create(1.f, 0.75f), ScaleTo::create(1.f, 1.f)));
}

LabelAtlas* stageAtlas(const char* font, int map, int stage) {
    // The font picture is cut into 40 by 53 cells in character code order from '+' (43). The '-'
    // is therefore two cells after the first and '0' five, and a replacement font must keep that
    // order. The "000" is only a start text: map 3, stage 5 becomes "3-5".
    LabelAtlas* label = LabelAtlas::create("000", font, 40, 53, '+');
    if (label) label->setString(formatText("%d-%d", {map, stage}));
    return label;
}

}  // namespace

UI_GameSuccess* UI_GameSuccess::createUI(int group, int stage) {
    auto* popup = new UI_GameSuccess();
    if (popup->BlockLayer::init() && popup->initUI(group, stage)) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool UI_GameSuccess::initUI(int group, int stage) {
    setAnchorPoint(Point(0.f, 0.f));
    // 1. The content pops open.
    m_pContent = Sprite::create();
    // This is the one part initUI cannot do without; a missing picture further down is just
    // skipped.
    if (!m_pContent) return false;
    m_pContent->setAnchorPoint(Point(0.5f, 0.5f));
    // The sprite has no picture to take a size from, and the centre anchor needs one to scale
    // around the middle.
    m_pContent->setContentSize(Size(500.f, 500.f));
    m_pContent->setScale(0.1f);
    addChild(m_pContent, 1, kTagContent);
    m_pContent->runAction(ScaleTo::create(1.f, 1.f));

    // 2. Halo, wings, frame.
    Sprite* halo = Sprite::create("Images/play/success/success_frame02.png");
    if (halo) {
        halo->setAnchorPoint(Point(0.5f, 0.5f));
        halo->setPosition(kCentre);
        halo->setScale(0.8f);
        m_pContent->addChild(halo, 0, kTagHalo);
    }
    struct Wing {
        const char* file;
        Point anchor, at;
        float angle;
        int tag;
    };
    // The two wings mirror each other: the anchors 0.88 and 0.12 add up to 1, so each turns about
    // a point near its inner edge, and the angles have opposite signs.
    for (const Wing& w :
         {Wing{"Images/play/success/success_wing_L.png", {0.88f, 0.22f}, {230.f, 170.f}, 15.f, kTagWingL},
          Wing{"Images/play/success/success_wing_R.png", {0.12f, 0.22f}, {265.f, 170.f}, -15.f, kTagWingR}}) {
        Sprite* wing = Sprite::create(w.file);
        if (!wing) continue;
        wing->setAnchorPoint(w.anchor);
        wing->setPosition(w.at);
        m_pContent->addChild(wing, 0, w.tag);
        wing->runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(1.f, w.angle), RotateTo::create(1.f, 0.f))));
    }
    if (Sprite* frame = Sprite::create("Images/play/success/success_frame01.png")) {
        frame->setAnchorPoint(Point(0.5f, 0.5f));
        frame->setPosition(kCentre);
        m_pContent->addChild(frame, 2, kTagFrame);
        frame->runAction(framePulse());
    }

    // 3. The stage label.
    addStageLabel(group, stage);

    // 4. Title and touch prompt.
    if (Sprite* title = Sprite::create(Common::GetPath("Images/play/success/success_title.png"))) {
        title->setPosition(Point(250.f, 200.f));
        m_pContent->addChild(title, 3, kTagMessage);
        title->runAction(pulse(1.02f, 1.f, 1.f, 1.1f));
        m_pMessageImage = title;
    }
    m_pTouchPrompt = Sprite::create(Common::GetPath("Images/play/success/success_btn_touch.png"));
    if (m_pTouchPrompt) {
        m_pTouchPrompt->setPosition(Point(250.f, -100.f));
        // The prompt stays hidden until readyForTap, so it does not invite a tap that
        // click_BackImage would ignore.
        m_pTouchPrompt->setVisible(false);
        m_pContent->addChild(m_pTouchPrompt, 4, kTagPrompt);
    }

    // 5. Twinkles.
    static const struct {
        float dx, dy, delay;
    } kTwinkles[8] = {{100.f, 100.f, 3.0f}, {30.f, -60.f, 4.2f},    {45.f, -200.f, 6.5f},
                      {125.f, 0.f, 5.5f},   {-200.f, -200.f, 4.5f}, {0.f, 200.f, 2.5f},
                      {-169.f, 11.f, 2.0f}, {-50.f, -180.f, 3.5f}};
    // The differing delays keep the twinkles out of step: a round lasts the delay plus 0.9 s, so
    // 2.9 s for the shortest and 7.4 s for the longest.
    for (const auto& t : kTwinkles) twinkleEffect(Point(kCentre.x + t.dx, kCentre.y + t.dy), 0.5f, t.delay);

    // 6. Start.
    if (halo) rotationImage(halo);
    m_bTapAllowed = false;
    schedule(schedule_selector(UI_GameSuccess::waitingTime), kWaitInterval);
    SndMgr::getInstance()->StopBGM(true);
    SndMgr::getInstance()->PlayEffect(kVictoryEffect);
    return true;
}

// Groups 101 to 200 are hard and those above 200 hell; the rest, 100 included, are shown with
// their own number. The offset is taken off before display, so group 103 reads as map 3 with the
// hard caption and group 205 as map 5 with the hell one.
void UI_GameSuccess::addStageLabel(int group, int stage) {
    const bool hard = group >= 101 && group <= 200;
    const bool hell = group > 200;
    if (!hard && !hell) {
        if (LabelAtlas* label = stageAtlas("fonts/success_font.png", group, stage)) {
            label->setAnchorPoint(Point(0.5f, 0.5f));
            label->setPosition(Point(250.f, 320.f));
            m_pContent->addChild(label, 3, kTagLabel);
        }
        return;
    }
    Node* holder = Node::create();
    holder->setAnchorPoint(Point(0.5f, 0.5f));
    holder->setPosition(Point(250.f, 320.f));
    m_pContent->addChild(holder, 3);
    const std::string caption = hard ? Common::GetPath("Images/play/success/success_txt_hard.png")
                                     : std::string("Images/play/success/success_txt_hell.png");
    // Stays 0 when the caption picture is missing; the label then moves left and the centring
    // below still works.
    float w = 0.f;
    if (Sprite* s = Sprite::create(caption)) {
        s->setAnchorPoint(Point(0.f, 0.5f));
        s->setPosition(Point(0.f, 0.f));
        holder->addChild(s);
        w = s->getContentSize().width;
    }
    float lw = 0.f;
    if (LabelAtlas* label = stageAtlas(hard ? "fonts/success_font.png" : "fonts/hell_font.png",
                                       group - (hard ? 100 : 200), stage)) {
        label->setAnchorPoint(Point(0.f, 0.5f));
        label->setPosition(Point(w + 5.f, 0.f));
        holder->addChild(label, 0, kTagLabel);
        lw = label->getContentSize().width;
    }
    // Centres caption and label as a pair in the 500 wide content: widths of 120 and 160 put the
    // holder at x 110.
    holder->setPositionX((500.f - (w + lw)) * 0.5f);
}

void UI_GameSuccess::twinkleEffect(const Point& position, float shown, float delay) {
    Sprite* s = Sprite::create("Images/play/success/success_eff.png");
    if (!s) return;
    s->setPosition(position);
    // Starts transparent, because the loop opens with the delay and the star would otherwise be
    // visible until its first fade out.
    s->setOpacity(0);
    m_pContent->addChild(s);
    s->runAction(RepeatForever::create(Sequence::create(DelayTime::create(delay), FadeIn::create(0.2f),
                                                        DelayTime::create(shown), FadeOut::create(0.2f))));
}

void UI_GameSuccess::rotationImage(Sprite* sprite) {
    if (sprite) sprite->runAction(RepeatForever::create(RotateBy::create(4.f, 360.f)));
}

// ---- Customisation ----

void UI_GameSuccess::changeMessageImage(const char* file) {
    Point at(250.f, 200.f);
    int z = 1;
    if (m_pMessageImage) {
        // Position and depth are read before the removal, which may free the old picture; the new
        // one takes over both.
        at = m_pMessageImage->getPosition();
        z = m_pMessageImage->getZOrder();
        m_pMessageImage->removeFromParentAndCleanup(true);
        m_pMessageImage = nullptr;
    }
    // The old picture is gone by now, so a null or unloadable file leaves the popup without a
    // message and m_pMessageImage null, which changePosByPvp checks for.
    Sprite* s = file ? Sprite::create(file) : nullptr;
    if (!s) return;
    s->setPosition(at);
    m_pContent->addChild(s, z, kTagMessage);
    s->runAction(pulse(1.02f, 1.f, 1.f, 1.1f));
    m_pMessageImage = s;
}

void UI_GameSuccess::changeFrameImage(const char* file) {
    Point at = kCentre;
    int z = 2;
    // No member points to the frame, so it is found by its tag; the replacement must carry the
    // same tag to be replaceable in turn.
    if (Node* old = m_pContent->getChildByTag(kTagFrame)) {
        at = old->getPosition();
        z = old->getZOrder();
        old->removeFromParentAndCleanup(true);
    }
    Sprite* s = file ? Sprite::create(file) : nullptr;
    if (!s) return;
    s->setAnchorPoint(Point(0.5f, 0.5f));
    s->setPosition(at);
    m_pContent->addChild(s, z, kTagFrame);
    s->runAction(framePulse());
}

void UI_GameSuccess::chageFont(LabelAtlas* label) {
    Point at(250.f, 320.f);
    int z = 3;
    if (Node* old = m_pContent->getChildByTag(kTagLabel)) {
        at = old->getPosition();
        z = old->getZOrder();
        old->removeFromParentAndCleanup(true);
    }
    // A null label just removes the old one.
    if (!label) return;
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->setPosition(at);
    m_pContent->addChild(label, z, kTagLabel);
}

void UI_GameSuccess::addMessage(Node* node) {
    // There is one slot for an extra node: a new one replaces the last, and null only empties the
    // slot.
    m_pContent->removeChildByTag(kTagExtra, true);
    if (!node) return;
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(kCentre);
    m_pContent->addChild(node, 3, kTagExtra);
}

void UI_GameSuccess::changePosByPvp() {
    if (!m_pMessageImage) return;
    // The pulse scales to absolute values around 1 and would overwrite the 0.75 set next.
    // changeMessageImage starts a new pulse, so call it before this method, not after.
    m_pMessageImage->stopAllActions();
    m_pMessageImage->setScale(0.75f);
    m_pMessageImage->setPosition(GameDataMgr::getInstance()->m_nFriendFight != 0 ? Point(250.f, 240.f)
                                                                                 : Point(250.f, 320.f));
}

// ---- The wait and the tap ----

void UI_GameSuccess::readyForTap() {
    m_bTapAllowed = true;
    // Ending the poll here also keeps a later tick from starting the prompt's fade a second time.
    unschedule(schedule_selector(UI_GameSuccess::waitingTime));
    if (!m_pTouchPrompt) return;
    m_pTouchPrompt->setVisible(true);
    m_pTouchPrompt->setOpacity(0);
    m_pTouchPrompt->runAction(RepeatForever::create(
        Sequence::create(FadeIn::create(0.5f), DelayTime::create(1.f), FadeOut::create(0.5f))));
}

void UI_GameSuccess::waitingTime(float dt) {
    (void)dt;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Mode 2 does not wait for a reply: the first tick of the poll unlocks the tap.
    if (gd->m_nGameMode == 2) {
        readyForTap();
        return;
    }
    // While the loading display is up the reply is not even looked at; the next tick tries again.
    if (LoadingMgr::getInstance()->IsShow()) return;
    HttpMgr* http = HttpMgr::getInstance();
    const std::string& tag = gd->m_strBattleEndTag;
    const HttpMgr::TagReply reply = tag.empty() ? HttpMgr::TagReply{} : http->getTagReply(tag);
    // Still under way, so the schedule stays in place and the next tick asks again.
    if (reply.pending) return;
    // Only a reply that has arrived with return code 1 unlocks the tap; any other settled outcome
    // falls through to the failure handling.
    if (reply.arrived && reply.hasReturnCode && reply.returnCode == 1) {
        readyForTap();
        http->setIsSuccess(false);
        return;
    }
    // Refused, or the transfer was given up: no reward is coming. The stage battle answers an
    // expired play key (-6) with its own popup that leaves; everything else is ours.
    unschedule(schedule_selector(UI_GameSuccess::waitingTime));
    const bool stageExpired =
        gd->m_nGameMode != 3 && reply.arrived && reply.hasReturnCode && reply.returnCode == -6;
    // The tap stays locked here, so this popup offers no way out of its own beside the stage
    // battle's.
    if (stageExpired) return;
    // The tap stays locked behind this popup, so the lobby is reached through its button, which
    // calls callbackLeaveToLobby.
    CustomPopup::Create_Popup(this, menu_selector(UI_GameSuccess::callbackLeaveToLobby), nullptr, nullptr, 1,
                              "", Common::GetStr(kEndFailedText), "", this);
}

void UI_GameSuccess::callbackLeaveToLobby(Ref* sender) {
    (void)sender;
    leaveToLobby();
}

void UI_GameSuccess::leaveToLobby() {
    auto* battle = dynamic_cast<IBattleLayer*>(getParent());
    // The parent is preferred; the registered main layer serves when the parent is no battle
    // layer.
    if (!battle) battle = GameDataMgr::getInstance()->getRefGamemainLayer();
    if (!battle) return;
    // Locked only once a battle layer is found, so a second tap cannot ask for the exit again
    // while the first is being carried out.
    m_bTapAllowed = false;
    // The exit may remove this popup from its layer while the call is still running.
    retain();
    // After a won soul-dungeon battle its plain exit (the other one reports a loss).
    if (GameDataMgr::getInstance()->m_nGameMode == 3)
        battle->enterMainLobby_Result();
    else
        battle->enterMainLobby(nullptr);
    release();
}

void UI_GameSuccess::click_BackImage() {
    if (!m_bTapAllowed) return;
    if (GameDataMgr::getInstance()->m_nGameMode == 2) {
        if (auto* battle = dynamic_cast<IBattleLayer*>(getParent())) battle->gotoPvpReady();
        return;
    }
    Node* parent = getParent();
    // The result screen is made before this popup is removed: if that fails, the popup is still
    // attached and leaveToLobby can find the battle through its parent.
    UI_Result* result = parent ? UI_Result::createUI() : nullptr;
    if (!result) {
        // No result screen: the tap still takes the player home.
        leaveToLobby();
        return;
    }
    m_bTapAllowed = false;
    // Removal may drop the last reference, and the handler still has to finish. The parent was
    // saved above because getParent no longer gives it once the popup is detached.
    retain();
    removeFromParentAndCleanup(true);
    parent->addChild(result, 200);
    Director* d = Director::getInstance();
    const Point o = d->getVisibleOrigin();
    const Size v = d->getVisibleSize();
    // Placed 100 below the middle of the visible area.
    result->setPosition(Point(o.x + v.width / 2.f, o.y + v.height / 2.f - 100.f));
    release();
}
