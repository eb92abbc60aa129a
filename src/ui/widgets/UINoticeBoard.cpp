/*
 * Scrolls queued texts through a clipped strip. The first setString builds the clip and label,
 * then starts scrollTick; from there each tick moves the label and, once the text has left, calls
 * setString again with the next entry. Showing a text directly leaves the list position alone, so
 * the list resumes after the entry it had reached.
 */
#include "ui/widgets/UINoticeBoard.h"

#include <ctime>

#include "core/Common.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "ui/widgets/ClippingLayer.h"
#include "engine/Lifetime.h"

using namespace engine;

namespace {

int64_t wallClock() { return static_cast<int64_t>(std::time(nullptr)); }

engine::Resettable<UINoticeBoard::ClockFunc> g_clock{wallClock};

}  // namespace

void UINoticeBoard::setClock(ClockFunc clock) { *g_clock = clock ? clock : wallClock; }

UINoticeBoard* UINoticeBoard::create() {
    auto* b = new UINoticeBoard();
    if (b->init()) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

bool UINoticeBoard::init() {
    if (!Layer::init()) return false;
    m_vecTexts.clear();
    m_nCurrent = 0;
    m_bRandom = false;
    m_bPlaying = false;
    m_fMaskWidth = m_fMaskHeight = 0.f;
    m_pLabel = nullptr;
    m_pClip = nullptr;
    return true;
}

void UINoticeBoard::setMaskWidth(float width) {
    m_fMaskWidth = width;
    if (m_pClip) m_pClip->setClipArea(m_fMaskWidth, m_fMaskHeight);
}

void UINoticeBoard::PushString(const std::string& text) {
    m_vecTexts.push_back(text);
    // Also rewinds a running ticker: in list order, the next text shown is entry 1, or entry 0 if
    // there is only one.
    m_nCurrent = 0;
}

void UINoticeBoard::setString(const std::string& text) {
    if (m_vecTexts.empty()) PushString(text);
    if (!m_pClip) {
        m_pClip = ClippingLayer::create(Sprite::create());
        if (!m_pClip) return;
        m_pClip->setAnchorPoint(Point(0.f, 0.f));
        m_pClip->setPosition(Point(0.f, 0.f));
        addChild(m_pClip);
        m_pLabel = LabelTTF::create("", Common::GetStr(1000), kFontSize);
        if (!m_pLabel) return;
        m_pClip->addChild(m_pLabel);
    }
    if (!m_pLabel) return;
    m_pLabel->setString(text);
    m_pLabel->setAnchorPoint(Point(0.f, 0.f));
    m_pLabel->setColor(Color3B(246, 244, 212));
    const Size s = m_pLabel->getContentSize();
    m_fTextWidth = s.width;
    m_fMaskHeight = s.height;
    // Zero means no width was chosen. The first text then fixes it for later ones: a text 100 wide
    // gives a strip of 300.
    if (m_fMaskWidth == 0.f) m_fMaskWidth = 3.f * s.width;
    m_pLabel->setPosition(Point(m_fMaskWidth, 0.f));
    m_pClip->setClipArea(m_fMaskWidth, m_fMaskHeight);
    // Seeds and schedules once only, since scrollTick comes back through here for each new text.
    if (!m_bPlaying) {
        m_bPlaying = true;
        schedule(schedule_selector(UINoticeBoard::scrollTick));
        m_random.seed(static_cast<uint64_t>((*g_clock)()));
    }
}

void UINoticeBoard::scrollTick(float dt) {
    (void)dt;
    if (!m_pLabel || m_vecTexts.empty()) return;
    // With width 100 the label still moves at -100 and is replaced at -102.
    if (m_pLabel->getPositionX() < -m_fTextWidth) {
        if (m_bRandom)
            m_nCurrent = m_random.nextBelow(static_cast<uint32_t>(m_vecTexts.size()));
        else
            m_nCurrent = (m_nCurrent + 1) % m_vecTexts.size();
        setString(m_vecTexts[m_nCurrent]);
        return;
    }
    m_pLabel->setPositionX(m_pLabel->getPositionX() - kScrollPerFrame);
}
