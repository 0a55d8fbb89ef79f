#pragma once
// The settings overlay of every activity: a settings button that slides out
// home, sound, music and share buttons. It owns the two audio switches and
// applies them through the effects and music volumes only.
#include "engine/scene/Layer.hpp"
#include "engine/time/Action.hpp"

namespace eng {
class Menu;
class MenuItemImage;
}

class SettingPanel : public eng::Layer {
public:
    static SettingPanel* create();
    bool init() override;

    void menuItemFunction(eng::Ref* sender);
    // Opens the panel unless it is open already.
    void Setting_Open();

    int isOpen() const { return m_open; }
    eng::MenuItemImage* item(int tag) const;

private:
    void pulse(eng::Node* button);
    // Shows the switch's picture and sets its volume.
    void applySound();
    void applyMusic();
    void openRow();
    void closeRow();
    // Runs a slide on row button i, taking over from the one it still runs.
    void slide(int i, eng::Action* motion);
    void shareSnapshot();

    eng::Menu* m_menu = nullptr;
    eng::MenuItemImage* m_settings = nullptr;
    eng::MenuItemImage* m_home = nullptr;
    eng::MenuItemImage* m_sound = nullptr;
    eng::MenuItemImage* m_music = nullptr;
    eng::MenuItemImage* m_share = nullptr;
    // The slide each row button runs (or ran) last.
    eng::RefPtr<eng::Action> m_slides[4];
    int m_open = 0;
    float m_sx = 1.f;
    float m_sy = 1.f;
};
