// Text rasterising for labels: SDL_ttf renders white glyphs, which are placed
// into the label's box as premultiplied pixels.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/render/Text.hpp"
#include "engine/render/Texture.hpp"

namespace eng {
namespace {

using FontKey = std::tuple<std::string, int, bool>;

// Fonts stay open for the life of the process (the map is never destroyed);
// a font that failed is kept as nullptr so it is reported once.
TTF_Font* font(const std::string& file, int size, bool bold) {
    static bool ttfReady = false;
    static auto& fonts = *new std::map<FontKey, TTF_Font*>();
    if (!ttfReady) {
        if (TTF_Init() != 0) {
            static bool reported = false;
            if (!reported) log("cannot start the font renderer: %s", TTF_GetError());
            reported = true;
            return nullptr;
        }
        ttfReady = true;
    }
    FontKey key{file, size, bold};
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::string path = dataPath(file);
    const char* odd = notAFile(path);
    TTF_Font* f = odd ? nullptr : TTF_OpenFont(path.c_str(), size);
    if (!f) {
        log("cannot load font \"%s\": %s", file.c_str(), odd ? odd : TTF_GetError());
    } else if (bold) {
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    fonts.emplace(key, f);
    return f;
}

int wrappedAlign(HAlign align) {
    switch (align) {
        case HAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case HAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_LEFT;
    }
}

// Where a block of `inner` pixels starts inside `outer` pixels.
int alignOffset(int outer, int inner, int align) {
    if (align == 1) return (outer - inner) / 2;
    if (align == 2) return outer - inner;
    return 0;
}

// Where the longest tail of text that fits on one line of `width` pixels
// starts; 0 when the whole text fits. Measures only tails up to the first
// that does not fit, so a long text costs what its visible end costs.
size_t fittingTail(TTF_Font* f, const std::string& text, int width) {
    size_t start = text.size();
    while (start > 0) {
        size_t prev = start - 1;
        while (prev > 0 && (static_cast<unsigned char>(text[prev]) & 0xC0) == 0x80) --prev;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, text.c_str() + prev, &w, &h) != 0 || w > width)
            return start < text.size() ? start : prev;  // at least the last character, cut at the edge
        start = prev;
    }
    return 0;
}

// One line letter by letter (TextStyle::kerning off), as ARGB8888 white with
// the coverage in alpha: each glyph drawn alone, the pen moved by its advance.
SDL_Surface* renderByLetters(TTF_Font* f, const std::string& text) {
    struct Letter {
        SDL_Surface* picture;
        int x;
    };
    std::vector<Letter> letters;
    const SDL_Color white{255, 255, 255, 255};
    int pen = 0, width = 0;
    for (const uint32_t point : codePoints(text)) {
        int minx = 0, advance = 0;
        if (TTF_GlyphMetrics32(f, point, &minx, nullptr, nullptr, nullptr, &advance) != 0) continue;
        SDL_Surface* glyph = point == ' ' ? nullptr : TTF_RenderGlyph32_Blended(f, point, white);
        SDL_Surface* argb = glyph ? SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (glyph) SDL_FreeSurface(glyph);
        // A glyph reaching left of its origin starts its picture there.
        const int x = pen + std::min(0, minx);
        if (argb) {
            letters.push_back({argb, x});
            width = std::max(width, x + argb->w);
        }
        pen += advance;
        width = std::max(width, pen);
    }
    const int height = TTF_FontHeight(f);
    SDL_Surface* line = width > 0 && height > 0
                            ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                            : nullptr;
    if (line) {
        SDL_FillRect(line, nullptr, 0x00FFFFFF);
        SDL_LockSurface(line);
        for (const Letter& l : letters) {
            SDL_LockSurface(l.picture);
            for (int y = 0; y < std::min(height, l.picture->h); ++y) {
                const Uint32* src = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(l.picture->pixels) +
                                                                    static_cast<size_t>(y) * l.picture->pitch);
                Uint32* dst = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(line->pixels) +
                                                        static_cast<size_t>(y) * line->pitch);
                for (int x = 0; x < l.picture->w; ++x) {
                    const int at = l.x + x;
                    if (at < 0 || at >= width) continue;
                    // Letters that touch keep the stronger coverage.
                    const Uint32 a = std::max(src[x] >> 24, dst[at] >> 24);
                    dst[at] = (a << 24) | 0x00FFFFFF;
                }
            }
            SDL_UnlockSurface(l.picture);
        }
        SDL_UnlockSurface(line);
    }
    for (const Letter& l : letters) SDL_FreeSurface(l.picture);
    return line;
}

}  // namespace

Texture* renderText(const std::string& text, const TextStyle& style, Size& outSize) {
    outSize = Size();
    int pointSize = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    TTF_Font* f = font(style.fontFile, pointSize, style.bold);
    if (!f || text.empty()) return nullptr;

    TTF_SetFontWrappedAlign(f, wrappedAlign(style.hAlign));
    const SDL_Color white{255, 255, 255, 255};
    // Without a box, lines break only at newlines.
    Uint32 wrap = style.box.width > 0.f ? static_cast<Uint32>(style.box.width) : 0u;
    size_t tail = style.showEnd && wrap > 0 ? fittingTail(f, text, static_cast<int>(wrap)) : 0;
    SDL_Surface* rendered = !style.kerning ? renderByLetters(f, text)
                            : tail > 0     ? TTF_RenderUTF8_Blended(f, text.c_str() + tail, white)
                                           : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, wrap);
    if (!rendered) {
        log("cannot render text \"%s\": %s", text.c_str(), TTF_GetError());
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) {
        log("cannot render text \"%s\": %s", text.c_str(), SDL_GetError());
        return nullptr;
    }

    const int textW = argb->w;
    const int textH = argb->h;
    const int boxW = style.box.width > 0.f ? static_cast<int>(std::ceil(style.box.width)) : textW;
    const int boxH = style.box.height > 0.f ? static_cast<int>(std::ceil(style.box.height)) : textH;
    const int hIndex = style.hAlign == HAlign::Center ? 1 : style.hAlign == HAlign::Right ? 2 : 0;
    const int vIndex = style.vAlign == VAlign::Center ? 1 : style.vAlign == VAlign::Bottom ? 2 : 0;
    const int offX = alignOffset(boxW, textW, hIndex);
    const int offY = alignOffset(boxH, textH, vIndex);

    // White text premultiplied is its coverage in all four channels; text
    // that overflows the box is cut at the box edges.
    std::vector<uint8_t> pixels(static_cast<size_t>(boxW) * boxH * 4, 0);
    SDL_LockSurface(argb);
    for (int y = std::max(0, -offY); y < textH && y + offY < boxH; ++y) {
        const Uint32* src = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<size_t>(y) * argb->pitch);
        uint8_t* dstRow = pixels.data() + static_cast<size_t>(y + offY) * boxW * 4;
        for (int x = std::max(0, -offX); x < textW && x + offX < boxW; ++x) {
            uint8_t a = static_cast<uint8_t>(src[x] >> 24);
            std::fill_n(dstRow + static_cast<size_t>(x + offX) * 4, 4, a);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);

    Texture* texture = Texture::createFromPixels(boxW, boxH, pixels.data());
    if (texture) outSize = Size(static_cast<float>(boxW), static_cast<float>(boxH));
    return texture;
}

std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<size_t>(length);
        points.push_back(point);
    }
    return points;
}

float textAscent(const TextStyle& style) {
    TTF_Font* f = font(style.fontFile, std::max(1, static_cast<int>(std::lround(style.fontSize))), style.bold);
    return f ? static_cast<float>(TTF_FontAscent(f)) : 0.f;
}

}  // namespace eng
