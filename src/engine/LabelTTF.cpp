/*
 * Computes line breaks and sizes from the text alone. layoutLines splits at newlines and passes
 * each paragraph to wrapParagraph, which sorts code points into kinds and fills lines greedily;
 * measure then takes the widest line and the line count. A label keeps the result in lines_ and
 * its content size, and relayout refreshes both whenever text, font size or dimensions change.
 * Font sizes pass through sanitizedSize, so a negative, infinite or NaN size counts as 0.
 */
#include "engine/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Utf8.h"

namespace engine {

namespace {

// Ascii covers everything below 0x80 except the space, so a tab is as wide as a letter and offers
// no break.
enum class UnitKind { Ascii, Space, Wide };

struct Unit {
    // Byte offset into the whole text, not the paragraph, so lines can be cut out with substr
    // without splitting a code point.
    size_t start;
    size_t length;
    UnitKind kind;
};

// Code points of s[from, to); an invalid subpart reads as U+FFFD, which is wide.
std::vector<Unit> decodeUnits(const std::string& s, size_t from, size_t to) {
    std::vector<Unit> units;
    // Cut at `to` so that a broken sequence at the end of a paragraph cannot take in bytes beyond
    // it; offsets still count from the start of s.
    const std::string_view text = std::string_view(s).substr(0, to);
    for (size_t i = from; i < to;) {
        char32_t cp = 0;
        const size_t len = utf8::decode(text, i, &cp);
        const UnitKind kind = cp >= 0x80 ? UnitKind::Wide : cp == ' ' ? UnitKind::Space : UnitKind::Ascii;
        units.push_back({i, len, kind});
        i += len;
    }
    return units;
}

float advanceOf(const Unit& u, float fontSize) {
    return (u.kind == UnitKind::Wide ? LabelTTF::kWideAdvance : LabelTTF::kAsciiAdvance) * fontSize;
}

float sanitizedSize(float fontSize) { return std::isfinite(fontSize) && fontSize > 0.f ? fontSize : 0.f; }

// Greedy wrapping of one paragraph (no '\n' inside).
void wrapParagraph(const std::string& text, size_t from, size_t to, float fontSize, float maxWidth,
                   std::vector<std::string>& out) {
    const std::vector<Unit> u = decodeUnits(text, from, to);
    const size_t n = u.size();
    // Takes unit indices [s, e) and converts them to a byte range of the text.
    auto emit = [&](size_t s, size_t e) {
        if (s >= e) {
            out.emplace_back();
            return;
        }
        const size_t b = u[s].start, end = u[e - 1].start + u[e - 1].length;
        out.push_back(text.substr(b, end - b));
    };
    // A blank paragraph still yields one empty line, so it keeps its height.
    if (n == 0 || maxWidth <= 0.f) {
        out.push_back(text.substr(from, to - from));
        return;
    }
    // Float sums of half sizes are exact for the sizes games use; the slack covers the rest.
    const float limit = maxWidth + 1e-3f;
    size_t s = 0;
    while (s < n) {
        float w = 0.f;
        size_t i = s;
        size_t brk = s;  // the line may end here (exclusive); s means no break yet
        for (; i < n; ++i) {
            // Noted before the overflow test, so a wide unit that does not fit moves down alone
            // instead of taking the word before it along.
            if (u[i].kind == UnitKind::Wide && i > s) brk = i;
            const float adv = advanceOf(u[i], fontSize);
            // The first unit is accepted even when it is wider than the limit; otherwise a narrow
            // width would never make progress.
            if (i > s && w + adv > limit) break;
            w += adv;
            if (u[i].kind == UnitKind::Space && i > s) brk = i;
            if (u[i].kind == UnitKind::Wide) brk = i + 1;
        }
        // The rest fits and is kept with its trailing spaces; only lines that end at a wrap are
        // trimmed.
        if (i == n) {
            emit(s, n);
            return;
        }
        // An overflowing space ends the line where it stands; otherwise the last break is used, or
        // the word is cut. At size 10 and width 30 six ASCII units fit: "hello world" overflows at
        // 'w' and goes back to the space, giving "hello" and "world", while "abcdefgh" has no
        // break and becomes "abcdef" and "gh".
        size_t end = u[i].kind == UnitKind::Space ? i : (brk > s ? brk : i);
        size_t next = end;
        while (end > s + 1 && u[end - 1].kind == UnitKind::Space) --end;
        emit(s, end);
        while (next < n && u[next].kind == UnitKind::Space) ++next;
        // Spaces at the wrap belong to neither line. If the paragraph ends in them, s reaches n
        // and no empty line is added.
        s = next;
    }
}

}  // namespace

// --- metric ---

float LabelTTF::measureWidth(const std::string& text, float fontSize) {
    // A newline counts as an ordinary ASCII unit here: "a\nb" at size 10 measures 15. Split the
    // text first, as measure does.
    const float size = sanitizedSize(fontSize);
    float w = 0.f;
    for (const Unit& u : decodeUnits(text, 0, text.size())) w += advanceOf(u, size);
    return w;
}

std::vector<std::string> LabelTTF::layoutLines(const std::string& text, float fontSize, float maxWidth) {
    std::vector<std::string> lines;
    // Empty text has no lines at all, whereas a lone "\n" has two empty ones.
    if (text.empty()) return lines;
    const float size = sanitizedSize(fontSize);
    // An infinite or NaN width turns wrapping off.
    const float width = std::isfinite(maxWidth) ? maxWidth : 0.f;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const size_t end = nl == std::string::npos ? text.size() : nl;
        wrapParagraph(text, start, end, size, width, lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

Size LabelTTF::measure(const std::string& text, float fontSize, const Size& dimensions) {
    const float size = sanitizedSize(fontSize);
    // For "ab\nabcd" at size 10 without dimensions, the widest line is 20 and the height is 2 x
    // 1.2 x 10 = 24.
    const std::vector<std::string> lines = layoutLines(text, size, dimensions.width);
    float widest = 0.f;
    for (const std::string& l : lines) widest = std::max(widest, measureWidth(l, size));
    const float height = static_cast<float>(lines.size()) * kLineHeight * size;
    // The axes are independent: a width of 100 with height 0 gives 100 by the computed height.
    return Size(dimensions.width > 0.f ? dimensions.width : widest,
                dimensions.height > 0.f ? dimensions.height : height);
}

// --- label ---

LabelTTF* LabelTTF::create() {
    auto* l = new LabelTTF();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), kTextAlignmentCenter, kVerticalTextAlignmentTop);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlign) {
    return create(text, fontName, fontSize, dimensions, hAlign, kVerticalTextAlignmentTop);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign) {
    auto* l = new LabelTTF();
    if (l->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LabelTTF::LabelTTF() { Node::setAnchorPoint(Point(0.5f, 0.5f)); }

bool LabelTTF::init() {
    // Passes the current fontSize_ back in, so a new label keeps its default of 12.
    return initWithString("", "", fontSize_, Size(), kTextAlignmentCenter, kVerticalTextAlignmentTop);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize) {
    return initWithString(text, fontName, fontSize, Size(), kTextAlignmentCenter, kVerticalTextAlignmentTop);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign) {
    text_ = text;
    fontName_ = fontName;
    fontSize_ = sanitizedSize(fontSize);
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // Must come after the assignments, since it reads text_, fontSize_ and dimensions_.
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelTTF::setFontSize(float size) {
    fontSize_ = sanitizedSize(size);
    relayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    relayout();
}

// Every change to the text, font size or dimensions has to end here, or getLines and the content
// size go stale. measure lays the text out again from the same inputs, so its line count matches
// lines_.
void LabelTTF::relayout() {
    lines_ = layoutLines(text_, fontSize_, dimensions_.width);
    setContentSize(measure(text_, fontSize_, dimensions_));
}

}  // namespace engine
