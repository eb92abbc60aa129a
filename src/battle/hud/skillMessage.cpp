/*
 * Reuses four fixed labels, each tagged with its index, and keeps those in use in m_vecActive.
 * pushMessage stops the shown lines, sends them one place up and lets the new text in at the
 * bottom; actFontMove gives each line one action sequence that reports back through stopMove on
 * arrival and finalMove after the fade. m_nMovingCount and m_bLineMoving must change together, or
 * isMoving would stay true.
 */
#include "battle/hud/skillMessage.h"

#include <algorithm>

#include "core/Common.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

constexpr float kShortHold = 0.5f;
constexpr float kLongHold = 3.f;
constexpr float kPushTime = 0.3f;
constexpr float kEnterTime = 0.6f;

}  // namespace

skillMessage* skillMessage::create() {
    auto* box = new skillMessage();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool skillMessage::init() {
    if (!Layer::init()) return false;
    m_nMovingCount = 0;
    m_vecActive.clear();
    lineSetting(18.f, 500.f);
    return true;
}

// With a width of 500 a line starts at -500 or at 1000. lineSetting sets it back to the left, so
// choose the side after calling that.
void skillMessage::setPushMoveDirect(bool fromLeft) {
    m_fStartX = fromLeft ? -m_fLineWidth : 2.f * m_fLineWidth;
}

// Lines are 2 apart: a height of 18 puts them at 0, 20, 40 and 60.
Point skillMessage::getLinePosition(int i) const {
    return Point(0.f, static_cast<float>(i) * (m_fLineHeight + 2.f));
}

void skillMessage::lineSetting(float height, float width) {
    m_fLineHeight = height;
    m_fLineWidth = width;
    setPushMoveDirect(true);
    m_vecActive.clear();
    for (int i = 0; i < kLines; ++i) {
        // Removal with cleanup ends the old label's actions, so no late callback can upset the
        // count reset below.
        if (m_pLine[i]) removeChild(m_pLine[i], true);
        m_pLine[i] = nullptr;
        m_bLineMoving[i] = false;
        LabelTTF* label =
            LabelTTF::create("AABBCCDDEE", Common::GetStr(1000), height, Size(width, height + 10.f),
                             kTextAlignmentLeft, kVerticalTextAlignmentBottom);
        if (!label) continue;
        label->setAnchorPoint(Point(0.f, 0.f));
        label->setPosition(getLinePosition(i));
        label->setVisible(false);
        if (Sprite* bg = Sprite::create("Images/BattleMessage/bg_textspell.png")) {
            bg->setAnchorPoint(Point(0.f, 0.f));
            label->addChild(bg, -1);
        }
        // The tag is the line's index; the moving flags and dropActive depend on it.
        addChild(label, 2, i);
        m_pLine[i] = label;
    }
    m_nMovingCount = 0;
}

void skillMessage::dropActive(const Node* label) {
    if (!label) return;
    auto it = std::find_if(m_vecActive.begin(), m_vecActive.end(),
                           [label](const LabelTTF* l) { return l->getTag() == label->getTag(); });
    if (it != m_vecActive.end()) m_vecActive.erase(it);
}

// Uncounts the move before its actions stop, because stopMove will then not run to do it.
void skillMessage::stopLine(LabelTTF* label) {
    const int i = label->getTag();
    if (i >= 0 && i < kLines && m_bLineMoving[i]) {
        m_bLineMoving[i] = false;
        --m_nMovingCount;
    }
    label->stopAllActions();
}

void skillMessage::pushMessage(const std::string& text) {
    LabelTTF* line = nullptr;
    for (LabelTTF* l : m_pLine) {
        if (l && !l->isVisible()) {
            line = l;
            break;
        }
    }
    if (!line) line = m_pLine[0];
    if (!line) return;
    // A reused line leaves the list first, so the others move up by the lines really shown.
    dropActive(line);

    int k = 1;
    // From newest to oldest: the newest goes to place 1 with the long hold, the others to 2 and up
    // with the short one. Full opacity undoes a fade that was under way.
    for (auto it = m_vecActive.rbegin(); it != m_vecActive.rend(); ++it, ++k) {
        LabelTTF* older = *it;
        stopLine(older);
        older->setOpacity(255);
        actFontMove(older, kPushTime, getLinePosition(k), k != 1);
    }

    // A line hidden by stopMove may still have its fade and finalMove pending, which would wipe
    // the new text.
    stopLine(line);
    line->setOpacity(255);
    line->setString(text);
    line->setPosition(Point(m_fStartX, 0.f));
    line->setVisible(true);
    actFontMove(line, kEnterTime, getLinePosition(0), false);
    m_vecActive.push_back(line);
}

void skillMessage::actFontMove(LabelTTF* label, float time, const Point& position, bool shortHold) {
    if (!label) return;
    ++m_nMovingCount;
    const int i = label->getTag();
    if (i >= 0 && i < kLines) m_bLineMoving[i] = true;
    label->runAction(Sequence::create(MoveTo::create(time, position), DelayTime::create(0.1f),
                                      CallFuncN::create(this, callfuncN_selector(skillMessage::stopMove)),
                                      DelayTime::create(shortHold ? kShortHold : kLongHold),
                                      FadeOut::create(0.5f),
                                      CallFuncN::create(this, callfuncN_selector(skillMessage::finalMove))));
}

void skillMessage::stopMove(Node* label) {
    if (!label) return;
    const int i = label->getTag();
    if (i >= 0 && i < kLines && m_bLineMoving[i]) {
        m_bLineMoving[i] = false;
        --m_nMovingCount;
    }
    // With a height of 18 the limit is 58: place 3 at 60 is cleared, place 2 at 40 stays.
    if (label->getPositionY() >= (m_fLineHeight + 2.f) * 3.f - 2.f) clearLine(label);
}

void skillMessage::finalMove(Node* label) { clearLine(label); }

void skillMessage::clearLine(Node* label) {
    if (!label) return;
    if (auto* text = dynamic_cast<LabelTTF*>(label)) text->setString("");
    label->setVisible(false);
    dropActive(label);
}

void skillMessage::onExit() {
    Layer::onExit();
    removeAllChildrenWithCleanup(true);
    for (LabelTTF*& l : m_pLine) l = nullptr;
    m_vecActive.clear();
    m_nMovingCount = 0;
    for (bool& b : m_bLineMoving) b = false;
}
