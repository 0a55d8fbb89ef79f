#pragma once
// A text label from a TrueType file. Without a box the label is as big as its
// text; with a box the text is aligned inside the box. The tint colours the text.
#include <string>

#include "engine/scene/Sprite.hpp"

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextStyle {
    std::string fontFile;  // bare name in the data folder
    float fontSize = 24.f;
    Size box;              // (0, 0): no box
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool bold = false;
    // One line: text wider than the box shows its end (the newest
    // characters) instead of wrapping; the cost stays that of what shows.
    bool showEnd = false;
};

class Label : public Sprite {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& box = Size(), HAlign hAlign = HAlign::Left,
                                VAlign vAlign = VAlign::Top);
    bool initWithTTF(const std::string& text, const TextStyle& style);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void enableBold();
    void setShowEnd(bool showEnd);
    void setTextColor(const Color3B& color) { setColor(color); }
    const TextStyle& getStyle() const { return m_style; }

private:
    void rebuild();
    std::string m_text;
    TextStyle m_style;
};

// Renders text as white premultiplied pixels, laid out by the style (its box or
// the text's own size). Returns nullptr for a font that cannot be opened
// (logged once per font) and an empty 0-size result for empty text.
// The texture is autoreleased, like every factory result.
Texture* renderText(const std::string& text, const TextStyle& style, Size& outSize);

}  // namespace eng
