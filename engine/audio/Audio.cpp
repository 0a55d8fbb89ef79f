#include "engine/audio/Audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/audio/PageMusic.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"

namespace eng {
namespace {

// Clamps before scaling, so out-of-range fractions stay within the mixer's 0 to 128: 0.5 gives 64,
// and 1.7 gives 128.
int mixerVolume(float fraction) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.f, 1.f) * MIX_MAX_VOLUME));
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Without a sound card ALSA prints a screenful of its own errors; the game's
// one line says all a player needs. ALSA is quiet while the device opens.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa(bool quiet) {
    // With the dummy driver chosen by hint ALSA is not used, so its library is not loaded just to
    // be silenced.
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (driver && std::strcmp(driver, "dummy") == 0) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // The library SDL loads (or has loaded) for its ALSA driver: the same instance.
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    // Stays null when the library or the symbol is missing, and the function then does nothing.
    static auto setHandler = alsa ? reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
    // A null handler puts ALSA's own default error output back.
    if (setHandler) setHandler(quiet ? ignoreAlsaError : nullptr);
}
#else
// Empty elsewhere, so that openDevice() can call it without platform checks.
void quietAlsa(bool) {}
#endif

// What opening the device came to, and the lines to log about it (said on the main thread).
struct Opened {
    bool open = false;
    // Collected instead of logged at once, because openDevice() may run on the opener thread while
    // log() is called from the main one.
    std::vector<std::string> lines;
};

// Runs on whichever thread opens the device; touches no state of Audio.
Opened openDevice() {
    Opened o;
    quietAlsa(true);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        o.lines.push_back(std::string("audio: no sound device (") + SDL_GetError() + "); sound is off");
        quietAlsa(false);
        return o;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        o.lines.push_back(std::string("audio: cannot open the sound device (") + Mix_GetError() +
                          "); playing silently");
        // The silent device still decodes every file.
        if (SDL_AudioInit("dummy") != 0 ||
            Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            o.lines.push_back(std::string("audio: no sound device at all (") + Mix_GetError() + "); sound is off");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            quietAlsa(false);
            return o;
        }
    }
    Mix_AllocateChannels(Audio::kChannels);
    quietAlsa(false);
#ifdef __EMSCRIPTEN__
    // A page has no audio thread: the callback runs on the page's one thread.
    Mix_ChannelFinished([](int) { pageMixerQuietSoon(); });
    pageMixerQuietSoon();
#endif
    o.open = true;
    return o;
}

}  // namespace

// Which handle each channel plays is kept here, on the main thread; the
// mixer's own finished callback runs on the audio thread and is not used.
struct Audio::Impl {
    struct Channel {
        uint32_t handle = 0;
        float gain = 1.f;
        // On the followed clock: when the sound ends (infinity for a loop),
        // or while paused, how much of it is left.
        double ends = 0;
        double left = -1;
    };
    enum class MusicState { Stopped, Playing, Paused };
    // An effect asked for while the device opens in the background.
    struct PendingEffect {
        uint32_t handle;
        std::string file;
        bool loop;
        float pan, gain;
        // Set and cleared by pauseAllEffects() and resumeAllEffects() while the effect waits; it
        // then starts paused.
        bool paused;
    };

    bool initTried = false;
    bool open = false;
    // The device opening in the background: until update() takes it over,
    // calls are remembered here instead of reaching the mixer.
    bool opening = false;
    std::thread opener;
    std::atomic<bool> openerDone{false};
    Opened opened;  // written by the opener before openerDone
    Uint32 wakeEvent = 0;
    std::vector<PendingEffect> pending;
    std::vector<std::string> pendingPreloads;
    std::string musicFile;
    bool musicLoop = true;
    uint32_t lastHandle = 0;
    Channel channels[kChannels];
    // nullptr marks a file that could not be decoded (logged once).
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    // The track plays through the page's own decoder (PageMusic), not the mixer.
    bool pageMusic = false;
    MusicState musicState = MusicState::Stopped;
    float musicVolume = 1.f;
    float effectsVolume = 1.f;
    std::function<double()> clock;
    // The track that could not be opened, for retryMissingMusic.
    std::string missingMusic;
    bool missingLoop = false;
    bool missingPaused = false;

    // Returns the decoded sound, loading it on first use. Failures are cached as nullptr too,
    // which is why a bad file is logged once and not read again. The cache owns the chunks until
    // shutdown().
    Mix_Chunk* chunk(const std::string& file) {
        auto it = chunks.find(file);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* loaded = nullptr;
        const std::string path = dataPath(file);
        const char* odd = notAFile(path);
        SDL_RWops* rw = odd ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
        if (odd) {
            log("audio: cannot play sound \"%s\": %s", file.c_str(), odd);
        } else if (!rw) {
            log("audio: cannot play sound \"%s\": file not found", file.c_str());
        } else {
            // The stream is closed here: the mixer leaks it on undecodable data.
            if (open) {
                // The 0 tells the mixer not to close the stream, which leaves that to
                // SDL_RWclose() below on success and failure alike.
                loaded = Mix_LoadWAV_RW(rw, 0);
                if (!loaded) log("audio: cannot play sound \"%s\": %s", file.c_str(), Mix_GetError());
            }
            SDL_RWclose(rw);
        }
        chunks.emplace(file, loaded);
        return loaded;
    }

    // Whether the channel still plays its handle's sound.
    bool playing(int c) const {
        const Channel& ch = channels[c];
        if (ch.handle == 0) return false;
        if (!clock) return Mix_Playing(c) != 0;
        return ch.left >= 0 || clock() < ch.ends;
    }

    int channelOf(uint32_t handle) const {
        if (!open || handle == 0) return -1;
        for (int c = 0; c < kChannels; ++c)
            if (channels[c].handle == handle && playing(c)) return c;
        return -1;
    }

    // Seconds the sound lasts at the device's rate.
    static double seconds(const Mix_Chunk* sound) {
        int frequency = 0, channelCount = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&frequency, &format, &channelCount) == 0 || frequency <= 0 || channelCount <= 0) return 0;
        const double bytesPerSecond = static_cast<double>(frequency) * channelCount * (SDL_AUDIO_BITSIZE(format) / 8);
        return bytesPerSecond > 0 ? sound->alen / bytesPerSecond : 0;
    }

    // The track where it plays: the page's decoder, or the mixer once the device is open.
    void pauseTrack() {
        if (pageMusic)
            pageMusicPause();
        else if (open)
            Mix_PauseMusic();
    }
    void resumeTrack() {
        if (pageMusic)
            pageMusicResume();
        else if (open)
            Mix_ResumeMusic();
    }

    void freeMusic() {
        if (pageMusic) pageMusicStop();
        pageMusic = false;
        if (!music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }

    // Needs the device open. notByPage: the mixer decodes it, not the page's browser.
    void startMusic(bool notByPage = false) {
        freeMusic();
        musicState = MusicState::Stopped;
        missingMusic.clear();
        const std::string path = dataPath(musicFile);
        if (const char* odd = notAFile(path)) {
            log("audio: cannot play music \"%s\": %s", musicFile.c_str(), odd);
            return;
        }
        // The page's browser decodes it where it can, at the mixer's own steps of volume.
        if (!notByPage &&
            pageMusicStart(path, musicLoop, static_cast<float>(mixerVolume(musicVolume)) / MIX_MAX_VOLUME)) {
            pageMusic = true;
            musicState = MusicState::Playing;
            pageMixerQuietSoon();
            return;
        }
        // By what the file holds, not its name: the page's music is Ogg Vorbis under the MP3's name.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music) {
            log("audio: cannot play music \"%s\": %s", musicFile.c_str(), Mix_GetError());
            missingMusic = musicFile;
            missingLoop = musicLoop;
            missingPaused = false;
            return;
        }
        pageMixerOutput(true);
        if (Mix_PlayMusic(music, musicLoop ? -1 : 0) != 0) {
            log("audio: cannot play music \"%s\": %s", musicFile.c_str(), Mix_GetError());
            return;
        }
        musicState = MusicState::Playing;
    }

    // The channel it plays on, or -1.
    int startEffect(uint32_t handle, const std::string& file, bool loop, float pan, float gain) {
        Mix_Chunk* loaded = chunk(file);
        if (!loaded) return -1;
        pageMixerOutput(true);
        // On a followed clock the channels are free as that clock says, not as the device has played them.
        int wanted = -1;
        for (int c = 0; clock && c < kChannels && wanted < 0; ++c)
            if (!playing(c)) wanted = c;
        int channel = clock && wanted < 0 ? -1 : Mix_PlayChannel(wanted, loaded, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            log("audio: no free channel for \"%s\"", file.c_str());
            return -1;
        }
        const double now = clock ? clock() : 0;
        channels[channel] = {handle, gain, loop ? HUGE_VAL : now + seconds(loaded), -1};
        Mix_Volume(channel, mixerVolume(gain * effectsVolume));
        float p = std::clamp(pan, -1.f, 1.f);
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p))),
                       static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p))));
        return channel;
    }

    void takeOver(Opened result) {
        for (const std::string& line : result.lines) log("%s", line.c_str());
        open = result.open;
        // A volume set before the device was open reaches the mixer here.
        if (open) Mix_VolumeMusic(mixerVolume(musicVolume));
    }

    // Joins the opener and takes its device over; with replay, what was asked
    // for meanwhile starts now.
    void finishOpening(bool replay) {
        opener.join();
        opening = false;
        takeOver(std::move(opened));
        std::vector<PendingEffect> effects;
        effects.swap(pending);
        std::vector<std::string> preloads;
        preloads.swap(pendingPreloads);
        if (!replay) return;
        if (!open) {
            // No device at all: the music counts as playing, silently, as it would have.
            return;
        }
        for (const std::string& file : preloads) chunk(file);
        if (musicState != MusicState::Stopped) {
            const bool paused = musicState == MusicState::Paused;
            startMusic();
            if (paused && musicState == MusicState::Playing) {
                pauseTrack();
                musicState = MusicState::Paused;
            }
        }
        for (const PendingEffect& e : effects) {
            int channel = startEffect(e.handle, e.file, e.loop, e.pan, e.gain);
            if (channel >= 0 && e.paused) Mix_Pause(channel);
        }
    }
};

// Never destroyed: exit-time destructors may still stop sounds through it.
Audio& Audio::instance() {
    static Audio* audio = new Audio();
    return *audio;
}

// The constructor opens no device; that waits for init(), openInBackground() or the first call
// that needs sound.
Audio::Audio() : m_impl(new Impl) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Audio::~Audio() = default;

bool Audio::init() {
    Impl& a = *m_impl;
    // A caller of init() needs the answer now, so an opening under way is waited for and its
    // queued requests start before this returns.
    if (a.opening) a.finishOpening(true);
    if (a.initTried) return a.open;
    a.initTried = true;
    a.takeOver(openDevice());
    return a.open;
}

void Audio::openInBackground(std::function<void()> beforeOpening) {
#ifdef __EMSCRIPTEN__
    (void)beforeOpening;
    init();
#else
    Impl& a = *m_impl;
    // Does nothing after an earlier attempt, successful or not, until shutdown() clears the flag.
    if (a.initTried) return;
    a.initTried = true;
    a.opening = true;
    a.openerDone = false;
    // Registered on the calling thread before the opener starts, which then only reads it. Without
    // SDL's event system it stays 0 and no event is pushed.
    if (a.wakeEvent == 0 && SDL_WasInit(SDL_INIT_EVENTS)) a.wakeEvent = SDL_RegisterEvents(1);
    // Capturing Impl by reference is sound because the instance is never destroyed.
    a.opener = std::thread([&a, before = std::move(beforeOpening)] {
        if (before) before();
        a.opened = openDevice();
        a.openerDone.store(true, std::memory_order_release);
        // SDL_RegisterEvents returns the largest Uint32 when no event types are left.
        if (a.wakeEvent != 0 && a.wakeEvent != static_cast<Uint32>(-1)) {
            SDL_Event e{};
            e.type = a.wakeEvent;
            SDL_PushEvent(&e);
        }
    });
#endif
}

void Audio::update() {
    Impl& a = *m_impl;
    // Tests the flag first, so that the join in finishOpening() does not hold up the main loop
    // while the device is still opening.
    if (a.opening && a.openerDone.load(std::memory_order_acquire)) a.finishOpening(true);
}

void Audio::shutdown() {
    Impl& a = *m_impl;
    // Takes the device over without starting what was queued, so that the block below can close
    // it.
    if (a.opening) a.finishOpening(false);
    if (a.open) {
        Mix_HaltChannel(-1);
        a.freeMusic();
        // Channels are halted and chunks freed while the mixer is still open, before
        // Mix_CloseAudio().
        for (auto& entry : a.chunks)
            if (entry.second) Mix_FreeChunk(entry.second);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Done without a device too: the nullptr entries made meanwhile would otherwise keep those
    // files silent after a later init().
    a.chunks.clear();
    for (Impl::Channel& channel : a.channels) channel = Impl::Channel();
    a.musicState = Impl::MusicState::Stopped;
    a.open = false;
    a.initTried = false;
}

bool Audio::isDeviceOpen() const { return m_impl->open; }

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    Impl& a = *m_impl;
    trace("music-play %s loop=%d", file.c_str(), loop ? 1 : 0);
    a.musicFile = file;
    a.musicLoop = loop;
    // opening is tested first because init() would wait for the opener. In both cases the state
    // becomes Playing: finishOpening() starts the track later, or it counts as playing without
    // sound.
    if (a.opening || !init()) {
        a.musicState = Impl::MusicState::Playing;
        return;
    }
    a.startMusic();
}

void Audio::retryMissingMusic() {
    Impl& a = *m_impl;
    // Empty unless the last start failed to load its file; startMusic() and stopBackgroundMusic()
    // clear it.
    if (!a.open || a.missingMusic.empty()) return;
    // Not before its file is there: the failure has been told once already.
    SDL_RWops* there = SDL_RWFromFile(dataPath(a.missingMusic).c_str(), "rb");
    if (!there) return;
    SDL_RWclose(there);
    // Name and pause flag are copied first, since startMusic() clears both.
    const std::string file = a.missingMusic;
    const bool paused = a.missingPaused;
    playBackgroundMusic(file, a.missingLoop);
    if (paused) pauseBackgroundMusic();
}

void Audio::mixerMayBeQuiet() {
    const Impl& a = *m_impl;
    if (!a.open || Mix_Playing(-1) > 0 || (a.music && Mix_PlayingMusic())) return;
    pageMixerOutput(false);
}

void Audio::musicNotDecoded() {
    Impl& a = *m_impl;
    if (!a.pageMusic || !a.open) return;
    log("audio: the page cannot decode music \"%s\"; the game decodes it", a.musicFile.c_str());
    const bool paused = a.musicState == Impl::MusicState::Paused;
    a.startMusic(true);
    if (paused && a.musicState == Impl::MusicState::Playing) {
        a.pauseTrack();
        a.musicState = Impl::MusicState::Paused;
    }
}

void Audio::pauseBackgroundMusic() {
    Impl& a = *m_impl;
    trace("music-pause");
    a.missingPaused = true;
    if (a.musicState != Impl::MusicState::Playing) return;
    a.pauseTrack();
    a.musicState = Impl::MusicState::Paused;
}

void Audio::resumeBackgroundMusic() {
    Impl& a = *m_impl;
    trace("music-resume");
    a.missingPaused = false;
    if (a.musicState != Impl::MusicState::Paused) return;
    a.resumeTrack();
    a.musicState = Impl::MusicState::Playing;
}

void Audio::stopBackgroundMusic() {
    Impl& a = *m_impl;
    a.missingMusic.clear();
    if (a.open) a.freeMusic();
    pageMixerQuietSoon();
    a.musicState = Impl::MusicState::Stopped;
}

void Audio::setBackgroundMusicVolume(float volume) {
    Impl& a = *m_impl;
    a.musicVolume = std::clamp(volume, 0.f, 1.f);
    trace("music-volume %g", static_cast<double>(a.musicVolume));
    if (a.pageMusic) pageMusicVolume(static_cast<float>(mixerVolume(a.musicVolume)) / MIX_MAX_VOLUME);
    if (a.open) Mix_VolumeMusic(mixerVolume(a.musicVolume));
}

float Audio::getBackgroundMusicVolume() const { return m_impl->musicVolume; }

bool Audio::isBackgroundMusicPlaying() const {
    const Impl& a = *m_impl;
    if (a.musicState != Impl::MusicState::Playing) return false;
    if (a.pageMusic) return !pageMusicEnded();
    return !a.open || Mix_PlayingMusic();
}

uint32_t Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // SDL_mixer cannot change pitch; the sound plays at its own.
    (void)pitch;
    Impl& a = *m_impl;
    uint32_t handle = ++a.lastHandle;
    // 0 means no effect, so it is skipped when the counter wraps: after 4294967295 comes 1.
    if (handle == 0) handle = ++a.lastHandle;
    trace("effect-play %s id=%u loop=%d", file.c_str(), handle, loop ? 1 : 0);
    if (a.opening) {
        a.pending.push_back({handle, file, loop, pan, gain, false});
        return handle;
    }
    init();
    a.startEffect(handle, file, loop, pan, gain);
    return handle;
}

void Audio::stopEffect(uint32_t id) {
    Impl& a = *m_impl;
    trace("effect-stop id=%u", id);
    // Covers an effect still waiting for the device; channelOf() then returns -1, as nothing is
    // open yet.
    a.pending.erase(std::remove_if(a.pending.begin(), a.pending.end(),
                                   [id](const Impl::PendingEffect& e) { return e.handle == id; }),
                    a.pending.end());
    int channel = a.channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    a.channels[channel].handle = 0;
}

void Audio::stopAllEffects() {
    Impl& a = *m_impl;
    trace("effect-stop-all");
    a.pending.clear();
    if (a.open) Mix_HaltChannel(-1);
    for (Impl::Channel& channel : a.channels) channel.handle = 0;
}

void Audio::pauseAllEffects() {
    Impl& a = *m_impl;
    trace("effect-pause-all");
    for (Impl::PendingEffect& e : a.pending) e.paused = true;
    if (a.open) Mix_Pause(-1);
    if (!a.clock) return;
    for (int c = 0; c < kChannels; ++c)
        if (a.playing(c) && a.channels[c].left < 0) a.channels[c].left = a.channels[c].ends - a.clock();
}

void Audio::resumeAllEffects() {
    Impl& a = *m_impl;
    trace("effect-resume-all");
    for (Impl::PendingEffect& e : a.pending) e.paused = false;
    if (a.open) Mix_Resume(-1);
    if (!a.clock) return;
    for (Impl::Channel& channel : a.channels) {
        if (channel.left < 0) continue;
        channel.ends = a.clock() + channel.left;
        channel.left = -1;
    }
}

void Audio::followClock(std::function<double()> now) {
    Impl& a = *m_impl;
    a.clock = std::move(now);
    for (Impl::Channel& channel : a.channels) channel = Impl::Channel();
    if (a.open) Mix_HaltChannel(-1);
}

void Audio::setEffectsVolume(float volume) {
    Impl& a = *m_impl;
    a.effectsVolume = std::clamp(volume, 0.f, 1.f);
    trace("effects-volume %g", static_cast<double>(a.effectsVolume));
    if (!a.open) return;
    // Recomputed from the stored gain, so repeated changes do not add up: gain 0.5 at effects
    // volume 0.5 gives 32 of 128.
    for (int c = 0; c < kChannels; ++c)
        if (a.channels[c].handle != 0) Mix_Volume(c, mixerVolume(a.channels[c].gain * a.effectsVolume));
}

float Audio::getEffectsVolume() const { return m_impl->effectsVolume; }

void Audio::preloadEffect(const std::string& file) {
    if (m_impl->opening) {
        m_impl->pendingPreloads.push_back(file);
        return;
    }
    init();
    m_impl->chunk(file);
}

// A queued effect counts as playing although it has no channel yet, so getEffectChannel() returns
// -1 for it at the same time.
bool Audio::isEffectPlaying(uint32_t id) const {
    for (const Impl::PendingEffect& e : m_impl->pending)
        if (e.handle == id) return true;
    return m_impl->channelOf(id) >= 0;
}

int Audio::getEffectChannel(uint32_t id) const { return m_impl->channelOf(id); }

}  // namespace eng
