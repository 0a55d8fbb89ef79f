/*
 * Sends simulated touches to menus and checks which item callbacks run, and in what order. The
 * touch tests put a menu into the fixture's running scene, tap around the window centre, and
 * compare the names pushed by the callbacks with an expected list. Because takeCalls() also
 * empties that list, one test can check several stages in turn.
 */
#include "engine/widgets/Menu.hpp"

#include <gtest/gtest.h>

#include "InputFixture.hpp"

namespace eng::test {
namespace {

class MenuTest : public InputTest {
protected:
    // A 100 x 100 item centred at offset from the menu (the window centre).
    MenuItemImage* item(const std::string& name, const Vec2& offset) {
        // The callback keeps its own copy of name, so it stays valid after item() returns.
        MenuItemImage* i = MenuItemImage::create("", "", [this, name](Ref* sender) {
            EXPECT_NE(sender, nullptr);
            calls().push_back(name);
        });
        // The tap offsets rely on this size: an item at x offset 60 covers 10 to 110.
        i->setContentSize(Size(100, 100));
        i->setPosition(offset);
        return i;
    }
    // Window 768 x 1024 (no view): the centre is (384, 512).
    const Vec2 centre{384, 512};
};

TEST_F(MenuTest, StandsAtTheWindowCentreAndTheTopItemWins) {
    MenuItemImage* under = item("under", Vec2(0, 0));
    MenuItemImage* top = item("top", Vec2(60, 0));
    Menu* menu = Menu::create(under, top);
    scene()->addChild(menu);
    EXPECT_EQ(menu->getPosition(), centre);

    // Across, under covers -50 to 50 and top 10 to 110, so 30 is the offset that lies in both.
    tap(centre + Vec2(-40, 0));  // only under
    tap(centre + Vec2(30, 0));   // both: top was added last
    tap(centre + Vec2(100, 0));  // only top
    tap(centre + Vec2(200, 0));  // neither
    EXPECT_EQ(takeCalls(), (Calls{"under", "top", "top"}));

    // Hidden or disabled, the top item is passed over.
    top->setVisible(false);
    tap(centre + Vec2(30, 0));
    top->setVisible(true);
    // Visible again, so only the disabled state can turn the taps away. The one at 100 then meets
    // no usable item and adds nothing.
    top->setEnabled(false);
    tap(centre + Vec2(30, 0));
    tap(centre + Vec2(100, 0));
    EXPECT_EQ(takeCalls(), (Calls{"under", "under"}));
}

TEST_F(MenuTest, FiresOnlyWhenLiftedOnThePressedItem) {
    MenuItemImage* a = item("a", Vec2(-100, 0));
    MenuItemImage* b = item("b", Vec2(100, 0));
    scene()->addChild(Menu::create(a, b));

    events().touchBegan(0, centre + Vec2(-100, 0));
    EXPECT_TRUE(a->isSelected());
    // The middle lies in the gap between a (-150 to -50) and b (50 to 150); -90 is back on a.
    events().touchMoved(0, centre + Vec2(0, 0));
    EXPECT_FALSE(a->isSelected());
    events().touchMoved(0, centre + Vec2(-90, 0));
    EXPECT_TRUE(a->isSelected());
    events().touchEnded(0, centre + Vec2(100, 0));  // lifted on b
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(calls().empty());

    events().touchBegan(0, centre + Vec2(-100, 0));
    // Cancelled right on the item, so the position cannot be why the callback stays silent.
    events().touchCancelled(0, centre + Vec2(-100, 0));
    EXPECT_TRUE(calls().empty());
}

TEST_F(MenuTest, HidingTheMenuDuringATapDropsTheTapButNotTheMenu) {
    MenuItemImage* a = item("a", Vec2(0, 0));
    Menu* menu = Menu::create(a);
    scene()->addChild(menu);
    events().touchBegan(0, centre);
    // Hidden between down and up. The later tap shows that the menu has not stayed stuck in the
    // broken-off touch.
    menu->setVisible(false);
    events().touchEnded(0, centre);
    EXPECT_FALSE(a->isSelected());
    menu->setVisible(true);
    tap(centre);
    EXPECT_EQ(takeCalls(), (Calls{"a"}));
}

TEST_F(MenuTest, DisabledOrHiddenMenuLetsTouchesThrough) {
    // Lies under the menu at z -1 and fills the window, so it hears whatever the menu lets pass.
    Node* back = box(scene(), Rect(0, 0, 768, 1024), -1);
    spy(back, "back");
    Menu* menu = Menu::create(item("a", Vec2(0, 0)));
    scene()->addChild(menu);
    menu->setEnabled(false);
    tap(centre);
    menu->setEnabled(true);
    menu->setVisible(false);
    tap(centre);
    menu->setVisible(true);
    tap(centre);
    EXPECT_EQ(takeCalls(), (Calls{"back:began", "back:ended", "back:began", "back:ended", "a"}));
}

TEST_F(MenuTest, ChangingTheNormalPictureKeepsThePlace) {
    MenuItemImage* a = item("a", Vec2(10, 20));
    // Place and scale differ from the defaults, so a reset by the new picture would show.
    a->setScale(2.f);
    a->setNormalImage(Sprite::create());
    EXPECT_EQ(a->getPosition(), Vec2(10, 20));
    EXPECT_EQ(a->getScaleX(), 2.f);
    EXPECT_EQ(a->getContentSize(), Size(0, 0));  // the new (empty) picture's size
    ASSERT_NE(a->getNormalImage(), nullptr);
}

TEST_F(MenuTest, CallbackMayReplaceTheMenu) {
    Menu* menu = Menu::create();
    MenuItemImage* a = MenuItemImage::create("", "", [this, &menu](Ref*) {
        calls().push_back("a");
        // Removes the menu while its own item is still handling the touch; the second tap must
        // find nothing.
        menu->removeFromParent();
    });
    a->setContentSize(Size(100, 100));
    menu->addChild(a);
    scene()->addChild(menu);
    tap(centre);
    step(0.f);
    tap(centre);
    EXPECT_EQ(takeCalls(), (Calls{"a"}));
}

}  // namespace
}  // namespace eng::test
