// Defaults of the leak checker in the sanitizer build, linked into every
// program of that build. LSAN_OPTIONS given at run time still wins.
//
// use_tls=0: the checker does not scan thread-local storage for pointers.
// Scanning the driver's threads' storage crashed the checker itself in about
// one run in 300; nothing of ours keeps an allocation only there, so no leak
// of ours goes unseen.
#ifndef TOYPHONE_LSAN_SUPPRESSIONS
#error "TOYPHONE_LSAN_SUPPRESSIONS names the suppressions file"
#endif

extern "C" const char* __lsan_default_options() {
    return "use_tls=0:print_suppressions=0:suppressions=" TOYPHONE_LSAN_SUPPRESSIONS;
}
