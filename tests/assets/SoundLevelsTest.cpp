// Every built sound, decoded the way the game decodes it and measured like a
// mastering engineer would: true peak, clipped samples, loudness of the
// loudest stretch (the loudest 400 ms, or the whole sound when shorter, as
// tools/sound/levels.py measures it), and the sounds that play together.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "assets/AssetFiles.hpp"

using namespace assets;

namespace {

struct Sound {
    std::vector<int16_t> samples;  // interleaved stereo at the mixer's rate
    double seconds = 0;
    double loudness = -HUGE_VAL;   // LUFS of the loudest stretch
    double truePeak = 0;           // linear, 1 = full scale
    int clipped = 0;
};

// The music plays at 0.35 of full volume under everything (the mixer's 0..128 scale).
const double kMusicGain = std::lround(0.35 * MIX_MAX_VOLUME) / static_cast<double>(MIX_MAX_VOLUME);

double dB(double amplitude) { return 20 * std::log10(amplitude); }

Sound decode(const std::string& name) {
    initSdl();
    Sound s;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    EXPECT_EQ(format, AUDIO_S16SYS);
    EXPECT_EQ(channels, 2);
    Mix_Chunk* chunk = Mix_LoadWAV(dataPath(name).c_str());
    if (!chunk) {
        ADD_FAILURE() << name << ": " << Mix_GetError();
        return s;
    }
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    s.samples.assign(pcm, pcm + chunk->alen / sizeof(int16_t));
    Mix_FreeChunk(chunk);
    const size_t frames = s.samples.size() / 2;
    s.seconds = static_cast<double>(frames) / rate;

    ebur128_state* meter = ebur128_init(2, static_cast<unsigned long>(rate), EBUR128_MODE_TRUE_PEAK);
    const unsigned long window = std::clamp<unsigned long>(static_cast<unsigned long>(s.seconds * 1000), 10, 400);
    const size_t step = static_cast<size_t>(rate) / 100;
    for (size_t start = 0; start < frames; start += step) {
        ebur128_add_frames_short(meter, s.samples.data() + start * 2, std::min(step, frames - start));
        double now = 0;
        if (ebur128_loudness_window(meter, window, &now) == EBUR128_SUCCESS) s.loudness = std::max(s.loudness, now);
    }
    for (unsigned c = 0; c < 2; ++c) {
        double peak = 0;
        ebur128_true_peak(meter, c, &peak);
        s.truePeak = std::max(s.truePeak, peak);
    }
    ebur128_destroy(&meter);
    for (int16_t v : s.samples) s.clipped += v == INT16_MAX || v == INT16_MIN;
    return s;
}

bool isMp3(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0; }

// Every sound of the manifest, decoded and measured once.
const std::map<std::string, Sound>& sounds() {
    static const std::map<std::string, Sound> all = [] {
        std::map<std::string, Sound> out;
        for (const std::string& name : manifest())
            if (isMp3(name)) out[name] = decode(name);
        return out;
    }();
    return all;
}

const Sound& sound(const std::string& name) {
    static const Sound none;
    auto it = sounds().find(name);
    if (it == sounds().end()) {
        ADD_FAILURE() << name << " is not in the manifest";
        return none;
    }
    return it->second;
}

const char kVoice[] = "princess_Voice.mp3";
const char kMusic[] = "bg_Music.mp3";
// What can sound while the caller speaks: the call screen's effects and the settings panel's tap.
// Leaving the call screen stops every effect, so nothing else ever meets the voice.
const std::vector<std::string> kCallSounds = {"princess_Calling.mp3", "calling.mp3",      "Call_Rec_Cut.mp3",
                                              "chat.mp3",             "button_Click.mp3", "tap_button.mp3"};

bool meets(const std::string& a, const std::string& b) {
    auto inCall = [](const std::string& n) {
        return std::find(kCallSounds.begin(), kCallSounds.end(), n) != kCallSounds.end();
    };
    if (a == kVoice) return b != kVoice && inCall(b);
    if (b == kVoice) return inCall(a);
    return true;
}

std::string describe(const std::string& name, const Sound& s) {
    char line[160];
    std::snprintf(line, sizeof line, "%s: %.1f LUFS, true peak %.2f dBTP, %d clipped, %.2f s", name.c_str(),
                  s.loudness, dB(s.truePeak), s.clipped, s.seconds);
    return line;
}

}  // namespace

TEST(SoundLevels, EverySoundPeaksBelowMinusOneDbAndNeverClips) {
    ASSERT_GE(sounds().size(), 11u);
    for (const auto& [name, s] : sounds()) {
        SCOPED_TRACE(describe(name, s));
        EXPECT_GT(s.seconds, 0.02);
        EXPECT_EQ(s.clipped, 0);
        EXPECT_LE(dB(s.truePeak), -1.0);
    }
}

// Bands around where the mastering puts each kind: a sound far out of its band
// has lost its mastering (or a recipe changed its level a lot).
TEST(SoundLevels, EachKindOfSoundKeepsItsLoudness) {
    struct Band {
        double low, high;
    };
    for (const auto& [name, s] : sounds()) {
        SCOPED_TRACE(describe(name, s));
        const Band band = name == kVoice ? Band{-18, -13} : name == kMusic ? Band{-22, -16} : Band{-31, -18};
        EXPECT_GE(s.loudness, band.low);
        EXPECT_LE(s.loudness, band.high);
    }
}

TEST(SoundLevels, TheVoiceIsTheLoudestThingInACall) {
    const Sound& voice = sound(kVoice);
    SCOPED_TRACE(describe(kVoice, voice));
    for (const std::string& other : kCallSounds) {
        SCOPED_TRACE(describe(other, sound(other)));
        EXPECT_GE(voice.loudness, sound(other).loudness + 3);
    }
    const double musicInGame = sound(kMusic).loudness + dB(kMusicGain);
    EXPECT_GE(voice.loudness, musicInGame + 3) << "music at 0.35: " << musicInGame << " LUFS";
}

// The mixer adds what plays at once; whatever lines up, the sum must stay
// below full scale. Any two sounds that can meet may overlap over the music,
// and a short one again over itself (quick taps); the long ones are one at a time.
TEST(SoundLevels, SoundsThatPlayTogetherDoNotClip) {
    const double music = sound(kMusic).truePeak * kMusicGain;
    std::vector<std::string> effects;
    for (const auto& entry : sounds())
        if (entry.first != kMusic) effects.push_back(entry.first);
    for (size_t i = 0; i < effects.size(); ++i) {
        for (size_t j = i; j < effects.size(); ++j) {
            const Sound& a = sound(effects[i]);
            const Sound& b = sound(effects[j]);
            if ((i == j && a.seconds >= 0.5) || !meets(effects[i], effects[j])) continue;
            SCOPED_TRACE(describe(effects[i], a) + " with " + describe(effects[j], b));
            EXPECT_LT(a.truePeak + b.truePeak + music, 1.0);
        }
    }

    // Answering a call starts three at the same moment: the click, the pick-up beeps and the voice.
    const Sound& chat = sound("chat.mp3");
    const Sound& pickUp = sound("Call_Rec_Cut.mp3");
    const Sound& voice = sound(kVoice);
    int peak = 0;
    for (size_t k = 0; k < voice.samples.size(); ++k) {
        int sum = voice.samples[k];
        if (k < chat.samples.size()) sum += chat.samples[k];
        if (k < pickUp.samples.size()) sum += pickUp.samples[k];
        peak = std::max(peak, std::abs(sum));
    }
    EXPECT_LT(peak / 32768.0 + music, 1.0) << "answering peaks at " << dB(peak / 32768.0) << " dBFS before the music";
}
