/*
 * Holds the shared game state with its start values and works out the two mixer levels from it on
 * each call, so a changed switch or percentage shows at the next call.
 */
#include "app/Globals.hpp"

int32_t Memory_Img = 4;
int32_t Color_No = 1;
int32_t Dress_count = 1;
int32_t Crown_count = 1;
int32_t Purse_count = 1;
bool isIphone5 = false;
int32_t iphonePos = 0;
bool isSoundOnOff = false;
bool isMusicOnOff = false;
int32_t musicVolumePercent = 100;
int32_t effectsVolumePercent = 100;
int32_t playLimitMinutes = 0;

namespace {
constexpr float kMusicLevel = 0.35f;
// Clamps before dividing: 150 gives 1, -5 gives 0.
float percent(int32_t value) { return static_cast<float>(value < 0 ? 0 : value > 100 ? 100 : value) / 100.f; }
}  // namespace

float musicVolume() { return isMusicOnOff ? 0.f : kMusicLevel * percent(musicVolumePercent); }

float effectsVolume() { return isSoundOnOff ? 0.f : percent(effectsVolumePercent); }

// Repeats the start values above by hand; a new or changed variable needs both places.
void resetGlobals() {
    Memory_Img = 4;
    Color_No = 1;
    Dress_count = 1;
    Crown_count = 1;
    Purse_count = 1;
    isIphone5 = false;
    iphonePos = 0;
    isSoundOnOff = false;
    isMusicOnOff = false;
    musicVolumePercent = 100;
    effectsVolumePercent = 100;
    playLimitMinutes = 0;
}
