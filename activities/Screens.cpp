/*
 * Binds each SceneId to the static function that builds its screen. registerAllScreens passes on
 * function addresses and builds no screen itself, so it has to run before the first lookup by id,
 * such as the one ColorBook and Magic_Draw make to reopen themselves. A screen added to the game
 * needs its own SceneId and a line here.
 */
#include "activities/Screens.hpp"

#include "activities/calls/Calling_Screen.hpp"
#include "activities/calls/Chat.hpp"
#include "activities/drawing/ColorBook.hpp"
#include "activities/drawing/Magic_Draw.hpp"
#include "activities/dressup/Dress_Up.hpp"
#include "activities/dressup/Photo_View.hpp"
#include "activities/games/Memory_View.hpp"
#include "activities/games/Puzzle.hpp"
#include "app/SceneTable.hpp"
#include "shell/CornerHold.hpp"
#include "shell/Good_Night.hpp"
#include "shell/Main_Level_1.hpp"
#include "shell/Parent_Corner.hpp"
#include "shell/Splash_Screen.hpp"
#include "shell/Waiting_Screen.hpp"

void registerAllScreens() {
    registerScene(SceneId::Splash, &Splash_Screen::createScene);
    registerScene(SceneId::Home, &Main_Level_1::createScene);
    registerScene(SceneId::DressUp, &Dress_Up::createScene);
    registerScene(SceneId::Puzzle, &Puzzle::createScene);
    registerScene(SceneId::MagicDraw, &Magic_Draw::createScene);
    registerScene(SceneId::Calling, &Calling_Screen::createScene);
    registerScene(SceneId::PhotoView, &Photo_View::createScene);
    registerScene(SceneId::ColorBook, &ColorBook::createScene);
    registerScene(SceneId::Memory, &Memory_View::createScene);
    registerScene(SceneId::Chat, &Chat::createScene);
    // The waiting screen is registered through its own call and has no SceneId here.
    registerWaitingScene(&Waiting_Screen::createScene);
    registerScene(SceneId::ParentCorner, &Parent_Corner::createScene);
    registerScene(SceneId::GoodNight, &Good_Night::createScene);
    setSceneDecorator(&CornerHold::watch);
}
