// The photo shoot: backgrounds and rose effects that cycle, buttons that act
// on release, and photos read back from the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

#include "activities/dressup/Photo_View.hpp"
#include "engine/widgets/MenuItemImage.hpp"
#include "engine/base/Paths.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/PngRead.hpp"
#include "shell/SettingPanel.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

// A drawn or saved picture; all of this scene's pixels are opaque, so straight
// and premultiplied colours agree.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first

    // Share of the pixels in box (world coordinates) that differ from other's.
    double differingIn(const Picture& other, const Rect& box) const {
        // The box is clipped to this picture, so a node partly off the screen is judged by the
        // part that shows. The same offsets index both pictures, so the other must have this one's
        // width and height.
        long differing = 0, all = 0;
        for (int y = std::max(0, int(box.getMinY())); y < std::min(height, int(box.getMaxY())); ++y)
            for (int x = std::max(0, int(box.getMinX())); x < std::min(width, int(box.getMaxX())); ++x) {
                // World y grows upwards while the rows run from the top, so the row is flipped: in
                // a picture 1024 high, y = 0 reads row 1023.
                size_t i = (size_t(height - 1 - y) * width + x) * 4;
                int most = 0;
                // The strongest of the three colour channels decides and alpha is left out. A
                // difference of 24 still counts as equal, 25 does not, so slight rounding between
                // two drawings is forgiven.
                for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(rgba[i + c] - other.rgba[i + c]));
                differing += most > 24;
                ++all;
            }
        // A box with no pixel inside the picture gives 0 instead of dividing by zero. It would
        // then pass a "less than" check, which is why the tests pair such checks with a "greater
        // than" one.
        return all ? double(differing) / all : 0.0;
    }
};

const Rect kWholeScreen(0, 0, 768, 1024);

// Fixture that presses the scene's buttons by touch and judges the outcome from the node tree, the
// recorded lines and the pixels. The running screen is looked up afresh through pv(), because
// open() may put a new one in place of the last.
class PhotoView : public ScreenTest {
protected:
    Photo_View* open() {
        show(Photo_View::createScene());
        clearLines();
        return pv();
    }
    Photo_View* pv() { return screen<Photo_View>(); }
    void press(int button) {
        Vec2 p = worldCentre(pv()->photoButton(button));
        tap(p.x, p.y);
    }
    // Searches the whole tree instead of asking roseEffect(), so an old emitter left behind when
    // the effect changes is counted too.
    std::vector<ParticleSystem*> emitters() {
        std::vector<ParticleSystem*> found;
        collect(pv(), found);
        return found;
    }
    static void collect(Node* node, std::vector<ParticleSystem*>& found) {
        if (auto* p = dynamic_cast<ParticleSystem*>(node)) found.push_back(p);
        for (Node* child : node->getChildren()) collect(child, found);
    }
    Node* settingsButton() { return pv()->settingPanel()->item(5001); }
    static Rect worldBox(Node* node) {
        const Size s = node->getContentSize();
        return transformRect(Rect(0, 0, s.width, s.height), node->getNodeToWorldTransform());
    }
    // The scene as it stands, drawn with those nodes hidden.
    Picture drawn(std::initializer_list<Node*> hidden) {
        // Hides the nodes, draws the screen into a texture of its own and shows them again. They
        // all end up visible whatever they were before, so pass nodes that are visible to begin
        // with.
        for (Node* n : hidden) n->setVisible(false);
        RenderTexture* target = RenderTexture::create(768, 1024);
        target->begin();
        target->drawNode(pv());
        target->end();
        for (Node* n : hidden) n->setVisible(true);
        Image image = target->readImage();
        return {image.width, image.height, image.rgba};
    }
    Picture saved() {
        Picture p;
        // EXPECT and not ASSERT, because gtest's fatal checks can be used only in functions that
        // return void.
        EXPECT_TRUE(loadImagePremultiplied(writablePath("Image_Save.png"), p.width, p.height, p.rgba));
        EXPECT_EQ(p.width, 768);
        EXPECT_EQ(p.height, 1024);
        return p;
    }
};

}  // namespace

TEST_F(PhotoView, ButtonOneCyclesTheFiveBackgrounds) {
    open();
    Sprite* bg = pv()->photoBackground();
    EXPECT_EQ(bg->getFileName(), "Photoshoot_Bg_1.png");
    const Vec2 position = bg->getPosition();
    // Starting from picture 1, the fifth press wraps back to 1 and the sixth shows that the cycle
    // goes on from there.
    for (int expected : {2, 3, 4, 5, 1, 2}) {
        clearLines();
        press(1);
        EXPECT_EQ(bg->getFileName(), "Photoshoot_Bg_" + std::to_string(expected) + ".png");
        // One sprite shows the new picture, and it is reached through the pointer taken before the
        // first press: the button must change that sprite's picture, not add a sprite on top or
        // replace it.
        EXPECT_EQ(spritesShowing(bg->getFileName()).size(), 1u);
        EXPECT_EQ(bg->getPosition(), position);
        EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
        step(0.5);
    }
    // Every new photo shoot starts again at the first background.
    open();
    EXPECT_EQ(pv()->photoBackground()->getFileName(), "Photoshoot_Bg_1.png");
}

TEST_F(PhotoView, ButtonTwoCyclesTheRoseEffectsWithOneEmitterAtATime) {
    open();
    ASSERT_EQ(emitters().size(), 1u);
    EXPECT_EQ(emitters()[0]->getFileName(), "rose4.plist");
    EXPECT_EQ(emitters()[0]->getParent(), pv()->contentLayer());
    // The scene opens with rose4, so the first press wraps to rose1. Nine presses go twice round
    // and one further.
    for (int expected : {1, 2, 3, 4, 1, 2, 3, 4, 1}) {
        press(2);
        step(0.5);
        ASSERT_EQ(emitters().size(), 1u);
        EXPECT_EQ(emitters()[0], pv()->roseEffect());
        EXPECT_EQ(emitters()[0]->getFileName(), "rose" + std::to_string(expected) + ".plist");
        EXPECT_EQ(emitters()[0]->getPosition(), Vec2(381, 840));
        EXPECT_GT(emitters()[0]->getParticleCount(), 0u);
    }
    // Quick taps, each while the button still presses, act every time.
    press(2);
    press(2);
    step(0.1);
    press(2);
    // The loop ended on rose1, so three quick taps lead over rose2 and rose3 to rose4. A tap
    // swallowed by the press animation would leave a lower number.
    ASSERT_EQ(emitters().size(), 1u);
    EXPECT_EQ(emitters()[0]->getFileName(), "rose4.plist");
}

TEST_F(PhotoView, ButtonsActOnReleaseAndTheLogNamesThePrincesEyes) {
    open();
    const Vec2 b1 = worldCentre(pv()->photoButton(1));
    down(b1.x, b1.y);
    frame();
    EXPECT_EQ(pv()->photoBackground()->getFileName(), "Photoshoot_Bg_1.png");
    // The finger went down on the button but lifts elsewhere, so nothing may change. The stroke
    // further down is the reverse: it starts off the button, lifts on it, and acts.
    up(300, 500);
    EXPECT_EQ(pv()->photoBackground()->getFileName(), "Photoshoot_Bg_1.png");
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_TRUE(logged("Vec2(92.47,373.03)"));

    down(300, 500);
    frame();
    up(b1.x, b1.y);
    EXPECT_EQ(pv()->photoBackground()->getFileName(), "Photoshoot_Bg_2.png");
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    // The lines were not cleared in between, so this counts both releases. They log the same point
    // although the finger lifted in two different places.
    EXPECT_EQ(countLogged("Vec2(92.47,373.03)"), 2);
}

TEST_F(PhotoView, APhotoHoldsThePhoneAndClockButNoButtons) {
    open();
    step(0.5);
    press(3);
    EXPECT_EQ(countTraced("saved Image_Save.png 768x1024"), 1);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"SaveImageToAlbum"});
    EXPECT_TRUE(logged("Tovaro-Share Dailog"));
    const Picture photo = saved();

    // Slot 0 stays empty so that the index equals the button's number.
    Node* b[4] = {nullptr, pv()->photoButton(1), pv()->photoButton(2), pv()->photoButton(3)};
    // Taking the photo hides these nodes for a moment, and they must be back afterwards. The cast
    // gives the list one element type, without which it would not compile.
    for (Node* n : {b[1], b[2], b[3], static_cast<Node*>(pv()->settingPanel())}) EXPECT_TRUE(n->isVisible());
    const Picture asShown = drawn({});
    const Picture withoutButtons = drawn({b[1], b[2], b[3], pv()->settingPanel()});
    // 0.002 of 768 x 1024 pixels is about 1570, room for small changes between the photo and this
    // later drawing.
    EXPECT_LT(photo.differingIn(withoutButtons, kWholeScreen), 0.002);
    for (Node* button : {b[1], b[2], b[3], settingsButton()}) {
        const Rect box = worldBox(button);
        // Proves first that the button really shows inside its box; without that, its absence from
        // the photo in the next check would mean nothing.
        EXPECT_GT(asShown.differingIn(withoutButtons, box), 0.3);
        EXPECT_LT(photo.differingIn(withoutButtons, box), 0.01);
    }
    // Works the other way round: the photo has to differ from a drawing that lacks the clock, so
    // the clock must be in it. The phone is checked in the same way below.
    const Picture withoutClock = drawn({b[1], b[2], b[3], pv()->settingPanel(), pv()->clock()});
    EXPECT_GT(photo.differingIn(withoutClock, worldBox(pv()->clock())), 0.05);
    const Picture withoutPhone = drawn({b[1], b[2], b[3], pv()->settingPanel(), pv()->phone()});
    EXPECT_GT(photo.differingIn(withoutPhone, kWholeScreen), 0.1);
}

TEST_F(PhotoView, TwoPhotosLeaveTheSecondAndTheHostStoresEach) {
    open();
    press(3);
    const Picture first = saved();
    step(0.5);
    // Changes the background between the photos, so that a file left over from the first cannot
    // pass for the second.
    press(1);
    step(0.5);
    press(3);
    const Picture second = saved();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"SaveImageToAlbum", "SaveImageToAlbum"}));
    Node* hidden[] = {pv()->photoButton(1), pv()->photoButton(2), pv()->photoButton(3), pv()->settingPanel()};
    const Picture now = drawn({hidden[0], hidden[1], hidden[2], hidden[3]});
    EXPECT_LT(second.differingIn(now, kWholeScreen), 0.002);
    EXPECT_GT(second.differingIn(first, kWholeScreen), 0.3);
}

TEST_F(PhotoView, AnUnwritableFolderAsksTheHostForNothing) {
    // No file can be created under /proc, so the save fails whichever user runs the test.
    setWritableDir("/proc/toyphone-cannot-write-here");
    open();
    press(3);
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_FALSE(logged("Tovaro-Share Dailog"));
    EXPECT_EQ(countTraced("saved"), 0);
    // The buttons hidden for the photo must come back even when saving fails, or the child could
    // not go on.
    EXPECT_TRUE(pv()->photoButton(3)->isVisible());
    EXPECT_TRUE(pv()->settingPanel()->isVisible());
}
