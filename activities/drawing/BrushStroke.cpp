#include "activities/drawing/BrushStroke.hpp"

#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"

using namespace eng;

int stampStroke(RenderTexture* target, const Vec2& current, const Vec2& previous,
                const std::function<void(Sprite& stamp, const Vec2& point)>& place) {
    const float d = current.distance(previous);
    if (!target || d <= 0.f) return 0;
    Texture* brush = TextureCache::instance().get(kBrushFile);
    // At scale 1 nearest sampling looks the same and fills far faster on a
    // software rasteriser; every stroke pays for thousands of stamps.
    if (brush && brush->isSmooth()) brush->setSmooth(false);
    target->begin();
    int stamps = 0;
    for (int i = 0; static_cast<float>(i) < d; ++i, ++stamps) {
        Sprite* stamp = Sprite::create(kBrushFile);
        place(*stamp, current + (previous - current) * (static_cast<float>(i) / d));
        target->drawNode(stamp);
    }
    target->end();
    return stamps;
}
