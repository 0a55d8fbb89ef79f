/*
 * Turns a string and a text style into a texture that is drawn as a sprite. Creation and each
 * setter store their value first, then go through one rebuild that renders the whole text anew.
 */
#include "engine/scene/Label.hpp"

#include "engine/render/Texture.hpp"

namespace eng {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& box, HAlign hAlign, VAlign vAlign) {
    TextStyle style;
    style.fontFile = fontFile;
    style.fontSize = fontSize;
    style.box = box;
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    return create(text, style);
}

// The new label belongs to the autorelease pool: whoever keeps it past the drain that ends a step
// must hold a reference.
Label* Label::create(const std::string& text, const TextStyle& style) {
    Label* label = new Label();
    if (label->initWithTTF(text, style)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool Label::initWithTTF(const std::string& text, const TextStyle& style) {
    init();
    m_text = text;
    m_style = style;
    rebuild();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same string every frame renders nothing.
    if (text == m_text) return;
    m_text = text;
    rebuild();
}

void Label::enableBold() {
    if (m_style.bold) return;
    m_style.bold = true;
    rebuild();
}

void Label::setShowEnd(bool showEnd) {
    if (m_style.showEnd == showEnd) return;
    m_style.showEnd = showEnd;
    rebuild();
}

void Label::rebuild() {
    Size size;
    // Fills size as well, so it must run before setContentSize.
    Texture* texture = renderText(m_text, m_style, size);
    m_texture = texture;
    setContentSize(size);
}

}  // namespace eng
