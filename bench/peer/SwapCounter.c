/* Counts the frames a program presents, from outside it: preloaded
 * (LD_PRELOAD), it wraps SDL_GL_SwapWindow. SIGUSR1 marks the start of a
 * measurement; at exit it prints "swaps N in S s since the mark" on
 * standard error. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

static volatile sig_atomic_t marked;
static unsigned long swaps;
static int counting;
static struct timespec start, last;

static void mark(int sig) {
    (void)sig;
    marked = 1;
}

__attribute__((constructor)) static void install(void) { signal(SIGUSR1, mark); }

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*);
    if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (marked && !counting) {
        counting = 1;
        clock_gettime(CLOCK_MONOTONIC, &start);
    }
    if (counting) {
        ++swaps;
        clock_gettime(CLOCK_MONOTONIC, &last);
    }
}

__attribute__((destructor)) static void report(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double seconds = counting ? (double)(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) * 1e-9 : 0.0;
    fprintf(stderr, "swaps %lu in %.2f s since the mark\n", swaps, seconds);
}
