/*
 * Draws a row of five key slots with a countdown beside it. build() places the nodes with the full
 * icons hidden and then hands over to show(), which also serves later changes: it lights full
 * icons by count and rewrites the countdown text. Nodes that could not be created stay null and
 * are skipped.
 */
#include "modes/EventKeyDisplay.h"

#include <algorithm>
#include <cstdio>

#include "core/Common.h"
#include "engine/LabelTTF.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using namespace engine;

const EventKeyStyle kExt1KeyStyle = {"Images/lobby_ui/battle/ready/eternal_rank_key_01.png",
                                     "Images/lobby_ui/battle/ready/eternal_rank_key_02.png", Point(154, 52)};
const EventKeyStyle kExt2KeyStyle = {"Images/lobby_ui/battle/pvp/fight_rank_sword_01.png",
                                     "Images/lobby_ui/battle/pvp/fight_rank_sword_02.png", Point(148, 53)};

// 125 seconds give "02:05" and 6000 give "100:00"; with five keys or more the time is ignored.
std::string eventKeyCountdown(int keys, int seconds) {
    if (keys >= EventKeyDisplay::kMaxKeys) return "MAX";
    seconds = std::max(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void EventKeyDisplay::build(Node* background, const Point& origin, const EventKeyStyle& style, int keys,
                            int seconds) {
    m_pNode = nullptr;
    m_pCountdown = nullptr;
    for (Sprite*& full : m_pFull) full = nullptr;
    // Zero matches the hidden full icons, so show() with no keys can skip the icon loop.
    m_nShownKeys = 0;
    if (!background) return;
    m_pNode = Node::create();
    if (!m_pNode) return;
    m_pNode->setPosition(origin);
    background->addChild(m_pNode);
    for (int i = 0; i < kMaxKeys; ++i) {
        // Slots sit 27 points apart: x is 10, 37, 64, 91 and 118.
        const Point at(10.f + 27.f * static_cast<float>(i), 5.f);
        if (Sprite* empty = Sprite::create(style.emptyIcon)) {
            empty->setAnchorPoint(Point(0, 0));
            empty->setPosition(at);
            m_pNode->addChild(empty, 2);
        }
        if (Sprite* full = Sprite::create(style.fullIcon)) {
            full->setAnchorPoint(Point(0, 0));
            full->setPosition(at);
            full->setVisible(false);
            m_pNode->addChild(full, 3);
            m_pFull[i] = full;
        }
    }
    m_pCountdown = LabelTTF::create("", Common::GetStr(1000), 20.f, Size(60, 30), kTextAlignmentRight,
                                    kVerticalTextAlignmentBottom);
    if (m_pCountdown) {
        // The style's position is therefore the label's bottom right corner.
        m_pCountdown->setAnchorPoint(Point(1, 0));
        m_pCountdown->setPosition(style.countdownAt);
        m_pNode->addChild(m_pCountdown, 4);
    }
    show(keys, seconds);
}

void EventKeyDisplay::show(int keys, int seconds) {
    // The raw count is compared, so going from 5 to 6 runs the loop again with the same five icons
    // lit.
    if (keys != m_nShownKeys) {
        const int n = std::clamp(keys, 0, kMaxKeys);
        for (int i = 0; i < kMaxKeys; ++i)
            if (m_pFull[i]) m_pFull[i]->setVisible(i < n);
    }
    m_nShownKeys = keys;
    if (m_pCountdown) m_pCountdown->setString(eventKeyCountdown(keys, seconds));
}
