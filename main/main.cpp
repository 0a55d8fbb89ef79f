// The composition root: options, the host, the table of screens, the loop.
#include <cstdio>
#include <memory>

#include "activities/Screens.hpp"
#include "app/GameApp.hpp"
#include "engine/platform/RunOptions.hpp"
#include "platform/DesktopHost.hpp"
#include "platform/HeadlessHost.hpp"
#include "platform/Host.hpp"

int main(int argc, char** argv) {
    eng::RunOptions options;
    std::string error;
    if (!eng::parseRunOptions(argc, argv, options, error)) {
        std::fprintf(stderr,
                     "toyphone: %s\nusage: toyphone [--size WxH] [--headless] [--script FILE] [--trace] "
                     "[--clock HH:MM] [--seed N] [--writable DIR] [--skip-frames]\n",
                     error.c_str());
        return 2;
    }
    // Headless runs never open a dialog or leave the sandbox.
    if (options.headless)
        setHost(std::make_unique<HeadlessHost>());
    else
        setHost(std::make_unique<DesktopHost>());
    registerAllScreens();
    GameApp* app = startNativeApp();
    return eng::runApplication(*app, options);
}
