// Frame cost, brush stamping into a render texture, and the PNG snapshot.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "BenchSupport.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/base/Paths.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/time/CompositeActions.hpp"
#include "engine/time/IntervalActions.hpp"

namespace eng::bench {
namespace {

// Reading one pixel back waits until the GL has really drawn everything.
void waitForGl() { benchmark::DoNotOptimize(Renderer::instance().readPixels(1, 1)); }

// 200 moving sprites over a full-screen backdrop; the argument is how many
// different pictures they use (1 batches into one draw call, 8 breaks batches).
void BM_Frame200Sprites(benchmark::State& state) {
    const int pictures = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    std::vector<RefPtr<Texture>> textures;
    for (int i = 0; i < pictures; ++i) textures.emplace_back(makePicture(64, 64, static_cast<uint8_t>(i * 30)));
    RefPtr<Texture> backdrop(makePicture(kFrameWidth, kFrameHeight, 10));

    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Sprite* bg = Sprite::createWithTexture(backdrop.get());
    bg->setPosition(kFrameWidth / 2.f, kFrameHeight / 2.f);
    layer->addChild(bg);
    for (int i = 0; i < 200; ++i) {
        Sprite* s = Sprite::createWithTexture(textures[static_cast<size_t>(i % pictures)].get());
        s->setPosition(40.f + (i % 10) * 70.f, 40.f + (i / 10) * 48.f);
        s->setRotation(static_cast<float>(i * 7 % 360));
        s->setOpacity(static_cast<uint8_t>(150 + i % 100));
        float dx = (i % 2) ? 30.f : -30.f;
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(dx, 10.f)), MoveBy::create(0.5f, Vec2(-dx, -10.f)))));
        layer->addChild(s);
    }
    director->runWithScene(scene);
    director->step(0.f);
    for (auto _ : state) {
        director->step(1.f / 60.f);
        director->drawScene();
        waitForGl();
    }
    state.counters["draw_calls"] = Renderer::instance().drawCallsThisFrame();
    director->reset();
}
BENCHMARK(BM_Frame200Sprites)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// What one frame costs the software rasteriser in CPU of the whole process
// (its threads included): 0 the frame alone (cleared, nothing drawn), 1 one
// screen-sized opaque picture upright on whole pixels, 2 the phone's frame
// picture turned 5 degrees, as the ringing screen draws the picture of its
// shaking phone in every frame.
void BM_WholeScreenPicture(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    static const char* kLabels[] = {"the frame alone", "upright on whole pixels", "turned 5 degrees"};
    state.SetLabel(kLabels[kind]);
    RefPtr<Texture> picture(kind == 2 ? gamePictureOr("New_Phone.png", makePicture(kFrameWidth, kFrameHeight, 90))
                                      : makePicture(kFrameWidth, kFrameHeight, 90));
    const float w = static_cast<float>(kFrameWidth), h = static_cast<float>(kFrameHeight);
    const float turn = kind == 2 ? 5.f * 3.14159265f / 180.f : 0.f;
    Quad q;
    const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h}, us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const float x = xs[i] - w / 2, y = ys[i] - h / 2;
        q.v[i] = QuadVertex{w / 2 + x * std::cos(turn) - y * std::sin(turn), h / 2 + x * std::sin(turn) + y * std::cos(turn),
                            us[i], vs[i], 255, 255, 255, 255};
    }
    Renderer& r = Renderer::instance();
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        r.beginFrame(kFrameWidth, kFrameHeight, w, h, Color4F(0, 0, 0, 1));
        if (kind > 0) r.drawQuad(picture.get(), q, BlendFunc::alphaPremultiplied());
        r.endFrame();
        waitForGl();
        cpu += processCpuSeconds() - before;
    }
    state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeScreenPicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One fast stroke: 1,000 stamps of a 50 px brush one unit apart, each a new
// short-lived sprite drawn into a full-screen render texture (argument 1: eraser).
void BM_BrushStroke1000Stamps(benchmark::State& state) {
    const bool erase = state.range(0) != 0;
    RefPtr<Texture> brush(gamePictureOr("Brush_1.png", makeBrush(50)));
    RefPtr<RenderTexture> canvas(RenderTexture::create(kFrameWidth, kFrameHeight));
    canvas->clear(Color4F(1, 1, 1, 1));
    const Vec2 from(80, 100), to(80 + 600, 100 + 800);  // 1,000 units long
    const float length = from.distance(to);
    for (auto _ : state) {
        canvas->begin();
        for (int i = 0; static_cast<float>(i) < length; ++i) {
            Sprite* stamp = Sprite::createWithTexture(brush.get());
            if (erase) {
                stamp->setBlendFunc(BlendFunc::erase());
            } else {
                stamp->setColor(Color3B(static_cast<uint8_t>(i % 256), 40, 200));
            }
            stamp->setPosition(to + (from - to) * (static_cast<float>(i) / length));
            canvas->drawNode(stamp);
        }
        waitForGl();
        canvas->end();
        AutoreleasePool::drain();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BrushStroke1000Stamps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A colouring-book screen: backdrop, paper, a paint texture with 300
// stamps, line art and the phone frame, all full-screen. Argument 0 uses the
// game's pictures (when built), 1 noisy gradients that compress badly.
RefPtr<Node> snapshotLayer(bool worstCase, std::vector<RefPtr<Node>>& keep) {
    auto picture = [worstCase](const char* file, uint8_t hue) {
        Texture* standIn = makePicture(kFrameWidth, kFrameHeight, hue);
        return worstCase ? standIn : gamePictureOr(file, standIn);
    };
    RefPtr<Node> layer(Node::create());
    const Vec2 centre(kFrameWidth / 2.f, kFrameHeight / 2.f);
    Sprite* backdrop = Sprite::createWithTexture(picture("Puzzle_Bg.png", 10));
    backdrop->setPosition(centre);
    layer->addChild(backdrop);
    Sprite* paper = Sprite::createWithTexture(picture("color_BG.png", 90));
    paper->setPosition(centre.x - 5, centre.y - 50);
    paper->setScale(0.9f);
    layer->addChild(paper);

    RefPtr<RenderTexture> paint(RenderTexture::create(kFrameWidth, kFrameHeight));
    paint->setPosition(centre);
    RefPtr<Texture> brush(gamePictureOr("Brush_1.png", makeBrush(50)));
    paint->begin();
    // Three strokes of one pencil colour each.
    const Color3B pencils[3] = {Color3B(230, 40, 90), Color3B(40, 160, 230), Color3B(250, 200, 30)};
    for (int i = 0; i < 300; ++i) {
        Sprite* s = Sprite::createWithTexture(brush.get());
        s->setColor(pencils[i / 100]);
        s->setPosition(150.f + (i % 100) * 4.5f, 250.f + (i / 100) * 200.f + (i % 100) * 2.f);
        paint->drawNode(s);
    }
    paint->end();
    layer->addChild(paint.get());
    keep.emplace_back(paint.get());

    for (const char* file : {"Color_Page_1.png", "New_Phone.png"}) {
        Sprite* s = Sprite::createWithTexture(picture(file, 160));
        s->setPosition(centre);
        // Stand-ins are opaque; keep them see-through like the real overlays.
        if (worstCase) s->setOpacity(120);
        layer->addChild(s);
    }
    return layer;
}

// The snapshot: a new full-screen render texture, the layer drawn into it,
// saved as a 768 x 1024 PNG with alpha.
void BM_SnapshotPng768x1024(benchmark::State& state) {
    std::vector<RefPtr<Node>> keep;
    RefPtr<Node> layer = snapshotLayer(state.range(0) != 0, keep);
    ::mkdir(writableDir().c_str(), 0755);
    for (auto _ : state) {
        RefPtr<RenderTexture> shot(RenderTexture::create(kFrameWidth, kFrameHeight));
        shot->begin();
        shot->drawNode(layer.get());
        shot->end();
        if (!shot->saveToFile("Image_Save.png")) state.SkipWithError("save failed");
        AutoreleasePool::drain();
    }
    struct stat st {};
    if (::stat(writablePath("Image_Save.png").c_str(), &st) == 0) {
        state.counters["file_kB"] = static_cast<double>(st.st_size) / 1024.0;
    }
}
BENCHMARK(BM_SnapshotPng768x1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace eng::bench
