/*
 * Runs one scroll of the battlefield strip at a time through a small state machine. The caller
 * hands over the node, sets tile step, time and tile count, then starts a move by passing a scroll
 * state to setStageState. An action moves the node while a scheduler tick swaps tiles that have
 * left for new ones at the far end. The action's closing callback sets the finish state, which
 * stops the tick. Setting the current state again does nothing, so the same scroll state works
 * again only after another one has been set.
 */
#include "battle/hud/ParallaxScrollMgr.h"

#include <cstdio>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Lifetime.h"
#include "engine/ParallaxNode.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

}  // namespace

ParallaxScrollMgr* ParallaxScrollMgr::getInstance() {
    static ParallaxScrollMgr* instance = nullptr;
    // The reset lets go of the battlefield the instance holds, then of the instance.
    return engine::lifetime::single(instance, [] { return new ParallaxScrollMgr(); },
                                    [](ParallaxScrollMgr* gone) {
                                        gone->dropNode();
                                        gone->release();
                                    });
}

void ParallaxScrollMgr::initData() {
    moveFinish();
    dropNode();
    m_eStageState = eBATTLEBACKSTAGE_RESET;
    m_nPrevState = eBATTLEBACKSTAGE_RESET;
    m_ptTileStep = Point(10.f, 3.f);
    m_fMoveTime = 1.f;
    m_fCheckInterval = 1.f;
    m_ptMoveDistance = Point(10.f, 3.f);
    m_nMaxImage = 1;
    m_szFirstImage[0] = '\0';
}

void ParallaxScrollMgr::setFirstImageName(const char* name) {
    std::snprintf(m_szFirstImage, sizeof(m_szFirstImage), "%s", name ? name : "");
}

void ParallaxScrollMgr::dropNode() {
    if (m_pParallaxNode) m_pParallaxNode->release();
    m_pParallaxNode = nullptr;
}

void ParallaxScrollMgr::setparallaxScroll(ParallaxNode* node) {
    if (node == m_pParallaxNode) return;
    // The new node is retained before the old one is released, because that release could destroy
    // it if the old node held the last reference.
    if (node) node->retain();
    dropNode();
    m_pParallaxNode = node;
}

void ParallaxScrollMgr::initMoveVariable(float t, const Point& step) {
    m_ptTileStep = step;
    m_ptMoveDistance = step;
    m_fMoveTime = t;
    m_fCheckInterval = t;
}

// With a tile step of (100, 30), 3 steps over 6 s give a distance of (300, 90) and a check every 2
// s, one per step.
void ParallaxScrollMgr::setMoveTime(float time, float steps) {
    m_fMoveTime = time;
    m_fCheckInterval = steps > 0.f ? time / steps : time;
    m_ptMoveDistance = m_ptTileStep * steps;
}

void ParallaxScrollMgr::setStageState(int state) {
    if (state == m_eStageState) return;
    m_eStageState = state;
    m_nPrevState = state;
    switch (state) {
        case eBATTLEBACKSTAGE_RESET:
            dropNode();
            break;
        case eBATTLEBACKSTAGE_REMOVE:
            if (m_pParallaxNode) {
                moveFinish();
                // Cleanup stops the running move, so its finish callback no longer comes. The
                // reference held here keeps the node valid until dropNode.
                m_pParallaxNode->removeFromParentAndCleanup(true);
                dropNode();
                m_ptTileStep = m_ptMoveDistance = Point(10.f, 3.f);
                m_fMoveTime = 1.f;
                m_nMaxImage = 1;
            }
            break;
        case eBATTLEBACKSTAGE_SCROLL:
        case eBATTLEBACKSTAGE_SCROLL_EASEIN:
        case eBATTLEBACKSTAGE_SCROLL_EASEOUT:
        case eBATTLEBACKSTAGE_SCROLL_EASEINOUT:
            // Scroll states and move types run in the same order, so state 5 gives type 2, ease
            // out.
            MoveParallaxScroll(state - eBATTLEBACKSTAGE_SCROLL);
            break;
        case eBATTLEBACKSTAGE_FINISH:
            moveFinish();
            break;
        default:
            break;
    }
}

void ParallaxScrollMgr::MoveParallaxScroll(int type) {
    if (!m_pParallaxNode) return;
    MoveBy* move = MoveBy::create(m_fMoveTime, -m_ptMoveDistance);
    ActionInterval* eased = move;
    switch (type) {
        case eSCROLLMOVETYPE_EASEIN:
            eased = EaseIn::create(move, kEaseRate);
            break;
        case eSCROLLMOVETYPE_EASEOUT:
            eased = EaseOut::create(move, kEaseRate);
            break;
        case eSCROLLMOVETYPE_EASEINOUT:
            eased = EaseInOut::create(move, kEaseRate);
            break;
        default:
            break;
    }
    m_pParallaxNode->runAction(Sequence::create(
        eased, CallFunc::create(this, callfunc_selector(ParallaxScrollMgr::callBackscrollMovefinish))));
    // The recycle tick pauses with the battlefield the node lives on.
    Node* parent = m_pParallaxNode->getParent();
    const bool paused = parent && !parent->isRunning();
    scheduler()->unscheduleSelector(schedule_selector(ParallaxScrollMgr::schedule_CheckSprite), this);
    scheduler()->scheduleSelector(schedule_selector(ParallaxScrollMgr::schedule_CheckSprite), this,
                                  m_fCheckInterval, paused);
}

void ParallaxScrollMgr::schedule_CheckSprite(float dt) {
    (void)dt;
    recycleTiles();
}

void ParallaxScrollMgr::callBackscrollMovefinish() {
    // A last pass catches tiles that left after the latest tick, before the finish state stops the
    // ticking.
    recycleTiles();
    setStageState(eBATTLEBACKSTAGE_FINISH);
}

void ParallaxScrollMgr::moveFinish() {
    scheduler()->unscheduleSelector(schedule_selector(ParallaxScrollMgr::schedule_CheckSprite), this);
}

void ParallaxScrollMgr::recycleTiles() {
    ParallaxNode* node = m_pParallaxNode;
    if (!node) return;
    const float w = m_ptTileStep.x;
    const float h = m_ptTileStep.y;
    const float x0 = node->getPositionX();
    // Tiles are gathered first and replaced in a second loop, since adding and removing children
    // would disturb the list being walked.
    std::vector<Node*> gone;
    for (Node* child : node->getChildren()) {
        if (!child) break;
        if (child->getTag() == kRecycledTag) continue;
        // With the node at x -100 and a tile step of 100 the limit is 1: the tile at 0 has moved
        // by its full width and is taken, the one at 100 stays. The extra 1 lets a tile that
        // rounding leaves just short still count.
        if (child->getPositionX() <= -x0 - w + 1.f) {
            child->setTag(kRecycledTag);
            gone.push_back(child);
        }
    }
    const float count = static_cast<float>(m_nMaxImage);
    for (Node* child : gone) {
        auto* tile = dynamic_cast<Sprite*>(child);
        Sprite* next = tile ? Sprite::createWithTexture(tile->getTexture()) : nullptr;
        if (next) {
            next->setScaleX(tile->getScaleX());
            next->setScaleY(tile->getScaleY());
            next->setAnchorPoint(Point(0.f, 0.f));
            next->setTag(1);
            Point offset = child->getPosition();
            node->getPositionOffset(child, &offset);
            // With 4 tiles and a step of (100, 30), a tile at (0, 0) is replaced by one at (400,
            // 120). The image count must match the number of tiles in the strip, or gaps or
            // overlaps appear.
            node->addChild(next, 0, Point(1.f, 1.f), Point(offset.x + w * count, offset.y + h * count));
        }
        node->removeChild(child, true);
    }
}
