#include <gtest/gtest.h>
#include <png.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "GlFixture.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/render/PicturePrefetch.hpp"
#include "engine/base/PendingFile.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/render/PngRead.hpp"
#include "engine/render/Text.hpp"

namespace eng::test {
namespace {

// True for a folder or a device as well as a file. stat follows links, so a link to nothing counts
// as missing.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Names in the folder other than keep.
std::vector<std::string> otherFiles(const std::string& dir, const std::string& keep) {
    // A folder that cannot be opened gives an empty list, and the order is whatever readdir
    // returns.
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name != keep) names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

class ImageFilesTest : public ScratchDataTest {};

// Six pixels with straight, not premultiplied, colour. The alphas 255, 128, 64 and 0 cover opaque,
// partly transparent and fully transparent pixels.
Image sampleImage() {
    Image img;
    img.width = 3;
    img.height = 2;
    img.rgba = {255, 0, 0, 255,   0, 255, 0, 128,   0, 0, 255, 0,
                10, 20, 30, 255,  200, 100, 50, 64, 255, 255, 255, 255};
    return img;
}

TEST_F(ImageFilesTest, PngRoundTripKeepsPixelsAndAlpha) {
    const std::string path = m_dir + "round.png";
    Image img = sampleImage();
    ASSERT_TRUE(savePng(path, img));
    // A save must also leave no temporary file beside the picture.
    EXPECT_EQ(otherFiles(m_dir, "round.png"), std::vector<std::string>());

    int w = 0, h = 0;
    std::vector<uint8_t> premultiplied;
    ASSERT_TRUE(loadImagePremultiplied(path, w, h, premultiplied));
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        unsigned a = img.rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            // Adding 127 rounds to the nearest value: 50 at alpha 64 is 12.55, and (3200 + 127) /
            // 255 gives 13 where plain division would give 12. The blue pixel with alpha 0 has to
            // come back as 0.
            EXPECT_EQ(premultiplied[i + c], (img.rgba[i + c] * a + 127) / 255) << "byte " << i + c;
        }
        EXPECT_EQ(premultiplied[i + 3], a);
    }
}

TEST_F(ImageFilesTest, TwoProgramsSavingToOnePathNeverPublishHalfAPicture) {
    std::mutex logLock;
    setLogSink([this, &logLock](const std::string& line) {
        std::lock_guard<std::mutex> hold(logLock);
        m_log.push_back(line);
    });
    const std::string path = m_dir + "Image_Save.png";
    auto picture = [](uint8_t shade) {
        Image img;
        img.width = img.height = 300;
        img.rgba.assign(300 * 300 * 4, shade);
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        return img;
    };
    const Image pictures[2] = {picture(40), picture(220)};
    constexpr int kSaves = 60;
    std::atomic<int> saved{0}, running{2};
    std::vector<std::thread> writers;
    for (const Image& img : pictures) {
        writers.emplace_back([&, &img = img] {
            for (int i = 0; i < kSaves; ++i) saved += savePng(path, img);
            --running;
        });
    }
    // A reader like the host's: whatever it opens must be one whole picture.
    int reads = 0, whole = 0;
    while (running > 0) {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        if (!exists(path)) continue;
        ++reads;
        if (loadImagePremultiplied(path, w, h, px) && w == 300 && h == 300 &&
            (px == pictures[0].rgba || px == pictures[1].rgba))
            ++whole;
    }
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(whole, reads);
    EXPECT_GT(reads, 0);
    // Every save succeeds, whichever of them holds the name at the end.
    std::lock_guard<std::mutex> hold(logLock);
    EXPECT_EQ(saved, 2 * kSaves);
    EXPECT_EQ(m_log, std::vector<std::string>());
    EXPECT_EQ(otherFiles(m_dir, "Image_Save.png"), std::vector<std::string>());
}

// What a save wrote stays this program's to hand on, whatever another
// program renames over the file a moment later.
TEST_F(ImageFilesTest, WhatASaveWroteStaysReadableAfterAnotherProgramSavesOverIt) {
    const std::string path = m_dir + "Image_Save.png";
    EXPECT_EQ(ownCopy(path), -1);
    ASSERT_TRUE(savePng(path, sampleImage()));
    std::string written(4096, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY);
    written.resize(static_cast<size_t>(::read(fd, written.data(), written.size())));
    ::close(fd);
    std::ofstream(m_dir + "other.png") << "another program's picture";
    ASSERT_EQ(std::rename((m_dir + "other.png").c_str(), path.c_str()), 0);
    for (int read = 0; read < 2; ++read) {
        std::string kept(4096, '\0');
        kept.resize(static_cast<size_t>(::pread(ownCopy(path), kept.data(), kept.size(), 0)));
        EXPECT_EQ(kept, written);
    }
}

TEST_F(ImageFilesTest, FailedSaveReportsFalseAndLeavesNoFile) {
    // A missing folder fails at open; a folder in the way fails at the rename.
    ASSERT_EQ(::mkdir((m_dir + "taken.png").c_str(), 0755), 0);
    const std::vector<std::string> targets = {m_dir + "missing/Image_Save.png", m_dir + "taken.png"};
    for (const std::string& target : targets) {
        m_log.clear();
        EXPECT_FALSE(savePng(target, sampleImage())) << target;
        // The one line has to name the full path, so the reader of the log knows which save
        // failed.
        EXPECT_EQ(logLinesWith(target), 1u) << target;
    }
    // The list would also show a folder named missing, so the save must not have created it
    // either.
    EXPECT_EQ(otherFiles(m_dir, "taken.png"), std::vector<std::string>()) << "a temporary file was left";
    EXPECT_FALSE(savePng(m_dir + "empty.png", Image()));
    EXPECT_FALSE(exists(m_dir + "empty.png"));
}

// A picture goes only where a picture (or nothing) was: a pipe, a device
// node or a link stays as it was.
TEST_F(ImageFilesTest, ASaveReplacesOnlyARegularFile) {
    ASSERT_EQ(::mkfifo((m_dir + "pipe.png").c_str(), 0644), 0);
    // A save that renamed its file over the link would turn the link into a regular file.
    ASSERT_EQ(::symlink("/dev/null", (m_dir + "link.png").c_str()), 0);
    std::vector<std::string> names = {"pipe.png", "link.png"};
    // A node of our own with /dev/full's numbers, where the system lets us make one.
    if (::mknod((m_dir + "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) names.push_back("full");
    for (const std::string& name : names) {
        const std::string target = m_dir + name;
        struct stat before {}, after {};
        // lstat looks at the link itself; stat would report on /dev/null and miss a replaced link.
        ASSERT_EQ(::lstat(target.c_str(), &before), 0);
        m_log.clear();
        EXPECT_FALSE(savePng(target, sampleImage())) << name;
        ASSERT_EQ(::lstat(target.c_str(), &after), 0);
        // A file renamed into place brings its own inode number, and the mode below holds the file
        // type as well as the permissions.
        EXPECT_EQ(after.st_ino, before.st_ino) << name << " was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode) << name;
        EXPECT_EQ(m_log, std::vector<std::string>{"cannot save \"" + target + "\": it is not a regular file"});
    }
    EXPECT_EQ(otherFiles(m_dir, "").size(), names.size()) << "a temporary file was left";
}

// A save killed half-way loses nothing: the picture before it stays whole,
// and what it left is cleared at the next start, but not a file that a
// save still running holds.
TEST_F(ImageFilesTest, ASaveKilledHalfWayLeavesThePictureBeforeItAndALeftoverTheNextStartClears) {
    const std::string path = m_dir + "Image_Save.png";
    ASSERT_TRUE(savePng(path, sampleImage()));
    // Noise packs badly: far more than the kill lets the writer write.
    Image noise;
    // 256 x 256 x 4 is 262144 bytes of noise, sixteen times the 16384 the child may write. The
    // fixed seed gives the same bytes on each run.
    noise.width = noise.height = 256;
    noise.rgba.resize(256 * 256 * 4);
    std::mt19937 random(1);
    for (uint8_t& byte : noise.rgba) byte = static_cast<uint8_t>(random());
    // The save runs in a child process because the signal ends the whole process, which would
    // otherwise be the test program.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The kernel kills a process that grows a file past this size (SIGXFSZ).
        const rlimit size{16384, 16384}, noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &size);
        savePng(path, noise);
        // Reached only if the kill did not happen; the status check below then fails. _exit ends
        // the child here, so it does not go on as a second copy of the test program.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(loadImagePremultiplied(path, w, h, px));
    // 3 x 2 is the first picture; the noise would give 65536.
    EXPECT_EQ(w * h, 6);
    const std::vector<std::string> leftovers = otherFiles(m_dir, "Image_Save.png");
    ASSERT_EQ(leftovers.size(), 1u);

    // Stands for a save still under way: it holds its temporary file until the end of the test.
    PendingFile running;
    std::string why;
    ASSERT_TRUE(running.create(path, why)) << why;
    // Its name starts like a leftover of this picture, but no save made it, so the clearing has to
    // leave it alone.
    std::ofstream(m_dir + "Image_Save.png.tmp") << "not ours";
    m_log.clear();
    clearLeftovers(path);
    EXPECT_EQ(m_log.size(), 1u);
    EXPECT_EQ(logLinesWith(m_dir + leftovers[0] + ", left unfinished"), 1u);
    // What is kept: the running save's file (its name is random) and the file not ours.
    std::vector<std::string> kept = otherFiles(m_dir, "Image_Save.png");
    ASSERT_EQ(kept.size(), 2u);
    // With the foreign file taken out of the list, the one name left must not be the dead child's
    // leftover, so it is the running save's file.
    const auto notOurs = std::find(kept.begin(), kept.end(), "Image_Save.png.tmp");
    ASSERT_NE(notOurs, kept.end());
    kept.erase(notOurs);
    EXPECT_NE(kept[0], leftovers[0]);
}

// A pipe among the data files would keep its reader waiting for a writer
// for good (a start that never draws a frame): every kind of asset refuses
// it, and a folder, unopened and with its line.
TEST_F(ImageFilesTest, PipesAndFoldersAmongTheDataFilesAreRefusedUnopened) {
    const std::vector<std::string> pipes = {"pipe.png", "pipe.plist", "pipe.ttf", "pipe.wav", "pipe.mp3"};
    for (const std::string& name : pipes) ASSERT_EQ(::mkfifo((m_dir + name).c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((m_dir + "folder.png").c_str(), 0755), 0);
    // A reader that gets past the refusal is given a writer and an end of file, not a hung test.
    std::atomic<bool> done{false};
    // Opening a pipe for writing without blocking fails while nobody reads it. When it succeeds a
    // reader was waiting, and the close at once gives that reader its end of file.
    std::thread writer([&] {
        while (!done) {
            for (const std::string& name : pipes)
                if (const int fd = ::open((m_dir + name).c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // Pairs each load with the whole line it must log. The pictures are named by their full path,
    // the other assets as they were asked for.
    const std::pair<std::function<void()>, std::string> loads[] = {
        {[] { TextureCache::instance().get("pipe.png"); },
         "cannot load picture \"" + m_dir + "pipe.png\": not a regular file"},
        {[] { TextureCache::instance().get("folder.png"); },
         "cannot load picture \"" + m_dir + "folder.png\": not a regular file"},
        {[] { ParticleSystem::create("pipe.plist"); }, "cannot load particles \"pipe.plist\": not a regular file"},
        {[] {
             TextStyle style;
             style.fontFile = "pipe.ttf";
             Size size;
             RefPtr<Texture> text(renderText("hi", style, size));
         },
         "cannot load font \"pipe.ttf\": not a regular file"},
        {[] { Audio::instance().playEffect("pipe.wav"); }, "audio: cannot play sound \"pipe.wav\": not a regular file"},
        {[] { Audio::instance().playBackgroundMusic("pipe.mp3", true); },
         "audio: cannot play music \"pipe.mp3\": not a regular file"},
    };
    // Only EXPECT checks stand between starting the writer and joining it: an ASSERT would return
    // early and destroy a thread not yet joined, which ends the program.
    for (const auto& [load, line] : loads) {
        m_log.clear();
        load();
        EXPECT_EQ(m_log, std::vector<std::string>{line});
    }
    done = true;
    writer.join();
    TextureCache::instance().clear();
}

TEST_F(ImageFilesTest, MissingOrBrokenPictureIsLoggedOnceAndGivesNull) {
    std::ofstream(m_dir + "broken.png") << "not a picture";
    for (const char* name : {"nowhere.png", "broken.png"}) {
        // The cache remembers failures too, so it is emptied to make the first get try the file.
        TextureCache::instance().clear();
        m_log.clear();
        EXPECT_EQ(TextureCache::instance().get(name), nullptr);
        // The second request must be answered from the remembered failure: still null, with no
        // second line.
        EXPECT_EQ(TextureCache::instance().get(name), nullptr);
        EXPECT_EQ(m_log.size(), 1u) << name;
        EXPECT_EQ(logLinesWith(name), 1u) << name;
    }
}

// Just the signature and the header chunk of a PNG of that size, like the
// few bytes of a picture that claims gigabytes of pixels.
void writePngHeader(const std::string& path, png_uint_32 width, png_uint_32 height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // Writes no pixel data, so a reader that went past the header would fail for another reason
    // and log another message. That is how the test knows the size was checked first.
    png_write_info(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

TEST_F(ImageFilesTest, OversizedPicturesAreRefusedBeforeDecoding) {
    // A whole, valid picture one pixel wider than the limit is refused by its header...
    Image wide;
    wide.width = 4097;
    wide.height = 2;
    wide.rgba.assign(static_cast<size_t>(wide.width) * wide.height * 4, 200);
    ASSERT_TRUE(savePng(m_dir + "wide.png", wide));
    // Exactly at the limit, which is still allowed. The picture is one flat value, so cutting the
    // buffer from 4097 x 2 to 4096 x 2 pixels leaves valid rows.
    Image edge = wide;
    edge.width = 4096;
    edge.rgba.resize(static_cast<size_t>(edge.width) * edge.height * 4);
    ASSERT_TRUE(savePng(m_dir + "edge.png", edge));
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(loadImagePremultiplied(m_dir + "edge.png", w, h, px));
    m_log.clear();
    ASSERT_FALSE(loadImagePremultiplied(m_dir + "wide.png", w, h, px));
    ASSERT_EQ(logLinesWith("wide.png\": 4097 x 2 pixels, more than 4096 on a side"), 1u);

    // ...and so are the few bytes that claim 65535 x 65535 (17 GB once decoded).
    writePngHeader(m_dir + "huge.png", 65535, 65535);
    // Only the height is too large here, so the check has to look at each side and not just at the
    // width.
    writePngHeader(m_dir + "tall.png", 1, 65535);
    for (const char* name : {"huge.png", "tall.png"}) {
        TextureCache::instance().clear();
        m_log.clear();
        EXPECT_EQ(TextureCache::instance().get(name), nullptr);
        EXPECT_EQ(m_log.size(), 1u) << name;
        EXPECT_EQ(logLinesWith(std::string(name) + "\": "), 1u) << name;
        EXPECT_EQ(logLinesWith("x 65535 pixels, more than 4096 on a side"), 1u) << name << ": " << m_log[0];
    }
    TextureCache::instance().clear();
}

TEST_F(ImageFilesTest, CacheLoadsPremultipliedPictureOnce) {
    Image img = sampleImage();
    ASSERT_TRUE(savePng(m_dir + "pic.png", img));
    TextureCache::instance().clear();
    Texture* t = TextureCache::instance().get("pic.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    // The same pointer shows that the second request did not make a new texture.
    EXPECT_EQ(TextureCache::instance().get("pic.png"), t);
    TextureCache::instance().clear();
}

// The picture drawn 1:1 at the top left of the screen, read back.
Image drawnAlone(Texture* texture) {
    Renderer& r = Renderer::instance();
    r.beginFrame(kScreen, kScreen, kScreen, kScreen, Color4F(0, 0, 0, 1));
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // World y runs upward, so a picture 2 pixels high goes at y 254 to land in the top two rows.
    // The white quad leaves its colours as they are.
    r.drawQuad(texture, rectQuad(Rect(0, kScreen - h, w, h), Color4B(255, 255, 255, 255)), BlendFunc());
    r.endFrame();
    return r.readPixels(kScreen, kScreen);
}

// Pictures decoded ahead on their own thread are the pictures read on demand;
// a broken or missing one is still logged once and gives nullptr.
TEST_F(ImageFilesTest, APrefetchedPictureIsThePictureReadOnDemand) {
    ASSERT_TRUE(savePng(m_dir + "pic.png", sampleImage()));
    std::ofstream(m_dir + "broken.png") << "not a picture";
    TextureCache::instance().clear();
    Texture* onDemand = TextureCache::instance().get("pic.png");
    ASSERT_NE(onDemand, nullptr);
    // Drawn before the cache is cleared, while the texture is sure to be there. The clear after it
    // makes the later get use the prefetched picture rather than this one.
    const Image expected = drawnAlone(onDemand);
    TextureCache::instance().clear();

    prefetchPictures({"pic.png", "broken.png", "nowhere.png"});
    Texture* ahead = TextureCache::instance().get("pic.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->width(), 3);
    EXPECT_EQ(ahead->height(), 2);
    // Compares the whole screen, so a wrong size or place would show as well as a wrong colour.
    EXPECT_EQ(drawnAlone(ahead).rgba, expected.rgba);
    for (const char* name : {"broken.png", "nowhere.png"}) {
        EXPECT_EQ(TextureCache::instance().get(name), nullptr);
        EXPECT_EQ(TextureCache::instance().get(name), nullptr);
        EXPECT_EQ(logLinesWith(name), 1u) << name;
    }
    TextureCache::instance().clear();
}

}  // namespace
}  // namespace eng::test
