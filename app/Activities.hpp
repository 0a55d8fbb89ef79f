#pragma once
// The one table of the home screen's activities (its lines are in
// app/Activities.def): what the home screen shows, what the monkey opens,
// which packs the scene table waits for, and what the tests go through.
#include <cstddef>
#include <iterator>

#include "app/SceneTable.hpp"

struct Activity {
    int tag;           // the home screen's icon
    SceneId scene;     // the screen the icon opens
    const char* icon;  // the icon's picture
    const char* packs;  // the page's packs of the screen's own files, by spaces
};

// In the order of the icons.
inline constexpr Activity kActivities[] = {
#define ACTIVITY(tag, scene, icon, packs) {tag, SceneId::scene, icon, packs},
#include "app/Activities.def"
#undef ACTIVITY
};
inline constexpr size_t kActivityCount = std::size(kActivities);

// The activity of that icon, or of that screen; nullptr for none.
const Activity* activityWithTag(int tag);
const Activity* activityOf(SceneId scene);
