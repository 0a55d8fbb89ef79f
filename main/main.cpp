// The composition root: options, the host, the table of screens, the loop.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "activities/Screens.hpp"
#include "app/GameApp.hpp"
#include "engine/platform/Dialog.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/base/Paths.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Runner.hpp"
#include "engine/render/PicturePrefetch.hpp"
#include "platform/HeadlessHost.hpp"
#include "platform/Host.hpp"
#include "shell/Splash_Screen.hpp"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/WebPage.hpp"
#else
#include "platform/DesktopHost.hpp"
#endif

int main(int argc, char** argv) {
    eng::RunOptions options;
    std::string error;
    if (!eng::parseRunOptions(argc, argv, options, error)) {
#ifdef __EMSCRIPTEN__
        // The settings come from the page's address; ending the runtime lets the page say what is wrong.
        std::fprintf(stderr, "toyphone: The page's address has a bad setting: %s\n", error.c_str());
        emscripten_force_exit(2);
#endif
        std::fprintf(stderr, "toyphone: %s\nTry 'toyphone --help'.\n", error.c_str());
        return 2;
    }
    if (options.help || options.version) {
        if (options.help)
            std::printf("Usage: toyphone [OPTION]...\nA pretend smartphone for young children.\n\n%s",
                        eng::runOptionsHelp());
        else
            std::printf("toyphone %s\n", TOYPHONE_VERSION);
        // Told, or said that it could not be: a full disk or a closed pipe is no success.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "toyphone: cannot write the %s: %s\n", options.help ? "help" : "version",
                         std::strerror(errno));
            return 1;
        }
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the page around the game is the host; a page playing a
    // tour, like a headless run, opens no gate and downloads nothing.
    if (!options.script.empty())
        setHost(std::make_unique<HeadlessHost>());
    else
        setHost(std::make_unique<WebHost>(webPage()));
#else
    // Headless runs never open a dialog or leave the sandbox.
    if (options.headless) {
        setHost(std::make_unique<HeadlessHost>());
    } else {
        auto desktop = std::make_unique<DesktopHost>();
        desktop->guardWindowClose();
        DesktopHost::clearAlbumLeftovers();
        setHost(std::move(desktop));
        eng::GLView::setWindowIcon(eng::dataPath("toyphone_icon.png"));
    }
#endif
    // The question box's font (a tour may draw it too).
    eng::setDialogFont(eng::dataPath("GOTHICI.ttf"));
    chooseLanguage(options.language, options.headless);
    registerAllScreens();
    // Decoded while the window is being made: the first frame need not wait for them.
    eng::prefetchPictures(Splash_Screen::pictureFiles());
    GameApp* app = startNativeApp();
    return eng::runApplication(*app, options);
}
