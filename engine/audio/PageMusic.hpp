#pragma once
// The page's sound: its music through the browser's own decoder (decodeAudioData, once,
// off the game's code), played looped in the audio context the game's mixer
// plays its effects through: the mixer then only mixes effects. Where the
// browser cannot decode the file, and natively, nothing is started and the
// mixer plays the music.
#include <string>

namespace eng {

// Starts the track at path (replacing any) at volume 0..1; false when the
// browser cannot play its kind of file. It sounds once decoded (before the
// page's first touch the browser may hold all sound back, as it does the
// effects). Should the decoding fail after all, Audio::musicNotDecoded is
// called and the mixer takes the track over.
bool pageMusicStart(const std::string& path, bool loop, float volume);
// Pausing keeps the place, resuming goes on from it.
void pageMusicPause();
void pageMusicResume();
void pageMusicStop();
void pageMusicVolume(float volume);
// A track started without loop has played to its end.
bool pageMusicEnded();

// The mixer's output to the page's speakers, on or off: off, a mixer with
// nothing to play is not asked for samples at all (a still screen then
// costs the page nothing for sound). Natively nothing happens.
void pageMixerOutput(bool on);
// The mixer may have gone quiet: a moment later Audio::mixerMayBeQuiet
// looks whether it has.
void pageMixerQuietSoon();

}  // namespace eng
