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

// Puts every variable back to its start value (tests start each case fresh).
void resetGlobals();
