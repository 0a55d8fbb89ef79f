#pragma once
// A node that draws one picture (or part of one) with a tint and blend.
#include <string>
#include <vector>

#include "engine/scene/Node.hpp"

namespace eng {

class Texture;

class Sprite : public Node {
public:
    // A missing picture gives an empty sprite of size 0 (the cache logs it).
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* create();

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);

    // Shows another picture: position and scale stay, the content size becomes
    // the new picture's size. The picture shown before goes from the cache
    // if nothing else holds it.
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    // Holds the pictures of files while the handles live (an animation its
    // frames, so that they are not let go and read again between turns).
    static std::vector<RefPtr<Ref>> holdPictures(const std::vector<std::string>& files);
    Texture* getTexture() const { return m_texture.get(); }
    const std::string& getFileName() const { return m_file; }

    // Mirrors the picture inside its box (the box itself does not move).
    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    bool isFlippedX() const { return m_flippedX; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

protected:
    RefPtr<Texture> m_texture;
    std::string m_file;
    bool m_flippedX = false;
    BlendFunc m_blend;
};

}  // namespace eng
