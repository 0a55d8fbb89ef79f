// The yardstick for the game's start: a bare SDL2 program that opens a
// 768 x 1024 window with a GLES2 context on the game's drawing surface (8
// bits of red, green, blue and alpha, 24 of depth, 8 of stencil) through
// EGL, presents one cleared frame and ends at once (as the game does with
// TOYPHONE_QUIT_AFTER_FIRST_FRAME=1). tools/start_time.py times both to
// their first present with the preloaded frame counter.
//
//   first_frame [--glx] [--any-surface]
//
// --glx opens through GLX instead, --any-surface takes SDL's default surface.
#include <SDL.h>
#include <SDL_opengles2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int main(int argc, char** argv) {
    bool glx = false, anySurface = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--glx") == 0) {
            glx = true;
        } else if (std::strcmp(argv[i], "--any-surface") == 0) {
            anySurface = true;
        } else {
            std::fprintf(stderr, "usage: %s [--glx] [--any-surface]\n", argv[0]);
            return 2;
        }
    }
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, glx ? "0" : "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "first_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    if (!anySurface) {
        for (SDL_GLattr bits8 : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE, SDL_GL_STENCIL_SIZE})
            SDL_GL_SetAttribute(bits8, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    }
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 768, 1024,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "first_frame: %s\n", SDL_GetError());
        return 1;
    }
    glClearColor(0.6f, 0.8f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    // What comes after the first frame is not timed.
    std::_Exit(0);
}
