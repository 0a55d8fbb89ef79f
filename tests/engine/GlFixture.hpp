#pragma once
// One hidden window with a GLES2 context for the whole test process, plus
// small helpers for reading pixels back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/base/Ref.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "support/ScratchDir.hpp"

namespace eng::test {

// The window is created once and kept: contexts are slow to make on llvmpipe.
inline bool ensureGlContext() {
    static bool ready = [] {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_Window* window = SDL_CreateWindow("engine-tests", 0, 0, 256, 256,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context || SDL_GL_MakeCurrent(window, context) != 0) return false;
        return Renderer::instance().initGL();
    }();
    return ready;
}

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureGlContext()) << "no GLES2 context: " << SDL_GetError();
    }
    // Factories hand objects to the pool; nothing else drains it in these tests.
    void TearDown() override { AutoreleasePool::drain(); }
};

// The screen framebuffer of the test window is 256 x 256 pixels.
constexpr int kScreen = 256;

inline const uint8_t* pixelAt(const Image& image, int x, int yFromTop) {
    return image.rgba.data() + (static_cast<size_t>(yFromTop) * image.width + x) * 4;
}

inline ::testing::AssertionResult pixelNear(const Image& image, int x, int yFromTop, Color4B want,
                                            int tolerance = 2) {
    const uint8_t* p = pixelAt(image, x, yFromTop);
    const int got[4] = {p[0], p[1], p[2], p[3]};
    const int exp[4] = {want.r, want.g, want.b, want.a};
    for (int i = 0; i < 4; ++i) {
        if (std::abs(got[i] - exp[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << yFromTop << ") is " << got[0] << "," << got[1] << ","
                   << got[2] << "," << got[3] << " instead of " << exp[0] << "," << exp[1] << ","
                   << exp[2] << "," << exp[3];
        }
    }
    return ::testing::AssertionSuccess();
}

// A picture with a transparent margin, an opaque middle, a soft edge
// between and a colour that changes across it, premultiplied.
inline Texture* softPicture(int side, uint8_t hue) {
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4, 0);
    const float c = side / 2.f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float d = std::max(std::fabs(x + 0.5f - c), std::fabs(y + 0.5f - c)) / c;
            const float a = d > 0.8f ? 0.f : d > 0.6f ? (0.8f - d) / 0.2f : 1.f;
            uint8_t* p = &px[(static_cast<size_t>(y) * side + x) * 4];
            p[3] = static_cast<uint8_t>(a * 255.f);
            p[0] = static_cast<uint8_t>((hue + x) % 256 * a);
            p[1] = static_cast<uint8_t>((y * 3) % 256 * a);
            p[2] = static_cast<uint8_t>((hue * 2 + x + y) % 256 * a);
        }
    }
    return Texture::createFromPixels(side, side, px.data());
}

// A quad covering the world rectangle, in one premultiplied colour.
inline Quad rectQuad(const Rect& r, Color4B c) {
    Quad q;
    const float xs[4] = {r.getMinX(), r.getMaxX(), r.getMinX(), r.getMaxX()};
    const float ys[4] = {r.getMinY(), r.getMinY(), r.getMaxY(), r.getMaxY()};
    const float us[4] = {0.f, 1.f, 0.f, 1.f};
    const float vs[4] = {1.f, 1.f, 0.f, 0.f};
    for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{xs[i], ys[i], us[i], vs[i], c.r, c.g, c.b, c.a};
    return q;
}

// A scratch data folder and a log recorder; both undone afterwards.
class ScratchDataTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_FALSE(m_dir.empty());
        m_oldDataDir = dataDir();
        setDataDir(m_dir);
        setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        setDataDir(m_oldDataDir);
        GlTest::TearDown();
    }
    size_t logLinesWith(const std::string& text) const {
        size_t n = 0;
        for (const std::string& line : m_log) n += line.find(text) != std::string::npos;
        return n;
    }

    ScratchDir m_scratch;
    const std::string& m_dir = m_scratch.path();
    std::string m_oldDataDir;
    std::vector<std::string> m_log;
};

}  // namespace eng::test
