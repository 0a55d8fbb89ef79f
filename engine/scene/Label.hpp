#pragma once
// A text label from a TrueType file. Without a box the label is as big as its
// text; with a box the text is aligned inside the box. The tint colours the text.
#include <string>

#include "engine/render/Text.hpp"
#include "engine/scene/Sprite.hpp"

namespace eng {

class Label : public Sprite {
public:
    static Label* create(const std::string& text, const TextStyle& style);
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

}  // namespace eng
