#pragma once
// Process-wide game state handed from one scene to the next. Plain globals,
// main thread only; they last until the process ends and are never stored.
#include <cstdint>

extern int32_t Memory_Img;    // cards in the memory game: 4, 6, 8, 10, 12
extern int32_t Color_No;      // colouring page, 1..10
extern int32_t Dress_count;   // dress-up choices, 1..6
extern int32_t Crown_count;
extern int32_t Purse_count;
extern bool isIphone5;        // tall screen: short side <= 0.7 of the long side
extern int32_t iphonePos;     // 167 on a tall screen, else 0
extern bool isSoundOnOff;     // true = effects muted
extern bool isMusicOnOff;     // true = music muted

// Set in the grown-ups' corner: music and effects levels in percent (0..100)
// and the play-time limit in minutes (0: none).
extern int32_t musicVolumePercent;
extern int32_t effectsVolumePercent;
extern int32_t playLimitMinutes;

// What the mixer gets: the child's switch times the grown-ups' level times
// the level of its kind (music 0.35, effects 1). The caller's voice is an effect.
float musicVolume();
float effectsVolume();

// Puts every variable back to its start value (tests start each case fresh).
void resetGlobals();
