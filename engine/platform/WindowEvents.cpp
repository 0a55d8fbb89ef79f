/*
 * Empties SDL's event queue into the engine: mouse and fingers become touches, a few keys become
 * the back key, and changes of the window or the app reach the view and the Application. Along the
 * way it notes in WindowNeeds what the caller has to do afterwards. The flags are only ever set
 * here, so clearing them is up to the caller. Finger events and cancels go through
 * dispatchTouchEvent(), while the mouse is handled here as touch 0.
 */
#include "engine/platform/WindowEvents.hpp"

#include <SDL.h>

#include "engine/scene/EventDispatcher.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/platform/TouchEvents.hpp"
#include "engine/scene/Director.hpp"

namespace eng {
namespace {

// Gives -1 for keys the game does not use; callers test for that before passing the code on.
int keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return kKeyBack;
        default:
            return -1;
    }
}

}  // namespace

// Window events to engine input; returns false when the program should end.
bool pumpEvents(Application& app, WindowNeeds& needs) {
    SDL_Event e;
    Director* d = Director::getInstance();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Leaves at once, with any later events still in the queue.
                return false;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches, marked with SDL_TOUCH_MOUSEID. They
                // are skipped because the finger event itself arrives below, and one touch would
                // count twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    viewTouchDown(0, Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                needs.compose = true;
                break;
            case SDL_MOUSEMOTION:
                // Moves count only while the left button is held, so a hovering mouse asks for no
                // new frames.
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID) {
                    viewTouchMove(0, Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    needs.compose = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    viewTouchUp(0, Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                needs.compose = true;
                break;
            case SDL_KEYDOWN:
                // Repeats are ignored, or holding F11 would keep switching and a held back key
                // would go down again and again.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    GLView::current()->setFullscreen(!GLView::current()->isFullscreen());
                } else if (!e.key.repeat && keyCodeFor(e.key.keysym.sym) >= 0) {
                    keyDown(keyCodeFor(e.key.keysym.sym));
                }
                needs.compose = true;
                break;
            case SDL_KEYUP:
                if (keyCodeFor(e.key.keysym.sym) >= 0) keyUp(keyCodeFor(e.key.keysym.sym));
                needs.compose = true;
                break;
            case SDL_WINDOWEVENT:
                // Only the game's own window: a dialog box's late events are none of the game's business.
                if (e.window.windowID != GLView::current()->getWindowId()) break;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The frame is letterboxed into the new window; the screen is not reclassified.
                    GLView::current()->setWindowSize(static_cast<float>(e.window.data1),
                                                      static_cast<float>(e.window.data2));
                    needs.compose = needs.present = true;
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    // Unlike SDL_QUIT this does not end the loop; it hands in a request, and the
                    // events behind it are still read.
                    requestClose();
                    needs.compose = true;
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    // Touches are cancelled before the app hears of the background, so that no
                    // finger stays held in the game if its lift does not arrive.
                    d->getEventDispatcher()->cancelAllTouches();
                    app.applicationDidEnterBackground();
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    app.applicationWillEnterForeground();
                    needs.compose = needs.present = true;
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    // An uncovered window needs its picture shown again, but nothing in the game
                    // has changed, so no compose.
                    needs.present = true;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                d->getEventDispatcher()->cancelAllTouches();
                app.applicationDidEnterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                app.applicationWillEnterForeground();
                needs.compose = needs.present = true;
                break;
            default: {
                // Each finger with its own id, and the cancels SDL has no event for.
                const Size window = GLView::current()->getWindowSize();
                // The cancel's event type is registered at run time and cannot be a case label, so
                // touches are sorted out here. Finger positions are fractions and need the
                // window's size; events that are no touch return false and ask for nothing.
                if (dispatchTouchEvent(e, window.width, window.height)) needs.compose = true;
                break;
            }
        }
    }
    return true;
}

}  // namespace eng
