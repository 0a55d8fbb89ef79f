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
}
