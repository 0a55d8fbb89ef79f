#pragma once
// An off-screen picture that nodes are drawn into, shown like a sprite centred
// on its position. Drawing into it works inside or outside a frame; the
// renderer's target and projection are restored by end().
#include <string>

#include "engine/scene/Node.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

class RenderTexture : public Node {
public:
    // A transparent w x h RGBA picture; content size w x h, anchor at the
    // centre. Sizes below 1 or a framebuffer GL refuses give an empty node
    // (logged) on which every call does nothing.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    using Node::init;
    bool init(int width, int height);

    // Drawing calls between begin() and end() go into the picture.
    void begin();
    void beginWithClear(const Color4F& color);
    void end();
    // Visits the node and its children with their current transforms (its
    // parent's node-to-world transform, identity without a parent). Only
    // between begin() and end().
    void drawNode(Node* node);

    // Clears at once, inside or outside begin()/end().
    void clear(const Color4F& color);

    // Writes a PNG with alpha into the writable folder; complete when the call
    // returns. False (logged) on failure.
    bool saveToFile(const std::string& name);
    // The picture as straight RGBA, top row first.
    Image readImage();

    Texture* getTexture() const { return m_texture.get(); }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

protected:
    RenderTexture() = default;

private:
    RefPtr<Texture> m_texture;
    uint32_t m_framebuffer = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_drawing = false;
};

}  // namespace eng
