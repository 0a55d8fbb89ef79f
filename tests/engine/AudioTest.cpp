// Effects and music on the dummy sound device: handles against channel
// reuse, missing files, decoding of the game's sounds, the trace lines.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"

namespace eng::test {
namespace {

// A mono 16-bit tone of the given length.
void writeWav(const std::string& path, int milliseconds) {
    const int rate = 22050;
    // With 30 ms this gives 661 samples (22050 * 30 / 1000, rounded down) and 1322 data bytes;
    // with 3000 ms it gives 66150 samples and 132300 bytes.
    const uint32_t samples = static_cast<uint32_t>(rate) * milliseconds / 1000;
    const uint32_t dataBytes = samples * 2;
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_NE leaves with a bare return, which is why this helper returns void. It ends only the
    // helper: the calling test goes on without the file.
    ASSERT_NE(f, nullptr);
    // Both helpers write the value in the machine's own byte order, which fits the little-endian
    // fields of a WAV file on a little-endian host.
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk with
    // its header and 8 of the data chunk's header make 36, and then come the samples.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // The format chunk has 16 bytes: format 1 (plain PCM), one channel, samples per second, bytes
    // per second, bytes per sample frame and bits per sample. The byte rate and the frame size
    // must agree with 16-bit mono, hence the factor 2.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    // The step of 0.1 radian per sample makes a tone of about 351 Hz. The value goes through
    // int16_t first because converting a negative double straight to an unsigned type is
    // undefined.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
    std::fclose(f);
}

// Gives each test its own data directory with a 30 ms and a 3 s sound, and collects the log lines
// in m_log. The Audio object is one instance shared by all the tests, so whatever a test changes
// in it or in the global sinks and data directory has to be put back.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the real name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/toyphone-audio-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_oldDataDir = dataDir();
        setDataDir(m_dir);
        writeWav(m_dir + "/short.wav", 30);
        writeWav(m_dir + "/long.wav", 3000);
        // The sink is in place before init(), so a complaint while the device opens lands in m_log
        // too and shows up in the tests that expect an empty log.
        setLogSink([this](const std::string& line) { m_log.push_back(line); });
        ASSERT_TRUE(audio().init()) << "the dummy sound device must open";
        audio().stopAllEffects();
    }
    void TearDown() override {
        // The trace sink goes first: the tracing test's sink refers to a vector local to that
        // test, which is gone by now, and stopAllEffects() traces a line.
        setTraceSink(nullptr);
        audio().stopAllEffects();
        // The log sink holds a pointer to this fixture, so it must not outlive it.
        setLogSink(nullptr);
        setDataDir(m_oldDataDir);
        std::remove((m_dir + "/short.wav").c_str());
        std::remove((m_dir + "/long.wav").c_str());
        // rmdir() removes only an empty directory, so a test that writes further files has to
        // delete them itself.
        rmdir(m_dir.c_str());
    }
    static Audio& audio() { return Audio::instance(); }
    // Waits (real time: the dummy device plays at its own pace) until the effect ends.
    static bool waitUntilDone(uint32_t id) {
        // Polls at most 300 times with 10 ms between, about 3 s. That is plenty for the 30 ms
        // sound, and a sound that never ends makes the caller's check fail instead of hanging the
        // run.
        for (int i = 0; i < 300 && audio().isEffectPlaying(id); ++i) SDL_Delay(10);
        return !audio().isEffectPlaying(id);
    }

    std::string m_dir;
    std::string m_oldDataDir;
    std::vector<std::string> m_log;
};

TEST_F(AudioTest, AnOldHandleNeverStopsALaterSoundOnTheSameChannel) {
    // A ends by itself; B takes its channel.
    uint32_t a = audio().playEffect("short.wav");
    int channel = audio().getEffectChannel(a);
    ASSERT_GE(channel, 0);
    ASSERT_TRUE(waitUntilDone(a));
    uint32_t b = audio().playEffect("long.wav");
    // This is a precondition, not the point of the test: only if B really sits on A's old channel
    // can stopping A by its old handle hit the wrong sound.
    ASSERT_EQ(audio().getEffectChannel(b), channel);
    audio().stopEffect(a);
    EXPECT_TRUE(audio().isEffectPlaying(b));

    // C is stopped by its handle; D takes the channel; C's handle stays harmless.
    audio().stopEffect(b);
    EXPECT_FALSE(audio().isEffectPlaying(b));
    // C loops, so it cannot end by itself before it is stopped by its handle.
    uint32_t c = audio().playEffect("long.wav", true);
    channel = audio().getEffectChannel(c);
    audio().stopEffect(c);
    uint32_t d = audio().playEffect("long.wav");
    ASSERT_EQ(audio().getEffectChannel(d), channel);
    audio().stopEffect(c);
    EXPECT_TRUE(audio().isEffectPlaying(d));
    EXPECT_NE(c, d);
    audio().stopEffect(d);
    EXPECT_FALSE(audio().isEffectPlaying(d));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// On a followed clock (a headless run's) an effect lasts its sound's length on
// that clock, never the device's: 3 s of sound ends after 3 s of that time,
// however long or short they took, channels free up as that time says, and
// a pause holds what is left.
TEST_F(AudioTest, OnAFollowedClockEffectsComeAndGoAsThatClockSays) {
    double now = 100;
    audio().followClock([&now] { return now; });
    uint32_t first = audio().playEffect("long.wav");
    SDL_Delay(50);  // the device plays on; the short sounds below would have ended by its time
    std::vector<uint32_t> rest;
    for (int i = 1; i < Audio::kChannels; ++i) rest.push_back(audio().playEffect("short.wav"));
    SDL_Delay(100);
    EXPECT_TRUE(audio().isEffectPlaying(rest.back()));
    EXPECT_TRUE(m_log.empty());
    audio().playEffect("short.wav");
    EXPECT_EQ(m_log, std::vector<std::string>{"audio: no free channel for \"short.wav\""});
    now += 0.05;
    EXPECT_FALSE(audio().isEffectPlaying(rest.back()));
    EXPECT_TRUE(audio().isEffectPlaying(first));
    EXPECT_GE(audio().getEffectChannel(audio().playEffect("short.wav")), 0);

    audio().pauseAllEffects();
    now += 60;
    EXPECT_TRUE(audio().isEffectPlaying(first));
    audio().resumeAllEffects();
    now += 2.9;
    EXPECT_TRUE(audio().isEffectPlaying(first));
    now += 0.1;
    EXPECT_FALSE(audio().isEffectPlaying(first));
    audio().followClock(nullptr);
}

TEST_F(AudioTest, AMissingFileGivesOneErrorLineAndASilentHandle) {
    uint32_t first = audio().playEffect("no_such_sound.mp3");
    uint32_t second = audio().playEffect("no_such_sound.mp3");
    // Even a sound that cannot be loaded gets a handle, never 0 and new for each call. The caller
    // can therefore store it and stop it later without checking whether the file was there.
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(audio().isEffectPlaying(first));
    audio().stopEffect(first);
    // Two plays of the same missing name and a stop of the silent handle add up to one line: the
    // failure is told once per name, not once per call.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("\"no_such_sound.mp3\""), std::string::npos) << m_log[0];

    // A file that is there but is no sound fails the same way.
    FILE* f = std::fopen((m_dir + "/broken.wav").c_str(), "wb");
    std::fputs("not a sound", f);
    std::fclose(f);
    EXPECT_NE(audio().playEffect("broken.wav"), 0u);
    std::remove((m_dir + "/broken.wav").c_str());
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_NE(m_log[1].find("\"broken.wav\""), std::string::npos) << m_log[1];

    // Music reports a missing file through the same log, as the third line here, and does not
    // count as playing afterwards.
    audio().playBackgroundMusic("no_such_music.mp3", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    ASSERT_EQ(m_log.size(), 3u);
    EXPECT_NE(m_log[2].find("\"no_such_music.mp3\""), std::string::npos) << m_log[2];
}

TEST_F(AudioTest, EveryCallIsTracedInItsFixedForm) {
    std::vector<std::string> lines;
    // The search starts at index 6, just behind "trace ", and finds the space after the time. In
    // "trace 1.5 effect-pause-all" that space is at 9, so the text kept starts at 10.
    setTraceSink([&](const std::string& line) {
        // Drop "trace T " (the engine time).
        lines.push_back(line.substr(line.find(' ', 6) + 1));
    });
    // The three numbers after the loop flag do not appear in the expected line, which holds only
    // the name, the id and the loop flag.
    uint32_t id = audio().playEffect("short.wav", false, 1.3f, -0.5f, 0.8f);
    uint32_t loop = audio().playEffect("long.wav", true);
    audio().stopEffect(id);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopAllEffects();
    audio().setEffectsVolume(0.35f);
    audio().setEffectsVolume(0.f);
    audio().setEffectsVolume(1.f);
    audio().playBackgroundMusic("long.wav", true);
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().setBackgroundMusicVolume(0.35f);
    audio().stopBackgroundMusic();
    // The ids are taken from the handles returned above because the shared Audio object may have
    // handed out others in earlier tests.
    const std::string sid = std::to_string(id), sloop = std::to_string(loop);
    // The whole list is compared, so an extra line fails as well as a missing one. Volumes are
    // written without trailing zeros (0, 1, 0.35), and the final stopBackgroundMusic() is expected
    // to add no line.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "effect-play short.wav id=" + sid + " loop=0", "effect-play long.wav id=" + sloop + " loop=1",
                         "effect-stop id=" + sid, "effect-pause-all", "effect-resume-all", "effect-stop-all",
                         "effects-volume 0.35", "effects-volume 0", "effects-volume 1", "music-play long.wav loop=1",
                         "music-pause", "music-resume", "music-volume 0.35"}));
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.35f);
}

TEST_F(AudioTest, MusicPausesResumesAndStops) {
    audio().playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    // Paused music counts as not playing, so this query alone cannot tell a pause from a stop;
    // only resumeBackgroundMusic() shows that the music was kept.
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

// The headless run must decode the game's own sounds, not just open a device.
TEST_F(AudioTest, TheGamesSoundFilesDecode) {
    std::vector<std::string> sounds;
    if (DIR* dir = opendir(TOYPHONE_DATA_DIR)) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // The length check comes first so that size() - 4 cannot wrap around for short names;
            // a file called just ".mp3" is left out as well.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0) sounds.push_back(name);
        }
        closedir(dir);
    }
    if (sounds.empty()) GTEST_SKIP() << "no sounds built in " << TOYPHONE_DATA_DIR;
    // TearDown() points the data directory back to what it was before the test.
    setDataDir(TOYPHONE_DATA_DIR);
    // Every sound is loaded before the log is checked, so the check covers them all and not only
    // the one played below.
    for (const std::string& name : sounds) audio().preloadEffect(name);
    EXPECT_TRUE(m_log.empty()) << m_log.front();
    uint32_t id = audio().playEffect(sounds.front());
    EXPECT_TRUE(audio().isEffectPlaying(id));
}

TEST_F(AudioTest, MusicWhoseFileArrivesLateStartsThenUnlessStoppedAndKeepsItsPause) {
    const std::string late = m_dir + "/late.wav";
    // Each case says what the game does between asking for the music and the file's arrival, and
    // whether the music should play right after the retry.
    struct Case {
        const char* what;
        bool pause;
        bool stop;
        bool playingAfter;
    } cases[] = {
        {"asked for and still wanted", false, false, true},
        {"paused meanwhile", true, false, false},
        {"stopped meanwhile", false, true, false},
    };
    for (const Case& c : cases) {
        audio().playBackgroundMusic("late.wav", true);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying()) << c.what;
        if (c.pause) audio().pauseBackgroundMusic();
        if (c.stop) audio().stopBackgroundMusic();
        // Other files arrived first: nothing is tried or told again.
        const size_t told = m_log.size();
        audio().retryMissingMusic();
        EXPECT_EQ(m_log.size(), told) << c.what;
        writeWav(late, 3000);
        // With the file now in place the same call acts on the last request: it starts music still
        // wanted, keeps paused music silent until it is resumed, and leaves stopped music alone.
        audio().retryMissingMusic();
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.playingAfter) << c.what;
        if (c.pause) {
            audio().resumeBackgroundMusic();
            EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << c.what;
        }
        // Stopping the music and deleting the file put the next case back at the start, with
        // nothing asked for and nothing to find.
        audio().stopBackgroundMusic();
        std::remove(late.c_str());
    }
}

// The window does not wait for the device: what the game asks for while it
// opens is carried out once it is open, as it was asked.
TEST_F(AudioTest, WhatIsAskedWhileTheDeviceOpensStartsOnceItIsOpen) {
    // SetUp() has already opened the device, so it must be closed before it can be opened again in
    // the background.
    audio().shutdown();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The callback holds the opening back until release is set, which makes the time in between as
    // long as the test needs. It keeps its own copy of the shared future, and the 10 s limit
    // bounds the wait.
    audio().openInBackground([released] { released.wait_for(std::chrono::seconds(10)); });

    audio().playBackgroundMusic("long.wav", true);
    audio().setBackgroundMusicVolume(0.35f);
    const uint32_t plays = audio().playEffect("long.wav");
    const uint32_t stopped = audio().playEffect("long.wav");
    audio().stopEffect(stopped);
    // The order matters: this pause covers the effect asked for above it, but not the one asked
    // for below it.
    audio().pauseAllEffects();
    const uint32_t afterPause = audio().playEffect("long.wav", true);
    // An update() while the opening is still held back must neither finish it nor drop what was
    // asked for.
    audio().update();
    EXPECT_FALSE(audio().isDeviceOpen());
    // An effect that waits for the device, even a paused one, already counts as playing, while the
    // one stopped meanwhile does not.
    EXPECT_TRUE(audio().isEffectPlaying(plays));
    EXPECT_FALSE(audio().isEffectPlaying(stopped));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    release.set_value();
    // The opening is finished through update(), so the loop has to call it and not just wait; it
    // gives up after about 5 s.
    for (int i = 0; i < 500 && !audio().isDeviceOpen(); ++i) {
        SDL_Delay(10);
        audio().update();
    }
    ASSERT_TRUE(audio().isDeviceOpen());
    const int late = audio().getEffectChannel(plays);
    ASSERT_GE(late, 0) << "an effect asked for while the device opened never started";
    EXPECT_EQ(Mix_Paused(late), 1) << "it was paused with the rest meanwhile";
    const int unpaused = audio().getEffectChannel(afterPause);
    ASSERT_GE(unpaused, 0);
    EXPECT_EQ(Mix_Paused(unpaused), 0);
    EXPECT_FALSE(audio().isEffectPlaying(stopped));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // Passing -1 asks for the volume without changing it. Full volume is 128 and 0.35 * 128 =
    // 44.8, which is rounded to 45.
    EXPECT_EQ(Mix_VolumeMusic(-1), 45);  // 0.35 of full volume
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// Without a sound card the game says so in one line of its own; the sound
// library's screenful of errors stays out of the terminal.
TEST_F(AudioTest, AMissingSoundCardIsOneLineOfTheGames) {
    audio().shutdown();
    // Override priority wins over a driver chosen in the environment. The shutdown() before it
    // makes the next init() open a device anew with this driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
    char path[] = "/tmp/toyphone-stderr-XXXXXX";
    const int captured = mkstemp(path);
    ASSERT_GE(captured, 0);
    std::fflush(stderr);
    // The ALSA library writes to the process's stderr itself, so descriptor 2 is swapped for the
    // file; the log sink would not see such text. The copy in saved is what brings the terminal
    // back.
    const int saved = dup(2);
    dup2(captured, 2);
    audio().init();
    // Flushed before the descriptor is put back, so that text still in the buffer goes to the file
    // and not to the terminal.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(captured);
    std::ifstream in(path);
    std::stringstream said;
    said << in.rdbuf();
    std::remove(path);
    // The dummy driver is restored before anything is checked, so a skip or a failure below cannot
    // leave the shared Audio object on ALSA for the tests that follow.
    audio().shutdown();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(audio().init());

    bool noCard = false;
    // The line from the game doubles as the sign that opening failed; without it there was a
    // usable card and nothing to check.
    for (const std::string& line : m_log) noCard = noCard || line.find("cannot open the sound device") != std::string::npos;
    if (!noCard) GTEST_SKIP() << "this machine has a sound card ALSA can open";
    EXPECT_EQ(said.str().find("ALSA lib"), std::string::npos) << said.str();
}

}  // namespace
}  // namespace eng::test
