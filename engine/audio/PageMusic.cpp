#include "engine/audio/PageMusic.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/audio/Audio.hpp"

// Module.toyphoneMusic: the track decoded by the browser (decodeAudioData)
// into the audio context the game's mixer plays through, looped by a buffer
// source through a gain; whether the game wants it playing, and where a
// paused one stands. A context the browser holds back until the page is
// touched is asked to go on at the next touch.
// (The bodies go through the preprocessor: strings in double quotes only.)
EM_JS(int, toyphone_music_start, (const char* path, int loop, double volume), {
    let bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
        return 0;
    }
    // By what the file holds, not its name.
    const ogg = bytes.length > 4 && bytes[0] === 0x4f && bytes[1] === 0x67 && bytes[2] === 0x67 && bytes[3] === 0x53;
    const mp3 = bytes.length > 3 && ((bytes[0] === 0x49 && bytes[1] === 0x44 && bytes[2] === 0x33) ||
                                     (bytes[0] === 0xff && (bytes[1] & 0xe0) === 0xe0));
    const type = ogg ? "audio/ogg; codecs=vorbis" : mp3 ? "audio/mpeg" : "";
    if (!type || typeof Audio === "undefined" || !new Audio().canPlayType(type)) return 0;
    const Context = window.AudioContext || window.webkitAudioContext;
    const music = Module.toyphoneMusic || (Module.toyphoneMusic = {});
    const ctx = (Module.SDL2 && Module.SDL2.audioContext) || music.ctx || (Context && new Context());
    if (!ctx) return 0;
    if (music.ctx !== ctx) {
        music.ctx = ctx;
        music.gain = ctx.createGain();
        music.gain.connect(ctx.destination);
    }
    if (!music.stopSource) {
        music.stopSource = () => {
            if (!music.source) return;
            music.source.onended = null;
            music.source.stop();
            music.source.disconnect();
            music.source = null;
        };
        music.startSource = () => {
            if (!music.wanted || !music.buffer || music.source) return;
            const source = music.ctx.createBufferSource();
            source.buffer = music.buffer;
            source.loop = music.loop;
            source.connect(music.gain);
            const at = music.loop ? music.offset % music.buffer.duration : Math.min(music.offset, music.buffer.duration);
            source.onended = () => { music.source = null; music.ended = true; };
            source.start(0, at);
            music.startedAt = music.ctx.currentTime - at;
            music.source = source;
        };
        for (const kind of ["pointerdown", "touchend", "mousedown", "keydown"])
            addEventListener(kind, () => { if (music.ctx && music.ctx.state === "suspended") music.ctx.resume(); },
                             {capture: true, passive: true});
    }
    music.stopSource();
    music.token = (music.token || 0) + 1;
    const token = music.token;
    music.buffer = null;
    music.loop = !!loop;
    music.offset = 0;
    music.ended = false;
    music.wanted = true;
    music.gain.gain.value = Math.min(1, Math.max(0, volume));
    ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).then(
        buffer => {
            if (token !== music.token) return;
            music.buffer = buffer;
            music.startSource();
        },
        () => { if (token === music.token) Module._toyphone_music_not_decoded(); });
    return 1;
});

EM_JS(void, toyphone_music_set, (int playing, int stop), {
    const music = Module.toyphoneMusic;
    if (!music || !music.ctx) return;
    if (stop) {
        music.token = (music.token || 0) + 1;
        music.wanted = false;
        music.stopSource();
        music.buffer = null;
        return;
    }
    if (!!playing === music.wanted) return;
    music.wanted = !!playing;
    if (playing) {
        music.startSource();
    } else if (music.source) {
        music.offset = music.ctx.currentTime - music.startedAt;
        music.stopSource();
    }
});

EM_JS(void, toyphone_music_volume, (double volume), {
    const music = Module.toyphoneMusic;
    if (music && music.gain) music.gain.gain.value = Math.min(1, Math.max(0, volume));
});

EM_JS(int, toyphone_music_ended, (), {
    const music = Module.toyphoneMusic;
    return music && music.ended ? 1 : 0;
});

// SDL's node that asks the mixer for samples (Module.SDL2.audio): connected
// only while the mixer has something to play.
EM_JS(void, toyphone_mixer_output, (int on), {
    const sdl = Module.SDL2;
    const node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
    // SDL connects it when the device opens.
    if (!node || !sdl.audioContext || !!on === (Module.toyphoneMixerOn !== false)) return;
    Module.toyphoneMixerOn = !!on;
    if (on)
        node.connect(sdl.audioContext.destination);
    else
        node.disconnect();
});

EM_JS(void, toyphone_mixer_quiet_soon, (), {
    if (Module.toyphoneMixerCheck) return;
    Module.toyphoneMixerCheck = setTimeout(() => {
        Module.toyphoneMixerCheck = 0;
        Module._toyphone_mixer_may_be_quiet();
    }, 250);
});

extern "C" EMSCRIPTEN_KEEPALIVE void toyphone_mixer_may_be_quiet() { eng::Audio::instance().mixerMayBeQuiet(); }

// The browser could not decode the track after all: the mixer plays it.
extern "C" EMSCRIPTEN_KEEPALIVE void toyphone_music_not_decoded() { eng::Audio::instance().musicNotDecoded(); }

namespace eng {

bool pageMusicStart(const std::string& path, bool loop, float volume) {
    return toyphone_music_start(path.c_str(), loop ? 1 : 0, volume) != 0;
}
void pageMusicPause() { toyphone_music_set(0, 0); }
void pageMusicResume() { toyphone_music_set(1, 0); }
void pageMusicStop() { toyphone_music_set(0, 1); }
void pageMusicVolume(float volume) { toyphone_music_volume(volume); }
bool pageMusicEnded() { return toyphone_music_ended() != 0; }
void pageMixerOutput(bool on) { toyphone_mixer_output(on ? 1 : 0); }
void pageMixerQuietSoon() { toyphone_mixer_quiet_soon(); }

}  // namespace eng

#else

namespace eng {

bool pageMusicStart(const std::string&, bool, float) { return false; }
void pageMusicPause() {}
void pageMusicResume() {}
void pageMusicStop() {}
void pageMusicVolume(float) {}
bool pageMusicEnded() { return false; }
void pageMixerOutput(bool) {}
void pageMixerQuietSoon() {}

}  // namespace eng

#endif
