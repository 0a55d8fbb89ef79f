/*
 * Draws one texture as a single tinted quad the size of the node's content. The create functions
 * return an autoreleased sprite whose init has centred the anchor. Picture changes here end in
 * setTexture(Texture*), which also sets the content size and lets the cache drop the replaced
 * picture; draw reads that state.
 */
#include "engine/scene/Sprite.hpp"

#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"

namespace eng {

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = new Sprite();
    if (s->initWithFile(file)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* s = new Sprite();
    if (s->initWithTexture(texture)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::create() { return createAndInit<Sprite>(); }

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    init();
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    m_file = file;
    setTexture(TextureCache::instance().get(file));
}

void Sprite::setTexture(Texture* texture) {
    // This handle keeps the old texture alive across the assignment, so its address can still be
    // given to the cache below.
    RefPtr<Texture> previous = m_texture;
    m_texture = texture;
    if (texture)
        setContentSize(Size(static_cast<float>(texture->width()), static_cast<float>(texture->height())));
    else
        setContentSize(Size());
    // A picture nothing shows any more goes at once (another background
    // chosen, another dress), not with the scene.
    if (previous && previous.get() != texture) {
        const Texture* gone = previous.get();
        // Given up before the cache is asked, or this sprite's own handle would still count as a
        // use.
        previous.reset();
        TextureCache::instance().letGoIfUnused(gone);
    }
}

std::vector<RefPtr<Ref>> Sprite::holdPictures(const std::vector<std::string>& files) {
    std::vector<RefPtr<Ref>> held;
    // A file that yields no texture is skipped, so the result can be shorter than files and its
    // indexes need not match.
    for (const std::string& file : files)
        if (Texture* t = TextureCache::instance().get(file)) held.emplace_back(t);
    return held;
}

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (!m_texture || m_opacity == 0) return;
    const float w = m_contentSize.width, h = m_contentSize.height;
    if (w <= 0.f || h <= 0.f) return;
    float u0 = 0.f, u1 = 1.f, v0 = 1.f, v1 = 0.f;  // v0 = bottom row
    if (m_flippedX) std::swap(u0, u1);
    const uint8_t a = m_opacity;
    // Colour is premultiplied by opacity: red 200 at opacity 128 gives 200 * 128 / 255 = 100.
    const uint8_t r = static_cast<uint8_t>(m_color.r * a / 255);
    const uint8_t g = static_cast<uint8_t>(m_color.g * a / 255);
    const uint8_t b = static_cast<uint8_t>(m_color.b * a / 255);
    // Bottom-left, bottom-right, top-left, top-right; us and vs must keep this order.
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = nodeToWorld.apply(corners[i]);
        q.v[i] = QuadVertex{p.x, p.y, us[i], vs[i], r, g, b, a};
    }
    renderer.drawQuad(m_texture.get(), q, m_blend);
}

}  // namespace eng
