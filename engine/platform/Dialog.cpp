#include "engine/platform/Dialog.hpp"

#include <SDL.h>

namespace eng {

int askChoice(const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, int escapeIndex) {
    if (escapeIndex < 0 || escapeIndex >= static_cast<int>(buttons.size())) return -1;
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        data[i].buttonid = static_cast<int>(i);
        data[i].text = buttons[i].c_str();
        // The safe answer takes both keyboard shortcuts, so no key press confirms anything else.
        data[i].flags = static_cast<int>(i) == escapeIndex
                            ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
                            : 0;
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // Parented to the game window when there is one, so the box stays on top of it.
    box.window = SDL_GL_GetCurrentWindow();
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed < 0 ? escapeIndex : pressed;
}

}  // namespace eng
