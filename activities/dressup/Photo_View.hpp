#pragma once
// The photo shoot: the dressed-up character beside a breathing, blinking
// prince, under a rose effect, on one of five backgrounds. Three buttons
// change the background, change the effect and take a photo, which is
// handed to the host for the photo album.
#include "activities/dressup/Character.hpp"
#include "shell/ActivityFrame.hpp"

namespace eng {
class ParticleSystem;
}

class Photo_View : public ActivityFrame {
public:
    static Photo_View* create() { return eng::createAndInit<Photo_View>(); }
    static eng::Scene* createScene() { return makeScene<Photo_View>(); }
    bool init() override;

    // Read access for tests and tours.
    eng::Layer* contentLayer() const { return m_contentLayer; }
    eng::Layer* characterLayer() const { return m_characterLayer; }
    const Character& character() const { return m_character; }
    eng::Sprite* photoBackground() const { return m_photoBackground; }
    eng::Sprite* prince() const { return m_prince; }
    eng::Sprite* princeClosedEyes() const { return m_princeEyes; }
    // 1 next background, 2 next rose effect, 3 take a photo.
    eng::Sprite* photoButton(int index) const { return m_photoButtons[index]; }
    eng::ParticleSystem* roseEffect() const { return m_rose; }
    SettingPanel* settingPanel() const { return m_settingPanel; }
    eng::Sprite* phone() const { return m_phone; }
    eng::Label* clock() const { return m_clock; }

protected:
    void onTouchEnded(eng::Touch* touch) override;

private:
    void nextBackground();
    eng::ParticleSystem* addRose(const std::string& file);
    void nextRose();
    void takePhoto();

    eng::Sprite* m_photoBackground = nullptr;
    int m_backgroundNumber = 1;
    eng::Sprite* m_prince = nullptr;
    eng::Sprite* m_photoButtons[4] = {};
    eng::Sprite* m_princeEyes = nullptr;
    Character m_character;
    eng::ParticleSystem* m_rose = nullptr;
    // The effect the next tap on button 2 shows.
    int m_roseNumber = 1;
    eng::Layer* m_characterLayer = nullptr;
};
