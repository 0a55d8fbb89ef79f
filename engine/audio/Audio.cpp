#include "engine/audio/Audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/platform/Paths.hpp"

namespace eng {
namespace {

int mixerVolume(float fraction) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

// Which handle each channel plays is kept here, on the main thread; the
// mixer's own finished callback runs on the audio thread and is not used.
struct Audio::Impl {
    struct Channel {
        uint32_t handle = 0;
        float gain = 1.f;
    };
    enum class MusicState { Stopped, Playing, Paused };

    bool initTried = false;
    bool open = false;
    uint32_t lastHandle = 0;
    Channel channels[kChannels];
    // nullptr marks a file that could not be decoded (logged once).
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    MusicState musicState = MusicState::Stopped;
    float musicVolume = 1.f;
    float effectsVolume = 1.f;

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
                loaded = Mix_LoadWAV_RW(rw, 0);
                if (!loaded) log("audio: cannot play sound \"%s\": %s", file.c_str(), Mix_GetError());
            }
            SDL_RWclose(rw);
        }
        chunks.emplace(file, loaded);
        return loaded;
    }

    int channelOf(uint32_t handle) const {
        if (!open || handle == 0) return -1;
        for (int c = 0; c < kChannels; ++c)
            if (channels[c].handle == handle && Mix_Playing(c)) return c;
        return -1;
    }

    void freeMusic() {
        if (!music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }
};

// Never destroyed: exit-time destructors may still stop sounds through it.
Audio& Audio::instance() {
    static Audio* audio = new Audio();
    return *audio;
}

Audio::Audio() : m_impl(new Impl) {}

Audio::~Audio() = default;

bool Audio::init() {
    Impl& a = *m_impl;
    if (a.initTried) return a.open;
    a.initTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); sound is off", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the sound device (%s); playing silently", Mix_GetError());
        // The silent device still decodes every file.
        if (SDL_AudioInit("dummy") != 0 ||
            Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("audio: no sound device at all (%s); sound is off", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(mixerVolume(a.musicVolume));
    a.open = true;
    return true;
}

void Audio::shutdown() {
    Impl& a = *m_impl;
    if (a.open) {
        Mix_HaltChannel(-1);
        a.freeMusic();
        for (auto& entry : a.chunks)
            if (entry.second) Mix_FreeChunk(entry.second);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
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
    if (!init()) {
        a.musicState = Impl::MusicState::Playing;
        return;
    }
    a.freeMusic();
    a.musicState = Impl::MusicState::Stopped;
    const std::string path = dataPath(file);
    if (const char* odd = notAFile(path)) {
        log("audio: cannot play music \"%s\": %s", file.c_str(), odd);
        return;
    }
    a.music = Mix_LoadMUS(path.c_str());
    if (!a.music) {
        log("audio: cannot play music \"%s\": %s", file.c_str(), Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(a.music, loop ? -1 : 0) != 0) {
        log("audio: cannot play music \"%s\": %s", file.c_str(), Mix_GetError());
        return;
    }
    a.musicState = Impl::MusicState::Playing;
}

void Audio::pauseBackgroundMusic() {
    Impl& a = *m_impl;
    trace("music-pause");
    if (a.musicState != Impl::MusicState::Playing) return;
    if (a.open) Mix_PauseMusic();
    a.musicState = Impl::MusicState::Paused;
}

void Audio::resumeBackgroundMusic() {
    Impl& a = *m_impl;
    trace("music-resume");
    if (a.musicState != Impl::MusicState::Paused) return;
    if (a.open) Mix_ResumeMusic();
    a.musicState = Impl::MusicState::Playing;
}

void Audio::stopBackgroundMusic() {
    Impl& a = *m_impl;
    if (a.open) a.freeMusic();
    a.musicState = Impl::MusicState::Stopped;
}

void Audio::setBackgroundMusicVolume(float volume) {
    Impl& a = *m_impl;
    a.musicVolume = std::clamp(volume, 0.f, 1.f);
    trace("music-volume %g", static_cast<double>(a.musicVolume));
    if (a.open) Mix_VolumeMusic(mixerVolume(a.musicVolume));
}

float Audio::getBackgroundMusicVolume() const { return m_impl->musicVolume; }

bool Audio::isBackgroundMusicPlaying() const {
    const Impl& a = *m_impl;
    if (a.musicState != Impl::MusicState::Playing) return false;
    return !a.open || Mix_PlayingMusic();
}

uint32_t Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // SDL_mixer cannot change pitch; the sound plays at its own.
    (void)pitch;
    Impl& a = *m_impl;
    uint32_t handle = ++a.lastHandle;
    if (handle == 0) handle = ++a.lastHandle;
    trace("effect-play %s id=%u loop=%d", file.c_str(), handle, loop ? 1 : 0);
    init();
    Mix_Chunk* chunk = a.chunk(file);
    if (!chunk) return handle;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        log("audio: no free channel for \"%s\"", file.c_str());
        return handle;
    }
    a.channels[channel] = {handle, gain};
    Mix_Volume(channel, mixerVolume(gain * a.effectsVolume));
    float p = std::clamp(pan, -1.f, 1.f);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p))),
                   static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p))));
    return handle;
}

void Audio::stopEffect(uint32_t id) {
    Impl& a = *m_impl;
    trace("effect-stop id=%u", id);
    int channel = a.channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    a.channels[channel].handle = 0;
}

void Audio::stopAllEffects() {
    Impl& a = *m_impl;
    trace("effect-stop-all");
    if (a.open) Mix_HaltChannel(-1);
    for (Impl::Channel& channel : a.channels) channel.handle = 0;
}

void Audio::pauseAllEffects() {
    trace("effect-pause-all");
    if (m_impl->open) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    trace("effect-resume-all");
    if (m_impl->open) Mix_Resume(-1);
}

void Audio::setEffectsVolume(float volume) {
    Impl& a = *m_impl;
    a.effectsVolume = std::clamp(volume, 0.f, 1.f);
    trace("effects-volume %g", static_cast<double>(a.effectsVolume));
    if (!a.open) return;
    for (int c = 0; c < kChannels; ++c)
        if (a.channels[c].handle != 0) Mix_Volume(c, mixerVolume(a.channels[c].gain * a.effectsVolume));
}

float Audio::getEffectsVolume() const { return m_impl->effectsVolume; }

void Audio::preloadEffect(const std::string& file) {
    init();
    m_impl->chunk(file);
}

bool Audio::isEffectPlaying(uint32_t id) const { return m_impl->channelOf(id) >= 0; }

int Audio::getEffectChannel(uint32_t id) const { return m_impl->channelOf(id); }

}  // namespace eng
