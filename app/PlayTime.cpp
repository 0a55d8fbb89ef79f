/*
 * Runs the play-time limit as one scheduler entry, found again by its key and the address of
 * g_target. start sets it up, bedtime is what it calls, and stop removes it.
 */
#include "app/PlayTime.hpp"

#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Director.hpp"
#include "engine/time/Scheduler.hpp"

namespace {

const char kKey[] = "PlayTime";
// The count belongs to no scene: it goes on from one screen to the next.
int g_target;

eng::Scheduler& scheduler() { return *eng::Director::getInstance()->getScheduler(); }

}  // namespace

void PlayTime::start() {
    // Comes before the limit check, so a start with limit 0 also ends a count already running.
    stop();
    if (playLimitMinutes <= 0) return;
    // A limit of 15 minutes gives 900 seconds.
    const float seconds = static_cast<float>(playLimitMinutes) * 60.f;
    scheduler().schedule([](float) { bedtime(); }, &g_target, 0.f, 0, seconds, false, kKey);
    eng::log("play time: %d minutes", playLimitMinutes);
}

void PlayTime::stop() { scheduler().unschedule(kKey, &g_target); }

bool PlayTime::isCounting() { return scheduler().isScheduled(kKey, &g_target); }

void PlayTime::bedtime() {
    stop();
    eng::log("play time is up");
    eng::Audio::instance().stopAllEffects();
    eng::Director::getInstance()->replaceScene(createScene(SceneId::GoodNight));
}
