#pragma once
// Music and sound effects over SDL_mixer: one music track and up to
// kChannels effects at a time. Files are bare asset names (dataPath). On a
// page the music goes to the browser's own decoder where it can decode it
// (PageMusic.hpp), with the same volume steps.
//
// Every call is traced ("effect-play FILE id=N loop=0|1", "music-volume V",
// ...) whether or not a device is open, so tests and tours see what the game
// asked for. Without any sound device the calls keep working silently.
// Main thread only (a device opened in the background is opened on a thread
// of its own, but taken over and used only on the main thread).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Audio {
public:
    static constexpr int kChannels = 32;

    static Audio& instance();

    // Opens the mixer. When the normal device cannot be opened the silent
    // dummy device is tried, so files are still decoded; when nothing opens,
    // returns false and sound stays off. Later calls return the first answer.
    bool init();
    // Opens the mixer as init() does, but on a thread of its own, so that the
    // window need not wait for the device. Until update() takes the device
    // over, every call is remembered: music and effects asked for meanwhile
    // start late (once it is open), an effect stopped meanwhile never starts.
    // beforeOpening, if given, runs first on that thread. Where there are no
    // threads (a page) the device is opened at once.
    void openInBackground(std::function<void()> beforeOpening = nullptr);
    // Takes over a device opened in the background once it is open (cheap
    // when there is nothing to do); call it regularly on the main thread.
    // When the device opens, an event is pushed that wakes the event loop.
    void update();
    // Halts everything, frees the cached sounds and closes the device.
    void shutdown();
    bool isDeviceOpen() const;

    // Starts a track (replacing the current one); loop: endlessly. A missing
    // or undecodable file logs one error line and leaves the music silent.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Asset files can arrive late (a web page streams them in): a track that
    // could not be opened is tried again, unless another was asked for or the
    // music stopped since. Paused meanwhile, it starts paused.
    void retryMissingMusic();
    // On a page: the browser could not decode the track after all, so the
    // mixer plays it from where it was asked (PageMusic calls this).
    void musicNotDecoded();
    // On a page: the mixer may have nothing left to play; if so, it stops
    // being asked for samples until an effect starts (PageMusic calls this).
    void mixerMayBeQuiet();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    // 0..1 (clamped).
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;
    // True while a track plays (not when paused, stopped or finished).
    bool isBackgroundMusicPlaying() const;

    // Starts an effect and returns its handle (never 0). pan -1 (left) .. 1
    // (right); the volume is gain times the effects volume. SDL_mixer has no
    // pitch control, so pitch is accepted and ignored. A file that cannot be
    // played logs one error line (once per file) and still gets a handle,
    // which plays nothing.
    uint32_t playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    // Stops the effect of this handle if it still plays; a handle whose sound
    // has ended never touches a later sound on the same channel.
    void stopEffect(uint32_t id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // 0..1 (clamped); applies to playing effects too.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;
    // Decodes a file into the cache ahead of its first play.
    void preloadEffect(const std::string& file);

    // From now on an effect plays, for the rest of the engine, exactly as
    // long as its sound lasts on this clock (seconds), whatever the device
    // does: a headless run's time runs faster than its silent device, and
    // its effects must come and go as the game's time says, the same on
    // every run. nullptr goes back to the device's own time.
    void followClock(std::function<double()> now);

    // True while the effect of this handle plays (paused counts as playing).
    bool isEffectPlaying(uint32_t id) const;
    // Mixer channel of a playing effect, -1 when it does not play.
    int getEffectChannel(uint32_t id) const;

private:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
