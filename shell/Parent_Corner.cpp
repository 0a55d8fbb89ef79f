#include "shell/Parent_Corner.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/GameApp.hpp"
#include "app/Globals.hpp"
#include "app/PlayTime.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/base/Words.hpp"
#include "engine/platform/Application.hpp"
#include "engine/scene/Director.hpp"
#include "platform/PlatformHelper.hpp"
#include "engine/scene/TouchBinding.hpp"

using namespace eng;

namespace {

// The corner's pieces lie on the lines its background is drawn for
// (tools/art/grownups.py): the tracks, the limits and the two buttons.
constexpr float kMusicY = 770, kEffectsY = 640, kLimitsY = 455;
// Where a knob's centre goes at 0 % and at 100 %.
constexpr float kTrackLeft = 173, kTrackRight = 573;
constexpr float kValueX = 668;
// How far from a track a touch still takes its knob.
constexpr float kTrackReach = 44;
// The words' ink: the pictures' outline colour, and white on the coloured pieces.
const Color3B kInk(0x6b, 0x3a, 0x5c);
const Color3B kWhite(255, 255, 255);
constexpr const char* kFont = "GOTHICI.ttf";

void playTap() { Audio::instance().playEffect("tap_button.mp3", false, 1.f, 0.f, 1.f); }

std::string limitPicture(bool chosen) { return chosen ? "Corner_Limit_On.png" : "Corner_Limit.png"; }

std::string limitWords(int minutes) {
    // TRANSLATORS: no play-time limit, on a small round button beside "10", "20"...
    return minutes == 0 ? tr("play time", "Off") : std::to_string(minutes);
}

std::string levelText(int percent) {
    // TRANSLATORS: a level, "50 %"; as the language writes a percentage.
    return fillIn(tr("level", "{percent} %"), {{"percent", std::to_string(percent)}});
}

Button* button(const std::string& picture, std::function<void()> onPress) {
    Button* b = Button::create(picture);
    b->setZoomScale(0.05f);
    b->addTouchEventListener([press = std::move(onPress)](Ref*, Button::TouchEventType type) {
        if (type == Button::TouchEventType::Ended) press();
    });
    return b;
}

}  // namespace

Parent_Corner* Parent_Corner::create() { return createAndInit<Parent_Corner>(); }

Label* Parent_Corner::addWords(Node* parent, const std::string& what, const std::string& text, float size,
                               const Color3B& ink, const Rect& room, float x, float line, bool centred) {
    // Shrunk until it fits its room: some languages need more letters than others.
    Label* label = nullptr;
    TextStyle style;
    style.fontFile = kFont;
    // The same letters in the page as on the desktop.
    style.kerning = false;
    for (float s = size;; s -= 1) {
        style.fontSize = s;
        label = Label::create(text, style);
        if (!label || label->getContentSize().width <= room.size.width || s <= 12) break;
    }
    if (!label) return nullptr;
    const Size box = label->getContentSize();
    const float ascent = textAscent(label->getStyle());
    // The line is where the words' middle goes, as on the pieces drawn for them:
    // the baseline lies 0.36 of the size below it.
    const float baseline = line - 0.36f * label->getStyle().fontSize;
    label->setAnchorPoint(Vec2(centred ? 0.5f : 0.f, box.height > 0 ? (box.height - ascent) / box.height : 0.f));
    label->setPosition(Vec2(x, baseline));
    label->setTextColor(ink);
    parent->addChild(label, 3);
    m_words.push_back({what, label, parent, room});
    return label;
}

bool Parent_Corner::init() {
    if (!Layer::init()) return false;
    const Vec2 c = screenCentre();
    addChild(fitSprite("Corner_Bg.png", c.x, c.y), 0);

    addWords(this, "title", tr("Grown-ups’ corner"), 48, kWhite, Rect(166, 888, 436, 84), 384, 932, true);
    addWords(this, "music", tr("Music"), 34, kInk, Rect(150, 798, 550, 56), 150, kMusicY + 52, false);
    addWords(this, "sounds", tr("Sounds"), 34, kInk, Rect(150, 668, 550, 56), 150, kEffectsY + 52, false);
    addWords(this, "play time", tr("Play time"), 34, kInk, Rect(150, 512, 550, 52), 150, kLimitsY + 82, false);
    addWords(this, "limits", tr("minutes of play, then goodnight"), 26, kInk, Rect(80, 362, 608, 42), 384,
             kLimitsY - 72, true);

    addSlider(Music, &musicVolumePercent, kMusicY);
    addSlider(Effects, &effectsVolumePercent, kEffectsY);
    addLimits(kLimitsY);

    m_play = button("Corner_Play.png", [this] { backToPlay(); });
    m_play->setPosition(Vec2(384, 240));
    addChild(m_play, 1);
    // Beside the button's triangle, on the line its picture is drawn for.
    addWords(m_play, "back to play", tr("Back to play"), 40, kWhite, Rect(100, 20, 256, 80), 228, 64, true);
    m_leave = button("Corner_Leave.png", [this] { leave(); });
    m_leave->setPosition(Vec2(384, 118));
    addChild(m_leave, 1);
    addWords(m_leave, "close", tr("Close Toyphone"), 32, kInk, Rect(92, 14, 272, 60), 228, 48, true);

    // Coming from the goodnight scene, the music is heard again.
    Audio::instance().setBackgroundMusicVolume(musicVolume());
    Audio::instance().setEffectsVolume(effectsVolume());

    if (isIphone5) setScaleY(0.75f);

    TouchHandlers touch;
    touch.began = [this](Touch* t) { return onTouchBegan(t); };
    touch.moved = [this](Touch* t) { onTouchMoved(t); };
    touch.ended = [this](Touch* t) { onTouchEnded(t); };
    EventListenerTouchOneByOne* listener = bindTouches(this, m_lastTouch, touch);
    listener->onTouchCancelled = [this](Touch*) { m_dragging = -1; };
    bindKeyReleases(this, [this](int code) {
        if (code == kKeyBack) backToPlay();
    });
    return true;
}

void Parent_Corner::addSlider(Level level, int32_t* percent, float y) {
    Slider& s = m_sliders[level];
    s.percent = percent;
    s.y = y;
    s.knob = Sprite::create("Corner_Knob.png");
    addChild(s.knob, 2);
    showLevel(level);
}

void Parent_Corner::addLimits(float y) {
    for (size_t i = 0; i < kLimits.size(); ++i) {
        const int minutes = kLimits[i];
        Button* b = button(limitPicture(false), [this, minutes] {
            playTap();
            chooseLimit(minutes);
        });
        b->setPosition(Vec2(134 + 100 * static_cast<float>(i), y));
        addChild(b, 1);
        m_limits[i] = b;
        // Inside the disc's face.
        m_limitWords[i] = addWords(b, "limit " + std::to_string(minutes), limitWords(minutes), 34, kInk,
                                   Rect(17, 16, 66, 68), 50, 51, true);
    }
    showLimit();
}

int Parent_Corner::percentAt(float x) const {
    const float t = (x - kTrackLeft) / (kTrackRight - kTrackLeft);
    const int steps = static_cast<int>(std::lround(t * 100 / kLevelStep));
    return std::clamp(steps * kLevelStep, 0, 100);
}

// The reverse of percentAt for a whole step: 55 % lies at x 393, so a knob touched at 400 settles
// slightly to the left.
Vec2 Parent_Corner::trackPoint(Level level, int percent) const {
    return Vec2(kTrackLeft + (kTrackRight - kTrackLeft) * static_cast<float>(percent) / 100.f, m_sliders[level].y);
}

Vec2 Parent_Corner::knobPosition(Level level) const { return m_sliders[level].knob->getPosition(); }

Button* Parent_Corner::limitButton(int minutes) const {
    for (size_t i = 0; i < kLimits.size(); ++i)
        if (kLimits[i] == minutes) return m_limits[i];
    // Null for a number of minutes that is not offered.
    return nullptr;
}

void Parent_Corner::showLevel(Level level) {
    Slider& s = m_sliders[level];
    s.knob->setPosition(trackPoint(level, *s.percent));
    // Made afresh at its full size: a longer value may need a smaller one.
    if (s.value) {
        m_words.erase(std::remove_if(m_words.begin(), m_words.end(), [&](const Words& w) { return w.label == s.value; }),
                      m_words.end());
        s.value->removeFromParent();
    }
    s.value = addWords(this, level == Music ? "music level" : "sounds level", levelText(*s.percent), 30, kInk,
                       Rect(kValueX - 50, s.y - 22, 100, 44), kValueX, s.y, true);
}

void Parent_Corner::setLevel(Level level, int percent) {
    // Adding half a step before the whole-number division rounds to the nearest step: 52 becomes
    // 50, 53 becomes 55, and 120 is clamped to 100.
    percent = std::clamp((percent + kLevelStep / 2) / kLevelStep * kLevelStep, 0, 100);
    Slider& s = m_sliders[level];
    // A drag calls this on every move, and most of the work below is needed only when a new step
    // is reached.
    if (*s.percent == percent) return;
    *s.percent = percent;
    showLevel(level);
    // Heard at once: the music while it plays, the effects from the next one on.
    if (level == Music)
        Audio::instance().setBackgroundMusicVolume(musicVolume());
    else
        Audio::instance().setEffectsVolume(effectsVolume());
}

void Parent_Corner::showLimit() {
    for (size_t i = 0; i < kLimits.size(); ++i) {
        const bool chosen = kLimits[i] == playLimitMinutes;
        m_limits[i]->loadTextureNormal(limitPicture(chosen));
        if (m_limitWords[i]) m_limitWords[i]->setTextColor(chosen ? kWhite : kInk);
    }
}

void Parent_Corner::chooseLimit(int minutes) {
    // Minutes that have no button are ignored, so the stored limit stays one that showLimit can
    // mark.
    if (std::find(kLimits.begin(), kLimits.end(), minutes) == kLimits.end()) return;
    playLimitMinutes = minutes;
    showLimit();
}

void Parent_Corner::backToPlay() {
    playTap();
    PlayTime::start();
    Director::getInstance()->replaceScene(::createScene(SceneId::Home));
}

// Unlike backToPlay, this starts no play time and replaces no scene itself.
void Parent_Corner::leave() {
    playTap();
    if (auto* app = dynamic_cast<GameApp*>(Application::getInstance()))
        app->FinishApp();
    else
        PlatformHelper::finishApp();
}

bool Parent_Corner::onTouchBegan(Touch*) {
    m_dragging = -1;
    for (int level : {Music, Effects}) {
        // The tracks are 130 apart and each reaches 44 up and down, so the bands y 726 to 814 and
        // 596 to 684 never meet and one touch takes at most one knob. Sideways the reach is x 129
        // to 617.
        if (std::fabs(m_lastTouch.y - m_sliders[level].y) <= kTrackReach &&
            m_lastTouch.x >= kTrackLeft - kTrackReach && m_lastTouch.x <= kTrackRight + kTrackReach) {
            m_dragging = level;
            setLevel(static_cast<Level>(level), percentAt(m_lastTouch.x));
        }
    }
    return true;
}

void Parent_Corner::onTouchMoved(Touch*) {
    // Only x counts from here on: the finger may leave the band and still move the knob.
    if (m_dragging >= 0) setLevel(static_cast<Level>(m_dragging), percentAt(m_lastTouch.x));
}

void Parent_Corner::onTouchEnded(Touch*) {
    // A sample at the new level, so that the grown-up hears where the effects are.
    if (m_dragging == Effects) playTap();
    // Cleared after the check above, which needs to know which slider was held.
    m_dragging = -1;
}
