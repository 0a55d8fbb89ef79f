/*
 * Checks that the activity table and its two lookups, by tag and by screen, agree row by row, and
 * that unknown keys give null.
 */
#include "app/Activities.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Activities, EachIconAndEachScreenIsFoundByItsOwnRow) {
    ASSERT_GT(kActivityCount, 0u);
    std::set<int> tags;
    std::set<SceneId> scenes;
    for (const Activity& a : kActivities) {
        SCOPED_TRACE(a.icon);
        EXPECT_TRUE(tags.insert(a.tag).second) << "a tag twice";
        EXPECT_TRUE(scenes.insert(a.scene).second) << "a screen twice";
        EXPECT_EQ(activityWithTag(a.tag), &a);
        EXPECT_EQ(activityOf(a.scene), &a);
        EXPECT_NE(std::string(a.packs), "");
    }
    // One above the last row's tag has to be unused, so a new row holding that tag would break
    // this check.
    EXPECT_EQ(activityWithTag(kActivities[kActivityCount - 1].tag + 1), nullptr);
    EXPECT_EQ(activityWithTag(0), nullptr);
    // The screens the home screen does not open from an icon.
    for (SceneId other : {SceneId::Splash, SceneId::Home, SceneId::ParentCorner, SceneId::GoodNight})
        EXPECT_EQ(activityOf(other), nullptr);
}
