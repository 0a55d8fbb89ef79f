/*
 * Both lookups walk kActivities in icon order, so the first match wins over any duplicate.
 */
#include "app/Activities.hpp"

const Activity* activityWithTag(int tag) {
    for (const Activity& a : kActivities)
        if (a.tag == tag) return &a;
    return nullptr;
}

const Activity* activityOf(SceneId scene) {
    for (const Activity& a : kActivities)
        if (a.scene == scene) return &a;
    return nullptr;
}
