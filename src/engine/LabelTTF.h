#pragma once
// Text labels. No font is rendered; sizes come from one deterministic metric:
//   - each UTF-8 code point advances 0.5 x font size (ASCII) or 1.0 x font size (any other);
//     each maximal invalid subpart reads as one U+FFFD, a non-ASCII code point;
//   - line height 1.2 x font size; "\n" breaks lines;
//   - with a dimensions width, lines wrap at it: at spaces for ASCII text (a word longer than the
//     width is cut where it overflows), before or after any non-ASCII code point.
// Content size: without dimensions, the widest line by the number of lines (an empty string is
// 0 x 0). A non-zero dimensions width or height replaces that axis exactly; (0, 0) means none.
// Anchor (0.5, 0.5).

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

// Plain enums: the game names them unqualified.
enum TextAlignment { kTextAlignmentLeft, kTextAlignmentCenter, kTextAlignmentRight };
enum VerticalTextAlignment {
    kVerticalTextAlignmentTop,
    kVerticalTextAlignmentCenter,
    kVerticalTextAlignmentBottom
};

class LabelTTF : public Node {
public:
    static constexpr float kAsciiAdvance = 0.5f;
    static constexpr float kWideAdvance = 1.0f;
    static constexpr float kLineHeight = 1.2f;

    // All returned autoreleased.
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlign);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign);

    LabelTTF();
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign);

    const char* getTypeName() const override { return "LabelTTF"; }
    std::string getDisplayText() const override { return text_; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment a) { hAlign_ = a; }
    TextAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(VerticalTextAlignment a) { vAlign_ = a; }
    VerticalTextAlignment getVerticalAlignment() const { return vAlign_; }

    // Decorations are recorded only.
    void enableStroke(const Color3B& color, float size) {
        strokeEnabled_ = true;
        strokeColor_ = color;
        strokeSize_ = size;
    }
    void disableStroke() { strokeEnabled_ = false; }
    bool isStrokeEnabled() const { return strokeEnabled_; }
    const Color3B& getStrokeColor() const { return strokeColor_; }
    float getStrokeSize() const { return strokeSize_; }
    void enableShadow(const Size& offset, float opacity, float blur) {
        shadowEnabled_ = true;
        shadowOffset_ = offset;
        shadowOpacity_ = opacity;
        shadowBlur_ = blur;
    }
    void disableShadow() { shadowEnabled_ = false; }
    bool isShadowEnabled() const { return shadowEnabled_; }
    // The fill colour is the node colour.
    void setFontFillColor(const Color3B& color) { setColor(color); }

    // The lines as laid out (after "\n" and wrapping), and how many there are.
    const std::vector<std::string>& getLines() const { return lines_; }
    size_t getLineCount() const { return lines_.size(); }

    // The metric, for code that measures text without a label.
    static float measureWidth(const std::string& text, float fontSize);
    // Lines after "\n" and wrapping at `maxWidth` (no wrapping when maxWidth <= 0).
    static std::vector<std::string> layoutLines(const std::string& text, float fontSize, float maxWidth);
    // The content size a label of this text, font size and dimensions gets.
    static Size measure(const std::string& text, float fontSize, const Size& dimensions = Size());

private:
    void relayout();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextAlignment hAlign_ = kTextAlignmentCenter;
    VerticalTextAlignment vAlign_ = kVerticalTextAlignmentTop;
    std::vector<std::string> lines_;
    bool strokeEnabled_ = false;
    Color3B strokeColor_ = Color3B::BLACK;
    float strokeSize_ = 0.f;
    bool shadowEnabled_ = false;
    Size shadowOffset_;
    float shadowOpacity_ = 0.f;
    float shadowBlur_ = 0.f;
};

}  // namespace engine
