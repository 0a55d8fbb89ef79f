#pragma once
// Fills the table of scene factories with every screen of the game.
void registerAllScreens();
