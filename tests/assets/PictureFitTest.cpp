#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/AssetFiles.hpp"

using namespace assets;

namespace {

constexpr double W = kDesignW;
constexpr double H = kDesignH;

// The box of a picture drawn with its centre at (cx, cy), or nothing if it is missing.
std::optional<Box> placed(const std::string& name, double cx, double cy, double scale = 1.0) {
    const auto size = pictureSize(name);
    if (!size) return std::nullopt;
    return Box::centred(cx, cy, size->first * scale, size->second * scale);
}

// Alpha of the picture centred at (cx, cy) under the design point (x, y).
int alphaAt(const Picture& p, double cx, double cy, double x, double y) {
    const double left = cx - p.w / 2.0;
    const double top = cy + p.h / 2.0;
    return p.alpha(static_cast<int>(std::floor(x - left)), static_cast<int>(std::floor(top - y)));
}

// Alpha range of the picture centred at (cx, cy) over a design box.
std::pair<int, int> alphaRange(const Picture& p, double cx, double cy, const Box& b) {
    int lo = 255, hi = 0;
    for (double y = b.bottom + 0.5; y < b.top; y += 1)
        for (double x = b.left + 0.5; x < b.right; x += 1) {
            const int a = alphaAt(p, cx, cy, x, y);
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
    return {lo, hi};
}

struct SizeRule {
    const char* pattern;  // a name, or a pattern with %d
    int first, last;
    int minW, maxW, minH, maxH;
};

}  // namespace

// Size classes that the layouts rely on.
TEST(PictureFit, SizesSuitTheirPlaces) {
    const SizeRule rules[] = {
        // Full-screen pictures take the fit scale, which is 1 only at the design size.
        {"New_Phone.png", 0, 0, 768, 768, 1024, 1024},
        {"Phone_Bg_1.png", 0, 0, 768, 768, 1024, 1024},
        {"calling_Bg_1.png", 0, 0, 768, 768, 1024, 1024},
        {"Puzzle_Bg.png", 0, 0, 768, 768, 1024, 1024},
        {"Blue_Bg.png", 0, 0, 768, 768, 1024, 1024},
        // Columns 235, 384, 533 need keys exactly 124 wide; rows stand 134 apart.
        {"Phone_Number_%d.png", 1, 12, 124, 124, 80, 134},
        // Settings row buttons stand 105 apart.
        {"level.png", 0, 0, 60, 100, 60, 110},
        {"sound_on.png", 0, 0, 60, 100, 60, 110},
        {"sound_off.png", 0, 0, 60, 100, 60, 110},
        {"music_on.png", 0, 0, 60, 100, 60, 110},
        {"music_off.png", 0, 0, 60, 100, 60, 110},
        {"share.png", 0, 0, 60, 100, 60, 110},
        {"Level_%d.png", 1, 8, 200, 280, 200, 280},
        // Twelve cards at scale 0.6 must not overlap.
        {"Memory_%d.png", 1, 12, 200, 240, 225, 265},
        {"Memory_Top.png", 0, 0, 200, 240, 225, 265},
        // Chat rows stand 110 apart.
        {"prince.png", 0, 0, 50, 130, 80, 100},
        {"princess.png", 0, 0, 50, 130, 80, 100},
        {"Emoji_%d.png", 1, 30, 60, 80, 60, 80},
        // The 10 x 10 check points, 45 apart from 25 in, must cover the picture.
        {"Magic_Main_%d.png", 1, 10, 440, 470, 440, 470},
        {"Magic_Top_%d.png", 1, 10, 440, 470, 440, 470},
        {"Brush_1.png", 0, 0, 40, 64, 40, 64},
        // Forty pencils 60 apart in a strip 160 high.
        {"penchil_color.png", 0, 0, 20, 60, 60, 160},
        {"penchil_top.png", 0, 0, 10, 60, 10, 160},
        // The rubbing point is 150 up and right of the point 0.1 in from the lower left.
        {"magic_wand.png", 0, 0, 170, 400, 170, 400},
        {"Tawore_%d.png", 1, 4, 20, 100, 20, 60},
        {"Betrry_%d.png", 1, 4, 20, 100, 20, 60},
    };
    for (const auto& r : rules) {
        for (int i = r.first; i <= r.last; ++i) {
            const std::string name = r.first ? expand(r.pattern, i) : r.pattern;
            const auto size = pictureSize(name);
            if (!size) continue;  // reported by the manifest test
            EXPECT_TRUE(size->first >= r.minW && size->first <= r.maxW && size->second >= r.minH &&
                        size->second <= r.maxH)
                << name << " is " << size->first << " x " << size->second << ", wanted " << r.minW << ".."
                << r.maxW << " x " << r.minH << ".." << r.maxH;
        }
    }
}

// Pictures that replace one another in one sprite, or cover one another, share a size.
TEST(PictureFit, SwappedPicturesShareOneSize) {
    std::vector<std::vector<std::string>> groups = {
        {"Tawore_1.png", "Tawore_2.png", "Tawore_3.png", "Tawore_4.png"},
        {"Betrry_1.png", "Betrry_2.png", "Betrry_3.png", "Betrry_4.png"},
        {"Lips_1.png", "Lips_2.png", "Lips_3.png", "Lips_4.png"},
        {"sound_on.png", "sound_off.png"},
        {"music_on.png", "music_off.png"},
        {"Memory_Top.png"},
    };
    for (int i = 1; i <= 12; ++i) groups.back().push_back(expand("Memory_%d.png", i));
    for (int i = 1; i <= 10; ++i) groups.push_back({expand("Magic_Main_%d.png", i), expand("Magic_Top_%d.png", i)});
    for (const auto& g : groups) {
        std::optional<std::pair<int, int>> first;
        for (const auto& name : g) {
            const auto size = pictureSize(name);
            if (!size) continue;
            if (!first) first = size;
            EXPECT_EQ(*size, *first) << name << " differs from the first of its group " << g.front();
        }
    }
}

// The phone's screen is an opening for everything shown on it; the settings button sits on the body.
TEST(PictureFit, PhoneScreenIsOpenWhereContentIsShown) {
    const auto phone = loadPicture("New_Phone.png");
    if (!phone) GTEST_SKIP() << "New_Phone.png missing";
    struct Point {
        const char* what;
        double x, y;
    };
    const Point open[] = {
        {"signal", 190, 840},          {"clock", 384, 840},           {"battery", 580, 840},
        {"first key row", 235, 660},   {"first key row", 533, 660},   {"last key row", 235, 258},
        {"call button", 384, 130},     {"chat keyboard", 150, 50},    {"chat keyboard", 622, 50},
        {"chat keyboard", 150, 330},   {"chat keyboard", 622, 330},   {"palette", 115, 60},
        {"palette", 630, 60},          {"palette", 115, 200},         {"palette", 630, 200},
    };
    for (const auto& p : open)
        EXPECT_LT(alphaAt(*phone, W / 2, H / 2, p.x, p.y), 16) << p.what << " at (" << p.x << ", " << p.y << ")";
    EXPECT_GT(alphaAt(*phone, W / 2, H / 2, 69, 952), 240) << "settings button must lie on the phone body";
}

// Keys laid out by the cursor rule (step: key width + 25 across, key width + 10 down).
TEST(PictureFit, DialPadKeysNeitherOverlapNorTouchTheCallButton) {
    std::vector<Box> keys;
    double x = 235, y = 660;
    for (int i = 1; i <= 12; ++i) {
        const auto size = pictureSize(expand("Phone_Number_%d.png", i));
        if (!size) GTEST_SKIP() << "dial keys missing";
        keys.push_back(Box::centred(x, y, size->first, size->second));
        x += size->first + 25;
        if (i % 3 == 0) {
            x = 235;
            y -= size->first + 10;
        }
    }
    for (size_t a = 0; a < keys.size(); ++a)
        for (size_t b = a + 1; b < keys.size(); ++b) EXPECT_FALSE(keys[a].overlaps(keys[b])) << a + 1 << " / " << b + 1;
    // The pad is centred on the screen.
    EXPECT_NEAR((keys[0].left + keys[2].right) / 2, W / 2, 1.0);
    if (const auto call = placed("calling_Btn.png", W / 2, 130)) {
        for (size_t k = 9; k < 12; ++k) EXPECT_GT(keys[k].bottom, call->top) << "key " << k + 1;
    }
}

// Card boxes of every board size, at the board's card scale.
TEST(PictureFit, MemoryCardsDoNotOverlap) {
    struct Board {
        int cards;
        double scale;
        std::vector<std::pair<double, double>> at;
    };
    const Board boards[] = {
        {4, 1.0, {{258.22, 584.8}, {508.79, 584.8}, {258.22, 326.27}, {508.79, 326.27}}},
        {6, 0.9, {{258.22, 700}, {508.79, 700}, {258.22, 462}, {508.79, 462}, {258.22, 224}, {508.79, 224}}},
        {8, 0.7, {{267.22, 715}, {493.79, 715}, {267.22, 530}, {493.79, 530}, {267.22, 345}, {493.79, 345},
                  {267.22, 159}, {493.79, 159}}},
        {10, 0.6, {{210.28, 715}, {380.01, 715}, {551.72, 715}, {210.28, 459.97}, {551.72, 459.97},
                   {380.01, 355}, {380.01, 545}, {210.28, 179}, {380.01, 179}, {551.72, 179}}},
        {12, 0.6, {{215.28, 690}, {385.01, 690}, {215.28, 525}, {385.01, 525}, {215.28, 365}, {385.01, 365},
                   {215.28, 204}, {385.01, 204}, {551.72, 690}, {551.72, 525}, {551.72, 365}, {551.72, 204}}},
    };
    const auto card = pictureSize("Memory_1.png");
    if (!card) GTEST_SKIP() << "Memory_1.png missing";
    for (const auto& b : boards) {
        std::vector<Box> boxes;
        for (const auto& [x, y] : b.at) boxes.push_back(Box::centred(x, y, card->first * b.scale, card->second * b.scale));
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << b.cards << " cards: " << i + 1 << " / " << j + 1;
    }
}

// The chat overlay hides the rows waiting at y 180 and shows the rows at 380 to 710.
TEST(PictureFit, ChatOverlayHidesWaitingRowsOnly) {
    const auto overlay = loadPicture("chat_Bg1.png");
    const auto partner = pictureSize("prince.png");
    const auto own = pictureSize("princess.png");
    const auto emoji = pictureSize("Emoji_6.png");
    if (!overlay || !partner || !own || !emoji) GTEST_SKIP() << "chat pictures missing";
    const double ox = W / 2 + 10, oy = H / 2 - 100;
    for (double rowY : {180.0, 380.0, 490.0, 600.0, 710.0}) {
        // Partner emoji 140 right of its avatar's left edge, own emoji 50 left of its avatar's.
        const Box rows[] = {Box::centred(190, rowY, partner->first, partner->second),
                            Box::centred(190 - partner->first / 2.0 + 140, rowY, emoji->first, emoji->second),
                            Box::centred(580, rowY, own->first, own->second),
                            Box::centred(580 - own->first / 2.0 - 50, rowY, emoji->first, emoji->second)};
        for (const auto& r : rows) {
            // A row at 380 dips a few units into the keyboard strip (y 40 to 340): judge its middle.
            const auto [lo, hi] = alphaRange(*overlay, ox, oy, rowY == 180.0 ? r : Box{r.left, r.bottom + 10, r.right, r.top - 10});
            if (rowY == 180.0) {
                EXPECT_GE(lo, 250) << "row part at (" << (r.left + r.right) / 2 << ", 180) shows through";
            } else {
                EXPECT_LT(hi, 16) << "row part at (" << (r.left + r.right) / 2 << ", " << rowY << ") is covered";
            }
        }
    }
}

// Overlays drawn at fixed offsets from the picture they belong to stay on it.
TEST(PictureFit, OverlaysLieOnTheirPictures) {
    struct Overlay {
        const char* base;
        double bx, by;  // base centre
        const char* part;
        double px, py;  // part centre, same coordinates
    };
    const Overlay overlays[] = {
        // Dress-up offsets (the call screen uses the same ones, 50 higher).
        {"Princess_Face.png", W / 2, H / 2 + 150, "Lips_2.png", W / 2 - 7, H / 2 + 125},
        {"Princess_Face.png", W / 2, H / 2 + 150, "Close_Eye.png", W / 2 - 6, H / 2 + 162},
        {"title.png", W / 2, H / 2, "Close_Eye1.png", W / 2 + 9, H / 2 + 130},
    };
    for (const auto& o : overlays) {
        const auto base = placed(o.base, o.bx, o.by);
        const auto part = placed(o.part, o.px, o.py);
        if (!base || !part) continue;
        EXPECT_TRUE(base->contains(*part)) << o.part << " leaves " << o.base;
    }
    // The prince's eyes are placed in his picture's own coordinates (origin lower left).
    const auto prince = pictureSize("prince_Photoshoot.png");
    const auto eyes = placed("prince_Close_Eye.png", 92.47, 373.03);
    if (prince && eyes) {
        EXPECT_TRUE(Box({0, 0, double(prince->first), double(prince->second)}).contains(*eyes));
    }
}

// Line art: outlines only, inside the painting rectangle and clear of the buttons and arrows.
TEST(PictureFit, ColouringPagesAreOpenLineArtInsideThePaintingArea) {
    const Box painting = {175, 152.65, 605, 929.65};
    std::vector<Box> controls;
    const double cx = W / 2 - 3, cy = H / 2 - 70;
    for (const auto& [name, x] : {std::pair<const char*, double>{"Reload_Btn.png", 220}, {"Eraser_Btn.png", 330},
                                  {"Share_Btn.png", 440}, {"Camera_Btn.png", 550}})
        if (auto b = placed(name, x, 780)) controls.push_back(*b);
    for (double x : {600.0, 167.0})
        if (auto b = placed("img_next.png", x, H / 2 + 200)) controls.push_back(*b);
    for (int i = 1; i <= 10; ++i) {
        const std::string name = expand("Color_Page_%d.png", i);
        const auto page = loadPicture(name);
        if (!page) continue;
        long inside = 0, clear = 0, stray = 0, light = 0, underControls = 0;
        const double left = cx - page->w / 2.0, top = cy + page->h / 2.0;
        for (int py = 0; py < page->h; ++py)
            for (int px = 0; px < page->w; ++px) {
                const double x = left + px + 0.5, y = top - py - 0.5;
                const bool in = x >= painting.left && x <= painting.right && y >= painting.bottom && y <= painting.top;
                const int a = page->alpha(px, py);
                if (in) {
                    ++inside;
                    clear += a < 32;
                }
                if (a < 128) continue;
                stray += !in;
                light += std::max({page->at(px, py, 0), page->at(px, py, 1), page->at(px, py, 2)}) > 90;
                for (const auto& c : controls)
                    if (x >= c.left && x <= c.right && y >= c.bottom && y <= c.top) {
                        ++underControls;
                        break;
                    }
            }
        ASSERT_GT(inside, 0) << name << " does not reach the painting area";
        EXPECT_GT(double(clear) / inside, 0.6) << name << ": only " << clear * 100 / inside << "% see-through";
        EXPECT_EQ(stray, 0) << name << ": outline pixels outside the painting area";
        EXPECT_EQ(underControls, 0) << name << ": outline pixels under a button or an arrow";
        EXPECT_EQ(light, 0) << name << ": outline pixels that are not black";
    }
}

// Tints multiply: the brush is white and soft, the pencil body light.
TEST(PictureFit, BrushAndPencilTakeTheirTint) {
    if (const auto brush = loadPicture("Brush_1.png")) {
        int partial = 0;
        for (int y = 0; y < brush->h; ++y)
            for (int x = 0; x < brush->w; ++x) {
                const int a = brush->alpha(x, y);
                if (a == 0) continue;
                partial += a < 250;
                for (int c = 0; c < 3; ++c) ASSERT_GE(brush->at(x, y, c), 235) << "brush not white at " << x << "," << y;
            }
        EXPECT_GE(brush->alpha(brush->w / 2, brush->h / 2), 200) << "brush centre";
        EXPECT_EQ(brush->alpha(0, 0), 0) << "brush is round";
        EXPECT_GT(partial, brush->w) << "brush edge is not soft";
    }
    if (const auto pencil = loadPicture("penchil_color.png")) {
        double sum = 0;
        long n = 0;
        for (int y = 0; y < pencil->h; ++y)
            for (int x = 0; x < pencil->w; ++x)
                if (pencil->alpha(x, y) >= 128) {
                    sum += 0.299 * pencil->at(x, y, 0) + 0.587 * pencil->at(x, y, 1) + 0.114 * pencil->at(x, y, 2);
                    ++n;
                }
        ASSERT_GT(n, 0);
        EXPECT_GT(sum / n, 170) << "pencil body too dark to take a tint";
    }
}

TEST(PictureFit, WandTipLiesWhereItRubs) {
    const auto wand = loadPicture("magic_wand.png");
    if (!wand) GTEST_SKIP() << "magic_wand.png missing";
    // Rubbing point, y-up from the lower left: 150 up and right of the anchor point (0.1, 0.1).
    const double rx = 0.1 * wand->w + 150, ry = 0.1 * wand->h + 150;
    int hi = 0;
    for (int dy = -25; dy <= 25; ++dy)
        for (int dx = -25; dx <= 25; ++dx)
            hi = std::max<int>(hi, wand->alpha(int(rx) + dx, wand->h - int(ry) + dy));
    EXPECT_GT(hi, 200) << "no wand tip near the rubbing point";
}

TEST(PictureFit, BorderFramesTheFinishedJigsaw) {
    const auto border = loadPicture("border.png");
    if (!border) GTEST_SKIP() << "border.png missing";
    EXPECT_EQ(border->alpha(border->w / 2, border->h / 2), 0) << "border hides the picture";
    for (int p = 1; p <= 6; ++p) {
        const auto size = pictureSize(expand("Jigsaw_%d.png", p));
        if (!size) continue;
        // Both share one centre; the frame reaches the picture's edge on every side, leaving no gap.
        const int mx = (border->w - size->first) / 2, my = (border->h - size->second) / 2;
        ASSERT_GE(mx, 1) << p;
        ASSERT_GE(my, 1) << p;
        EXPECT_GT(border->alpha(mx - 1, border->h / 2), 128) << "left, puzzle " << p;
        EXPECT_GT(border->alpha(border->w - mx, border->h / 2), 128) << "right, puzzle " << p;
        EXPECT_GT(border->alpha(border->w / 2, my - 1), 128) << "top, puzzle " << p;
        EXPECT_GT(border->alpha(border->w / 2, border->h - my), 128) << "bottom, puzzle " << p;
    }
}
