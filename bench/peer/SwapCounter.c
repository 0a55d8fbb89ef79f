/* Counts the frames a program presents, from outside it: preloaded
 * (LD_PRELOAD), it wraps SDL_GL_SwapWindow, and the GLX copy of part of
 * the back buffer that a program asks SDL_GL_GetProcAddress for
 * (glXCopySubBufferMESA; the copies of one frame, which come together, count
 * once). SIGUSR1 marks the start of a measurement; at exit it prints
 * "swaps N in S s since the mark" on standard error.
 *
 * With TOYPHONE_LAUNCHED_NS set (CLOCK_MONOTONIC nanoseconds when the
 * program was started, as the one who started it read them) it prints
 * "first present after T ms" on standard error at the first present. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;
typedef void (*CopySubBuffer)(void*, unsigned long, int, int, int, int);

/* Copies closer together than this belong to one frame. */
static const double kOneFrame = 0.002;

static volatile sig_atomic_t marked;
static unsigned long swaps;
static int counting, presented;
static struct timespec start, last;
static CopySubBuffer realCopy;

static void mark(int sig) {
    (void)sig;
    marked = 1;
}

__attribute__((constructor)) static void install(void) { signal(SIGUSR1, mark); }

static double since(const struct timespec* a, const struct timespec* b) {
    return (double)(b->tv_sec - a->tv_sec) + (b->tv_nsec - a->tv_nsec) * 1e-9;
}

static void presentedOne(int newFrame) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!presented) {
        presented = 1;
        const char* launched = getenv("TOYPHONE_LAUNCHED_NS");
        if (launched) {
            const double ns = (double)now.tv_sec * 1e9 + (double)now.tv_nsec - strtod(launched, NULL);
            fprintf(stderr, "first present after %.2f ms\n", ns / 1e6);
            fflush(stderr);
        }
    }
    if (marked && !counting) {
        counting = 1;
        start = now;
    }
    if (counting && newFrame) ++swaps;
    if (counting) last = now;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*);
    if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    presentedOne(1);
}

static void countedCopy(void* display, unsigned long drawable, int x, int y, int width, int height) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int newFrame = !counting || since(&last, &now) > kOneFrame;
    realCopy(display, drawable, x, y, width, height);
    presentedOne(newFrame);
}

void* SDL_GL_GetProcAddress(const char* name) {
    static void* (*real)(const char*);
    if (!real) real = (void* (*)(const char*))dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress");
    void* found = real(name);
    if (found && strcmp(name, "glXCopySubBufferMESA") == 0) {
        realCopy = (CopySubBuffer)found;
        return (void*)countedCopy;
    }
    return found;
}

__attribute__((destructor)) static void report(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double seconds = counting ? since(&start, &now) : 0.0;
    fprintf(stderr, "swaps %lu in %.2f s since the mark\n", swaps, seconds);
}
