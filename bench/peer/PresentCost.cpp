// What presenting a frame costs on an X display, by the way the frame goes
// out: through EGL (a whole-window swap), through GLX with a whole-window
// swap, or through GLX copying only the changed rectangle from the back
// buffer (GLX_MESA_copy_sub_buffer). Each frame changes one rectangle of
// the given size (a flat colour drawn under a scissor) and presents it,
// every 1/60 s for the time given; present_cost.py reads this process's
// CPU and the X server's.
//
//   toyphone_present_cost egl|glx-swap|glx-copy SECONDS WxH DAMAGE_WxH
#include <SDL.h>
#include <SDL_opengles2.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.0;
    int width = 0, height = 0, dw = 0, dh = 0;
    const bool sizes = argc > 4 && std::sscanf(argv[3], "%dx%d", &width, &height) == 2 &&
                       std::sscanf(argv[4], "%dx%d", &dw, &dh) == 2;
    if ((path != "egl" && path != "glx-swap" && path != "glx-copy") || !(seconds > 0) || !sizes) {
        std::fprintf(stderr, "usage: %s egl|glx-swap|glx-copy SECONDS WxH DAMAGE_WxH\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, path == "egl" ? "1" : "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "toyphone_present_cost: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (SDL_GLattr bits8 : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE})
        SDL_GL_SetAttribute(bits8, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("present cost", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "toyphone_present_cost: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    CopySubBuffer copy = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (path == "glx-copy") {
        copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
        if (!copy || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
            std::fprintf(stderr, "toyphone_present_cost: no GLX_MESA_copy_sub_buffer on an X11 window\n");
            return 1;
        }
    }
    std::printf("renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::fflush(stdout);
    glClearColor(0.6f, 0.8f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glEnable(GL_SCISSOR_TEST);
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    for (long frame = 1;; ++frame) {
        const Uint64 due = start + static_cast<Uint64>(static_cast<double>(frame) * freq / 60.0);
        if (static_cast<double>(due - start) / static_cast<double>(freq) > seconds) break;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        // The changed rectangle wanders, as moving things do.
        const int x = (frame * 7) % (width - dw + 1), y = (frame * 5) % (height - dh + 1);
        glScissor(x, y, dw, dh);
        glClearColor(static_cast<float>(frame % 60) / 60.f, 0.5f, 0.5f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (copy) {
            copy(info.info.x11.display, info.info.x11.window, x, y, dw, dh);
        } else {
            SDL_GL_SwapWindow(window);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < due) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq));
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
