#pragma once
// Text rasterised from TrueType files into textures (what labels show).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"

namespace eng {

class Texture;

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
    // Off: one line, each letter at the font's own advance, without the pairs
    // the font moves closer or apart. The page's text library lays a line out
    // otherwise than the desktop's (kerning, rounding); letter by letter both
    // give the same pixels.
    bool kerning = true;
};

// Renders text as white premultiplied pixels, laid out by the style (its box or
// the text's own size). Returns nullptr for a font that cannot be opened
// (logged once per font) and an empty 0-size result for empty text.
// The texture is autoreleased, like every factory result.
Texture* renderText(const std::string& text, const TextStyle& style, Size& outSize);
// How far below the top of a line of text its baseline lies, in pixels (0
// for a font that cannot be opened).
float textAscent(const TextStyle& style);
// The code points of UTF-8 text, one for each character the font is asked to draw.
std::vector<uint32_t> codePoints(const std::string& text);

}  // namespace eng
