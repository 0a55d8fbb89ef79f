/*
 * Runs a settings button and four more buttons that slide out beside it and back under it. Taps
 * arrive in menuItemFunction, which picks the action by tag: open or close the row, go home, flip
 * an audio switch, or share a picture of the parent. openRow and closeRow hand their motions to
 * slide, which keeps one motion per button so that a reversal replaces the earlier one. m_open
 * changes as soon as a slide starts, not when it ends.
 */
#include "shell/SettingPanel.hpp"

#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/widgets/Menu.hpp"
#include "engine/time/Actions.hpp"
#include "platform/PlatformHelper.hpp"
#include "shell/ActivityFrame.hpp"
#include "shell/Snapshot.hpp"

using namespace eng;

namespace {

// Seconds. Longer than the 0.4 s pulse, so the settings button can be tapped again while the row
// is still moving.
constexpr float kSlideTime = 0.5f;

void playTap() { Audio::instance().playEffect("tap_button.mp3", false, 1.f, 0.f, 1.f); }

}  // namespace

SettingPanel* SettingPanel::create() { return createAndInit<SettingPanel>(); }

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    Vec2 fit = fitScale();
    m_sx = fit.x;
    m_sy = fit.y;
    auto callback = [this](Ref* sender) { menuItemFunction(sender); };
    auto makeItem = [&](const char* picture, int tag) {
        MenuItemImage* item = MenuItemImage::create(picture, picture, callback);
        item->setTag(tag);
        item->setScale(m_sx, m_sy);
        return item;
    };
    m_settings = makeItem("setting.png", 5001);
    Vec2 pos(-315 * m_sx, 440 * m_sy);
    if (isIphone5) pos = Vec2(-315 * m_sx + 60, 440 * m_sy + 40);
    m_settings->setPosition(pos);
    m_home = makeItem("level.png", 5002);
    m_sound = makeItem("sound_on.png", 5003);
    m_music = makeItem("music_on.png", 5004);
    m_share = makeItem("share.png", 5005);
    for (MenuItemImage* row : {m_home, m_sound, m_music, m_share}) row->setPosition(pos);

    m_menu = Menu::createWithArray({m_home, m_sound, m_music, m_share, m_settings});
    addChild(m_menu);
    for (MenuItemImage* row : {m_home, m_sound, m_music, m_share}) {
        row->setEnabled(false);
        row->setVisible(false);
    }

    // The switches are not members of the panel, so a new panel has to take its pictures and
    // volumes from their current values.
    applySound();
    applyMusic();
    return true;
}

MenuItemImage* SettingPanel::item(int tag) const {
    for (MenuItemImage* i : {m_settings, m_home, m_sound, m_music, m_share})
        if (i->getTag() == tag) return i;
    return nullptr;
}

void SettingPanel::applySound() {
    const char* picture = isSoundOnOff ? "sound_off.png" : "sound_on.png";
    m_sound->setNormalImage(picture);
    m_sound->setSelectedImage(picture);
    Audio::instance().setEffectsVolume(effectsVolume());
}

void SettingPanel::applyMusic() {
    const char* picture = isMusicOnOff ? "music_off.png" : "music_on.png";
    m_music->setNormalImage(picture);
    m_music->setSelectedImage(picture);
    // Only the volume changes: the track keeps playing.
    Audio::instance().setBackgroundMusicVolume(musicVolume());
}

void SettingPanel::pulse(Node* button) {
    // Both axes go to the mean of the two scales: with 1 and 0.8 the button shrinks to 0.81 and
    // returns to 0.9.
    float s = (m_sx + m_sy) / 2;
    button->runAction(Sequence::create({ScaleTo::create(0.2f, 0.9f * s), ScaleTo::create(0.2f, s)}));
}

void SettingPanel::Setting_Open() { openRow(); }

void SettingPanel::slide(int i, Action* motion) {
    // Same order as the loops in openRow and closeRow, whose counter is the index into both this
    // array and m_slides.
    MenuItemImage* row[] = {m_home, m_sound, m_music, m_share};
    // A close still sliding (or its hide still to come) must not land on a
    // row that has just opened, and the other way round.
    if (m_slides[i]) row[i]->stopAction(m_slides[i].get());
    // The reference kept here keeps the pointer valid for the stopAction of the next slide, even
    // when this motion has long finished.
    m_slides[i] = motion;
    row[i]->runAction(motion);
}

void SettingPanel::openRow() {
    if (m_open != 0) return;
    Vec2 p = m_settings->getPosition();
    int i = 0;
    for (MenuItemImage* row : {m_home, m_sound, m_music, m_share}) {
        row->setVisible(true);
        // With the settings button at x = -315 the four stop at -210, -105, 0 and 105.
        slide(i, MoveTo::create(kSlideTime, Vec2(p.x + 105 * (i + 1), p.y)));
        row->setEnabled(true);
        ++i;
    }
    m_open = 1;
}

void SettingPanel::closeRow() {
    Vec2 p = m_settings->getPosition();
    int i = 0;
    for (MenuItemImage* row : {m_home, m_sound, m_music, m_share}) {
        // Hide is the last step, so the button stays visible on its way back; it stops taking taps
        // at once.
        slide(i++, Sequence::create({MoveTo::create(kSlideTime, p), Hide::create()}));
        row->setEnabled(false);
    }
    m_open = 0;
}

void SettingPanel::menuItemFunction(Ref* sender) {
    auto* button = static_cast<Node*>(sender);
    eng::log("Tag %d", button->getTag());
    playTap();
    // The settings button's pulse locks the panel for 0.4 s.
    if (m_settings->getNumberOfRunningActions() > 0) return;
    Audio& audio = Audio::instance();
    switch (button->getTag()) {
        case 5001:
            pulse(m_settings);
            if (m_open == 0)
                openRow();
            else
                closeRow();
            break;
        case 5002:
            // This also cuts off the tap sound started above, hence the second playTap.
            audio.stopAllEffects();
            playTap();
            Director::getInstance()->replaceScene(::createScene(SceneId::Home));
            break;
        case 5003:
            pulse(m_sound);
            // Flipped first, because applySound reads the flag.
            isSoundOnOff = !isSoundOnOff;
            applySound();
            break;
        case 5004:
            pulse(m_music);
            isMusicOnOff = !isMusicOnOff;
            applyMusic();
            break;
        case 5005:
            pulse(m_share);
            shareSnapshot();
            break;
        default:
            break;
    }
}

void SettingPanel::shareSnapshot() {
    Node* scene = getParent();
    if (!scene) return;
    Size win = Director::getInstance()->getWinSize();
    int w = isIphone5 ? 768 : static_cast<int>(win.width);
    int h = isIphone5 ? 1350 : static_cast<int>(win.height);
    // The tall picture shows the layer unsqueezed and lifted into the taller target.
    float oldScaleY = scene->getScaleY();
    if (isIphone5) {
        scene->setScaleY(1.f);
        scene->setPosition(0, 210 * m_sy);
    }
    // The menu is hidden for the drawing so that the buttons do not appear in the shared picture.
    bool saved = saveSnapshot(scene, w, h, {m_menu});
    if (isIphone5) {
        scene->setScaleY(oldScaleY);
        scene->setPosition(0, 0);
    }
    // A failed save must not send the host a missing or stale picture.
    if (saved) PlatformHelper::shareImage();
}
