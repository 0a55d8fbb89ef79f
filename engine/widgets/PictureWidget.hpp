#pragma once
// Base of widgets drawn from one picture per state (normal, pressed,
// disabled). The pictures are centred on the widget's box and drawn with the
// widget's tint and opacity; they are owned here, not children, so the
// widget's children stay the caller's and are drawn on top.
#include <string>

#include "engine/scene/Node.hpp"
#include "engine/scene/Sprite.hpp"

namespace eng {

class PictureWidget : public Node {
public:
    enum class State { Normal = 0, Pressed = 1, Disabled = 2 };

    // The box the pictures are centred in (the normal picture's size unless set).
    void setContentSize(const Size& size) override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

protected:
    // An empty file name leaves the state without a picture of its own.
    // Changing the normal picture resizes the widget to it.
    void loadPicture(State state, const std::string& file);
    void setPicture(State state, Sprite* sprite);
    Sprite* picture(State state) const { return m_pictures[static_cast<int>(state)].get(); }
    // Draws the state's picture, or the normal one when the state has none,
    // scaled by zoom about the box centre.
    void drawPicture(State state, float zoom, Renderer& renderer, const Affine& nodeToWorld);

private:
    void fit(Sprite* sprite);

    RefPtr<Sprite> m_pictures[3];
};

}  // namespace eng
