/*
 * Draws nodes into a texture through a framebuffer and shows that texture as a quad. init() stores
 * the texture and framebuffer once both exist, so a non-zero m_framebuffer means there is a
 * complete picture. begin() pushes the framebuffer as the renderer's target and end() pops it;
 * m_drawing is true in between, which makes a second begin() or a stray end() do nothing. clear()
 * outside such a pair, and readImage(), push and pop the target themselves.
 */
#include "engine/scene/RenderTexture.hpp"

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"

namespace eng {

// Null comes back only when Node::init() fails. A bad size or a refused framebuffer still gives a
// node, because init() then returns true.
RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* rt = new RenderTexture();
    if (!rt->init(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::init(int width, int height) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (width < 1 || height < 1) {
        log("cannot create a %dx%d render texture", width, height);
        return true;
    }
    // No pixel upload: the framebuffer is cleared below, which is far cheaper.
    Texture* texture = Texture::createFromPixels(width, height, nullptr);
    if (!texture) {
        log("cannot create a %dx%d render texture: no texture", width, height);
        return true;
    }
    uint32_t status = 0;
    const uint32_t fbo = Renderer::instance().createFramebuffer(*texture, status);
    if (!fbo) {
        log("cannot create a %dx%d render texture: framebuffer status 0x%04x", width, height, status);
        return true;
    }
    // The members are set after the last check, so a failure above leaves m_framebuffer at 0 and
    // the node empty.
    m_texture = texture;
    m_framebuffer = fbo;
    m_width = width;
    m_height = height;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // Has to follow the assignments above, since clear() returns at once while m_framebuffer is 0.
    // The texture was made without pixels, so this gives it its first defined content.
    clear(Color4F(0, 0, 0, 0));
    return true;
}

// The body runs before the members are destroyed, so the framebuffer is deleted while m_texture
// still holds the texture attached to it.
RenderTexture::~RenderTexture() { Renderer::instance().deleteFramebuffer(m_framebuffer); }

void RenderTexture::begin() {
    if (!m_framebuffer || m_drawing) return;
    Renderer::instance().pushTarget(m_framebuffer, m_width, m_height);
    m_drawing = true;
}

void RenderTexture::beginWithClear(const Color4F& color) {
    begin();
    // On an empty node begin() pushes nothing, and an unchecked clear would wipe whatever target
    // is current.
    if (m_drawing) Renderer::instance().clearCurrentTarget(color);
}

void RenderTexture::end() {
    if (!m_drawing) return;
    // What was drawn changes what the picture shows wherever it is drawn.
    const Rect drawn = Renderer::instance().popTarget();
    // An empty rectangle means that nothing was drawn, and the texture is then not marked.
    if (drawn.size.width > 0.f && drawn.size.height > 0.f) m_texture->markChanged(drawn);
    m_drawing = false;
}

void RenderTexture::drawNode(Node* node) {
    if (!node || !m_drawing) return;
    // The visit may remove the node from its parent; keep it alive meanwhile.
    RefPtr<Node> hold(node);
    Node* parent = node->getParent();
    Affine parentToWorld = parent ? parent->getNodeToWorldTransform() : Affine::identity();
    node->visit(Renderer::instance(), parentToWorld);
}

void RenderTexture::clear(const Color4F& color) {
    if (!m_framebuffer) return;
    if (m_drawing) {
        Renderer::instance().clearCurrentTarget(color);
        return;
    }
    // Outside a pair the clear needs a target of its own. end() runs before markBlank(), so that
    // blank is the last thing the texture is told.
    begin();
    Renderer::instance().clearCurrentTarget(color);
    end();
    // Transparent all over: only what is drawn from now on has pixels.
    if (color.a <= 0.f) m_texture->markBlank();
}

Image RenderTexture::readImage() {
    if (!m_framebuffer) return Image();
    Renderer& renderer = Renderer::instance();
    renderer.flush();
    // Pushed even between begin() and end(): the pop below then returns to the outer push, and
    // m_drawing stays as it was.
    renderer.pushTarget(m_framebuffer, m_width, m_height);
    Image image = renderer.readPixels(m_width, m_height);
    renderer.popTarget();
    return image;
}

bool RenderTexture::saveToFile(const std::string& name) {
    if (!m_framebuffer) {
        log("cannot save \"%s\": the render texture is empty", name.c_str());
        return false;
    }
    if (!savePng(writablePath(name), readImage())) return false;
    trace("saved %s %dx%d", name.c_str(), m_width, m_height);
    return true;
}

void RenderTexture::draw(Renderer& renderer, const Affine& nodeToWorld) {
    // A picture cannot be drawn into itself.
    if (!m_framebuffer || m_drawing) return;
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const uint8_t a = getOpacity();
    const Color3B& tint = getColor();
    // Scales a tint channel by the opacity, as the premultiplied blend below expects. Adding 127
    // rounds to nearest: 200 at opacity 127 gives 25527 / 255 = 100, where plain division would
    // give 99.
    auto premultiply = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    const uint8_t r = premultiply(tint.r), g = premultiply(tint.g), b = premultiply(tint.b);
    // Framebuffer rows run bottom-up, so the bottom edge samples v = 0.
    const Vec2 corners[4] = {{0.f, 0.f}, {w, 0.f}, {0.f, h}, {w, h}};
    const float uv[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = nodeToWorld.apply(corners[i]);
        quad.v[i] = QuadVertex{p.x, p.y, uv[i][0], uv[i][1], r, g, b, a};
    }
    renderer.drawQuad(m_texture.get(), quad, BlendFunc::alphaPremultiplied());
}

}  // namespace eng
