// The colouring book as a child uses it: painting and erasing under the
// outlines, the pencils, the page arrows and reload, and the two snapshots.
// Pixel checks read the paint texture and whole-layer renders back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "activities/drawing/BrushStroke.hpp"
#include "activities/drawing/ColorBook.hpp"
#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/platform/Input.hpp"
#include "engine/base/Paths.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/PngRead.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

// Matches the first entry of the fixed palette. A fresh book starts with pencil 1 selected, so
// strokes drawn before any pencil is pressed are expected in this colour.
const Color3B kFirstPencil(0, 152, 31);

// One pixel with its channels widened from bytes to ints, 0 to 255. On the paint texture an alpha
// of 0 means no paint.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// A pixel of a picture at (x, y) with y up, as layer points map onto pixels.
Rgba pixel(const Image& img, float x, float y) {
    // Image rows run from the top down, so y is flipped: in a picture 1024 high, y 400 reads row
    // 623. Fractions are cut off, so x 174.5 reads column 174. The point has to lie inside the
    // picture.
    const int px = static_cast<int>(x), py = img.height - 1 - static_cast<int>(y);
    const uint8_t* p = img.rgba.data() + (static_cast<size_t>(py) * img.width + px) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Compares colour alone and ignores alpha. An unpainted pixel of all zeros still fails against the
// first pencil, because green is 152 away.
bool near(const Rgba& got, const Color3B& want, int tolerance = 6) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

// Unlike near, this compares alpha too, so a transparent pixel does not pass for an opaque black
// one.
bool same(const Rgba& a, const Rgba& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Fixture that opens the book on a chosen page, plays touches on it and reads pixels back. Its
// pictures are 768 x 1024 in layer units, so the point a test touches is also the point it
// samples.
class Colouring : public ScreenTest {
protected:
    // The page number has to be set before the scene is created, because the book takes its page
    // from this global. Lines are cleared after the scene shows, so a test counts just the sounds
    // and logs that follow opening.
    ColorBook* open(int page = 1) {
        Color_No = page;
        show(ColorBook::createScene());
        clearLines();
        return book();
    }
    // Looks the book up afresh on each call. A page turn or reload replaces the scene, and in the
    // middle of the fade this gives null, so a pointer kept from before a turn must not be used
    // after it.
    ColorBook* book() { return screen<ColorBook>(); }
    // Reads the paint layer alone, without paper or outlines, so alpha tells painted from bare
    // whatever the page picture shows there.
    Image paint() { return book()->drawingTexture()->readImage(); }
    // What the screen shows: the whole layer drawn into a fresh picture.
    Image screenPicture() {
        RefPtr<RenderTexture> target(RenderTexture::create(768, 1024));
        target->begin();
        target->drawNode(book());
        target->end();
        return target->readImage();
    }
    // A finger stroke through the given points (moves one frame apart).
    void stroke(std::initializer_list<Vec2> points) {
        // Needs at least one point. The first is the touch down and each later one is a move, so
        // two equal points still send a move, of zero length.
        auto it = points.begin();
        down(it->x, it->y);
        for (++it; it != points.end(); ++it) {
            frame();
            move(it->x, it->y);
        }
        frame();
        // The finger lifts exactly where the last move ended. The lift adds no distance to the
        // stroke, and this point decides which button, if any, is released.
        const Vec2 last = *(points.end() - 1);
        up(last.x, last.y);
    }
    void press(Node* node) {
        // A pencil's own position is relative to the palette that holds it, so the touch goes to
        // the world centre instead.
        const Vec2 p = worldCentre(node);
        tap(p.x, p.y);
    }
    // Runs the page-turn fade to its end.
    void settle() { step(0.6); }
    // The line art of page n, laid out as the layer shows it.
    static Image lineArt(int n) {
        // The longest name, for page 10, takes 17 characters and the terminator, which fits.
        char file[32];
        std::snprintf(file, sizeof file, "Color_Page_%d.png", n);
        Image art;
        loadImagePremultiplied(dataPath(file), art.width, art.height, art.rgba);
        return art;
    }
    // Its alpha under layer point (x, y): 255 on an outline, 0 on open paper.
    // The page's top edge is at 954 and its left edge at -3.
    static int artAlpha(const Image& art, float x, float y) {
        // Layer point (200, 400) reads column 203, row 553 of the art. The art is stored top row
        // first, hence the subtraction for y.
        const int u = static_cast<int>(x) + 3, v = 953 - static_cast<int>(y);
        return art.rgba[(static_cast<size_t>(v) * art.width + u) * 4 + 3];
    }
};

}  // namespace

// Calls the stamping routine directly, with a callback that records positions, so the spacing can
// be checked without reading pixels.
TEST_F(Colouring, StampsRunOneUnitApartFromTheCurrentPointBackTowardThePrevious) {
    RefPtr<RenderTexture> target(RenderTexture::create(64, 64));
    struct Case {
        Vec2 current, previous;
        int stamps;
    };
    // The expected count is the distance rounded up to whole units: 0.5 gives 1, 1 gives 1, 1.5
    // gives 2 and 50 gives 50.
    const Case cases[] = {
        {{10, 10}, {10, 10}, 0},   // no movement, no paint
        {{10, 10}, {10.5f, 10}, 1},  // under a unit: one stamp, at the current point
        {{10, 10}, {11, 10}, 1},
        {{10, 10}, {11.5f, 10}, 2},
        {{40, 10}, {10, 50}, 50},  // 30-40-50: whole units
    };
    for (const Case& c : cases) {
        std::vector<Vec2> points;
        const int n = stampStroke(target.get(), c.current, c.previous,
                                  [&](Sprite&, const Vec2& at) { points.push_back(at); });
        EXPECT_EQ(n, c.stamps);
        ASSERT_EQ(points.size(), static_cast<size_t>(c.stamps));
        const float d = c.current.distance(c.previous);
        for (size_t i = 0; i < points.size(); ++i) {
            // Stamp i lies i units from the current point. For the 50-unit stroke the last is
            // number 49, one unit short of the previous point, which gets no stamp of its own.
            EXPECT_NEAR(points[i].distance(c.current), static_cast<float>(i), 1e-3f);
            EXPECT_GT(points[i].distance(c.previous), 0.f);
            // The distances to both ends add up to the whole length only for a point on the
            // straight line between them, so this rules out sideways drift.
            EXPECT_NEAR(points[i].distance(c.current) + points[i].distance(c.previous), d, 1e-3f);
        }
    }
}

TEST_F(Colouring, PaintGoesWhereTheStampsWentAndUnderTheOutlines) {
    open();
    // Taken before any paint, as the reference the outlines are compared with later.
    const Image before = screenPicture();
    // Across the cat: its body outline and its open inside on one row.
    const float y = 400;
    stroke({{200, y}, {320, y}, {440, y}, {560, y}});

    const Image painted = paint();
    for (float x = 200; x <= 560; x += 10) EXPECT_TRUE(near(pixel(painted, x, y), kFirstPencil)) << x;
    EXPECT_EQ(pixel(painted, 200, y).a, 255);
    EXPECT_EQ(pixel(painted, 380, y + 40).a, 0);  // beyond the brush's reach
    EXPECT_EQ(pixel(painted, 150, y).a, 0);       // before the first point

    // On screen the outlines stay as they were; the open paper takes the colour.
    const Image shown = screenPicture();
    const Image art = lineArt(1);
    ASSERT_EQ(art.width, 768);
    int outline = 0, open = 0;
    for (float x = 210; x <= 550; x += 1) {
        // Alphas between 0 and 255 belong to the soft edges of the outlines, where paint and line
        // mix. Those pixels match neither reference and are skipped.
        const int alpha = artAlpha(art, x, y);
        if (alpha == 255) {
            ++outline;
            EXPECT_TRUE(same(pixel(shown, x, y), pixel(before, x, y))) << x;
        } else if (alpha == 0) {
            ++open;
            EXPECT_TRUE(near(pixel(shown, x, y), kFirstPencil)) << x;
        }
    }
    // Guards the loop above: if the row crossed no outline or no open paper, its checks would pass
    // without testing anything.
    EXPECT_GT(outline, 6);
    EXPECT_GT(open, 200);
}

TEST_F(Colouring, EraserClearsPaintDownToThePaperButNotTheOutlines) {
    open();
    const Image before = screenPicture();
    const float y = 400;
    stroke({{200, y}, {380, y}, {560, y}});
    // A second stroke 60 units higher, out of the eraser's path, to show that erasing follows the
    // finger and does not wipe the page.
    stroke({{200, y + 60}, {560, y + 60}});
    press(book()->eraserButton());
    EXPECT_TRUE(book()->isEraserOn());
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    stroke({{200, y}, {380, y}, {560, y}});

    const Image painted = paint();
    for (float x = 200; x <= 560; x += 10) EXPECT_EQ(pixel(painted, x, y).a, 0) << x;
    EXPECT_TRUE(near(pixel(painted, 380, y + 60), kFirstPencil));  // the other stroke stays
    const Image shown = screenPicture();
    // With the paint gone, the whole row must look as it did before the first stroke, outlines and
    // paper alike.
    for (float x = 200; x <= 560; x += 1) EXPECT_TRUE(same(pixel(shown, x, y), pixel(before, x, y))) << x;

    // Releasing a pencil ends erasing.
    press(book()->pencil(2));
    EXPECT_FALSE(book()->isEraserOn());
    stroke({{200, y}, {560, y}});
    // Pencil 2 has this fixed colour, so the check proves both that erasing stopped and that the
    // new pencil took effect.
    EXPECT_TRUE(near(pixel(paint(), 380, y), Color3B(232, 0, 7)));
}

TEST_F(Colouring, OnlyTheCurrentPointMustLieInThePaintingArea) {
    open();
    struct Case {
        Vec2 from, to;
        bool paints;
    };
    // The area is 175..605 x 152.65..929.65, edges included.
    const Case cases[] = {
        {{300, 500}, {175, 500}, true},    {{300, 500}, {174.5f, 500}, false},
        {{300, 500}, {605, 500}, true},    {{300, 500}, {605.5f, 500}, false},
        {{300, 500}, {300, 152.7f}, true}, {{300, 500}, {300, 152.5f}, false},
        {{300, 500}, {300, 929.6f}, true}, {{300, 500}, {300, 929.7f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        // Each case starts on an empty texture, or paint from the case before would count as paint
        // from this one.
        book()->drawingTexture()->clear(Color4F(0, 0, 0, 0));
        stroke({c.from, c.to});
        EXPECT_EQ(pixel(paint(), c.to.x, c.to.y).a > 0, c.paints);
        // The midpoint lies inside the area in all eight cases. It stays bare when the end point
        // is outside, so such a move is dropped whole and not clipped at the edge.
        EXPECT_EQ(pixel(paint(), (c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2).a > 0, c.paints);
    }
    // A move that ends inside is stamped in full, even where it runs outside.
    book()->drawingTexture()->clear(Color4F(0, 0, 0, 0));
    // The stroke starts at x 120, left of the area's edge at 175, and ends inside it. Paint at 140
    // shows that stamps outside the area are kept.
    stroke({{120, 500}, {300, 500}});
    EXPECT_GT(pixel(paint(), 140, 500).a, 0);
}

TEST_F(Colouring, ATapWithoutMovementPaintsNothing) {
    open();
    tap(380, 400);
    // A plain tap sends no move at all, while this sends one of zero length. Both have to leave
    // the texture empty.
    stroke({{380, 400}, {380, 400}});
    const Image painted = paint();
    long alpha = 0;
    // Adds up the alpha byte of each pixel, so a stray stamp is caught wherever it falls.
    for (size_t i = 3; i < painted.rgba.size(); i += 4) alpha += painted.rgba[i];
    EXPECT_EQ(alpha, 0);
}

TEST_F(Colouring, AFingerLiftedOverAButtonAtTheEndOfAStrokeTriggersIt) {
    open(3);
    // The last point lies over the eraser button, so the lift that ends the stroke also switches
    // the eraser on.
    stroke({{300, 500}, {330, 700}, {330, 780}});
    EXPECT_TRUE(book()->isEraserOn());
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    // At height 600 the stroke passes through x 315, so the sampled point is 15 units to its side,
    // within the brush's reach.
    EXPECT_GT(pixel(paint(), 330, 600).a, 0);  // the stroke itself was painted

    // This stroke is made with the eraser on and ends over the next arrow. The page number changes
    // at once, but the new book is there only after the fade.
    stroke({{300, 500}, {450, 650}, {600, 712}});
    EXPECT_EQ(Color_No, 4);
    settle();
    ASSERT_NE(book(), nullptr);
    EXPECT_EQ(book()->page()->getFileName(), "Color_Page_4.png");
    EXPECT_TRUE(logged("Vec2(600.00,712.00)"));
}

TEST_F(Colouring, ArrowsAreDeadAtTheFirstAndLastPage) {
    struct Case {
        int page;
        int afterPrevious, afterNext;  // Color_No after a tap on each arrow
    };
    // At page 1 the previous arrow leaves the number at 1, and at page 10 the next arrow leaves it
    // at 10. Pages 2 and 9 are their neighbours, where both arrows work.
    const Case cases[] = {{1, 1, 2}, {2, 1, 3}, {9, 8, 10}, {10, 9, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        open(c.page);
        EXPECT_EQ(book()->page()->getFileName(), "Color_Page_" + std::to_string(c.page) + ".png");
        EXPECT_EQ(book()->previousArrow()->getOpacity(), c.page > 1 ? 255 : 150);
        EXPECT_EQ(book()->nextArrow()->getOpacity(), c.page < 10 ? 255 : 150);
        EXPECT_TRUE(book()->previousArrow()->isFlippedX());

        press(book()->previousArrow());
        EXPECT_EQ(Color_No, c.afterPrevious);
        // A dead arrow is silent too: the click is expected only where the page number changes.
        EXPECT_EQ(countTraced("effect-play tap_button.mp3"), c.afterPrevious != c.page ? 1 : 0);
        settle();
        // Opened again from the case's own page, since the previous arrow may have moved on. For
        // page 2 it leads to 1, and the next arrow must be tried from 2 to give 3.
        open(c.page);
        press(book()->nextArrow());
        EXPECT_EQ(Color_No, c.afterNext);
        settle();
        EXPECT_EQ(book()->page()->getFileName(), "Color_Page_" + std::to_string(Color_No) + ".png");
    }
}

TEST_F(Colouring, PageTurnsAndReloadFadeToAFreshBook) {
    open(5);
    stroke({{200, 400}, {560, 400}});
    press(book()->pencil(7));
    // The eraser comes after the pencil because releasing a pencil switches the eraser off. In
    // this order the old book has paint, another colour and the eraser to lose on reload.
    press(book()->eraserButton());
    // Kept only to compare addresses with the new book. It is not followed once the scene has been
    // replaced.
    ColorBook* old = book();
    press(book()->reloadButton());
    EXPECT_EQ(Color_No, 5);
    step(0.2);
    EXPECT_EQ(book(), nullptr);  // fading
    step(0.4);
    ASSERT_NE(book(), nullptr);
    EXPECT_NE(book(), old);
    EXPECT_EQ(book()->page()->getFileName(), "Color_Page_5.png");
    EXPECT_EQ(pixel(paint(), 380, 400).a, 0);
    EXPECT_EQ(book()->selectedColour(), 1);
    EXPECT_FALSE(book()->isEraserOn());
    // Lines were cleared after opening, so the one scene entry counted here is the reload's.
    EXPECT_EQ(countTraced("scene ColorBook"), 1);
}

TEST_F(Colouring, TwoFingersLiftedOnTheArrowTurnOnePage) {
    open(9);
    const Vec2 p = worldCentre(book()->nextArrow());
    // These calls take touch ids and view coordinates, so the layer points are converted first.
    // Separate ids make them two fingers.
    viewTouchDown(0, Director::getInstance()->convertToUI(p));
    viewTouchDown(1, Director::getInstance()->convertToUI(p + Vec2(5, 5)));
    frame();
    viewTouchUp(0, Director::getInstance()->convertToUI(p));
    // Both fingers lift with no frame in between, so the second lift arrives before the fade has
    // advanced.
    viewTouchUp(1, Director::getInstance()->convertToUI(p + Vec2(5, 5)));
    EXPECT_EQ(Color_No, 10);
    settle();
    EXPECT_EQ(book()->page()->getFileName(), "Color_Page_10.png");
}

TEST_F(Colouring, ThePageOutlivesLeavingTheBook) {
    open(3);
    press(book()->nextArrow());
    settle();
    back();
    step(1.0);
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    // Goes through the scene table and not through open, which would write the page number itself
    // and hide whether it had survived.
    show(::createScene(SceneId::ColorBook));
    EXPECT_EQ(book()->page()->getFileName(), "Color_Page_4.png");
}

TEST_F(Colouring, TenFixedPencilsAndThirtyFreshOnesEachScene) {
    const Color3B base[10] = {{0, 152, 31},  {232, 0, 7},   {244, 247, 52}, {89, 15, 118}, {253, 206, 21},
                              {39, 25, 219}, {2, 47, 50},    {240, 243, 52}, {224, 0, 152}, {154, 77, 9}};
    open();
    // Copied by value, because the reload below replaces the book that owns this palette.
    const std::vector<Color3B> first = book()->palette();
    press(book()->reloadButton());
    settle();
    const std::vector<Color3B> second = book()->palette();
    ASSERT_EQ(first.size(), 40u);
    ASSERT_EQ(second.size(), 40u);
    int changed = 0;
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE(i);
        Button* pencil = book()->pencil(i);
        ASSERT_NE(pencil, nullptr);
        EXPECT_EQ(pencil->getColor(), second[static_cast<size_t>(i - 1)]);
        EXPECT_EQ(pencil->getPosition(), Vec2(60.f * i, 80.f));
        // The pencil's tint must not reach this child picture, which stays white, that is,
        // untinted.
        Node* top = pencil->getChildByTag(100);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->getColor(), Color3B::white());
        if (i <= 10) {
            EXPECT_EQ(first[static_cast<size_t>(i - 1)], base[i - 1]);
            EXPECT_EQ(second[static_cast<size_t>(i - 1)], base[i - 1]);
        } else {
            const Color3B& c = second[static_cast<size_t>(i - 1)];
            EXPECT_TRUE(c.r < 255 && c.g < 255 && c.b < 255);
            changed += !(c == first[static_cast<size_t>(i - 1)]);
        }
    }
    // Pencils 11 to 40 are the ones counted, so 30 means that each of them got a new colour.
    EXPECT_EQ(changed, 30);
}

TEST_F(Colouring, ReleasingAPencilChoosesItSlidingOffChangesNothing) {
    open();
    Button* third = book()->pencil(3);
    const Vec2 p = worldCentre(third);
    down(p.x, p.y);
    step(0.2);
    EXPECT_NEAR(third->getScaleX(), 0.8f, 0.02f);  // the pulse runs from the first touch
    up(p.x, p.y);
    EXPECT_EQ(book()->selectedColour(), 3);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    // Lets the pulse finish, so that the scale is back to exactly 1 before it is compared.
    step(0.5);
    EXPECT_FLOAT_EQ(third->getScaleX(), 1.f);
    stroke({{200, 400}, {560, 400}});
    EXPECT_TRUE(near(pixel(paint(), 380, 400), book()->palette()[2]));

    // Up off the palette, then sideways so the palette scrolls: neither chooses.
    press(book()->eraserButton());
    // Drops the eraser's own click, so the count of zero at the end speaks for the slides alone.
    clearLines();
    for (Vec2 off : {Vec2(0, 200), Vec2(120, 0)}) {
        Button* sixth = book()->pencil(6);
        const Vec2 q = worldCentre(sixth);
        down(q.x, q.y);
        frame();
        move(q.x + off.x / 2, q.y + off.y / 2);
        frame();
        // The pulse has started although this touch will choose nothing: the animation belongs to
        // the touch down, the choice to the release.
        EXPECT_LT(sixth->getScaleX(), 1.f);
        move(q.x + off.x, q.y + off.y);
        frame();
        up(q.x + off.x, q.y + off.y);
        step(1.0);
    }
    EXPECT_EQ(book()->selectedColour(), 3);
    // A choice would also have ended erasing, so the eraser still being on is a second sign that
    // pencil 6 was not picked.
    EXPECT_TRUE(book()->isEraserOn());
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 0);
}

TEST_F(Colouring, SnapshotsLeaveOutPaletteAndButtonsAndShareLeavesOutTheBackground) {
    open(2);
    stroke({{200, 400}, {560, 400}});
    const Image live = screenPicture();
    struct Case {
        Node* button;
        const char* hostCall;
        bool background;
    };
    const Case cases[] = {{book()->cameraButton(), "SaveImageToAlbum", true},
                          {book()->shareButton(), "ShowShareDailog", false}};
    // Beside the phone only the background shows.
    const Vec2 outside(6, 512);
    // The background must be opaque here in the live picture. Otherwise an alpha of 0 in the
    // shared one would not show that it was left out.
    ASSERT_EQ(pixel(live, outside.x, outside.y).a, 255);
    // Plain paper between two buttons.
    const Rgba paper = pixel(live, 275, 760);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostCall);
        // Removes the picture saved by an earlier press, so that loading it below proves that this
        // press wrote one.
        std::remove(writablePath("Image_Save.png").c_str());
        clearLines();
        press(c.button);
        ASSERT_FALSE(hostCalls().empty());
        EXPECT_EQ(hostCalls().back(), c.hostCall);
        EXPECT_TRUE(logged("Tovaro-Share Dailog"));
        EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
        Image saved;
        ASSERT_TRUE(loadImagePremultiplied(writablePath("Image_Save.png"), saved.width, saved.height, saved.rgba));
        ASSERT_EQ(saved.width, 768);
        ASSERT_EQ(saved.height, 1024);

        EXPECT_EQ(pixel(saved, outside.x, outside.y).a, c.background ? 255 : 0);
        if (c.background) {
            EXPECT_TRUE(same(pixel(saved, outside.x, outside.y), pixel(live, outside.x, outside.y)));
        }
        // The paint and both arrows are in the picture.
        for (Vec2 kept : {Vec2(380, 400), worldCentre(book()->nextArrow()), worldCentre(book()->previousArrow())})
            EXPECT_TRUE(same(pixel(saved, kept.x, kept.y), pixel(live, kept.x, kept.y))) << kept.x << "," << kept.y;
        // Where the buttons and the pencils were, the paper shows through.
        for (Node* gone : {static_cast<Node*>(book()->reloadButton()), static_cast<Node*>(book()->eraserButton()),
                           static_cast<Node*>(book()->shareButton()), static_cast<Node*>(book()->cameraButton()),
                           static_cast<Node*>(book()->pencil(1)), static_cast<Node*>(book()->pencil(4))}) {
            const Vec2 at = worldCentre(gone) + Vec2(0, -20);
            // Differing from the live picture shows that a button or pencil stood at this point.
            // The next check, with a wider tolerance of 24, shows that paper has taken its place.
            EXPECT_FALSE(same(pixel(saved, at.x, at.y), pixel(live, at.x, at.y), 12)) << at.x << "," << at.y;
            EXPECT_TRUE(same(pixel(saved, at.x, at.y), paper, 24)) << at.x << "," << at.y;
        }
    }
    // Everything hidden for the picture is back.
    for (Node* n : {static_cast<Node*>(book()->paletteView()), static_cast<Node*>(book()->reloadButton()),
                    static_cast<Node*>(book()->background())})
        EXPECT_TRUE(n->isVisible());
}

TEST_F(Colouring, AnUnwritableFolderMakesNoHostCall) {
    // Linux does not let ordinary folders be created under /proc, so saving the picture fails
    // whatever rights the test runs with.
    setWritableDir("/proc/toyphone-cannot-write-here");
    open();
    for (Node* button : {static_cast<Node*>(book()->cameraButton()), static_cast<Node*>(book()->shareButton())}) {
        clearLines();
        press(button);
        EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
        // The click sounds before the outcome is known, but the host call and its log line depend
        // on a saved picture.
        EXPECT_TRUE(hostCalls().empty());
        EXPECT_FALSE(logged("Tovaro-Share Dailog"));
    }
}

TEST_F(Colouring, OnATallScreenThePaintLandsUnderTheFinger) {
    setFrame(640, 1136);
    open();
    // Without a real stretch the touch and layer coordinates would agree anyway, and the checks
    // below would prove nothing.
    ASSERT_FLOAT_EQ(book()->getScaleX(), 1.2f);
    const Image before = screenPicture();
    // Far from the centre, where the stretch moves things most.
    stroke({{250, 230}, {560, 230}});
    const Image shown = screenPicture();
    for (float x : {260.f, 400.f, 560.f}) EXPECT_TRUE(near(pixel(shown, x, 230), kFirstPencil)) << x;
    // This point is 52 units past the stroke's end and the next one 45 above it. Both must be
    // unchanged, so the paint has neither shifted nor spread with the stretch.
    EXPECT_TRUE(same(pixel(shown, 612, 230), pixel(before, 612, 230)));
    EXPECT_TRUE(same(pixel(shown, 400, 275), pixel(before, 400, 275)));
}
