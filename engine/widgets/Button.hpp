#pragma once
// A push button drawn from up to three pictures (normal, pressed, disabled).
// It claims and swallows a touch that goes down on its bounding box (in its
// parent's coordinates) and reports the touch through one callback: Began,
// Moved while held, Ended when released on the button, Canceled when released
// after sliding off, when the touch is cancelled, or when an enclosing
// ScrollView takes the drag over or slides the button away under the finger.
// One finger at a time; a touch on a moving ScrollView only stops it.
// Tint and opacity apply to the pictures; children are drawn on top of them.
#include <functional>
#include <string>

#include "engine/widgets/PictureWidget.hpp"

namespace eng {

class ScrollView;
struct Touch;

class Button : public PictureWidget {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    // Empty names: no picture of its own for that state (the normal one is shown).
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    // Beside the node's own init, which it calls first.
    using PictureWidget::init;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    ~Button() override;

    void addTouchEventListener(TouchCallback callback) { m_callback = std::move(callback); }

    // The picture grows by this fraction while held (0: no zoom; default 0.1).
    void setZoomScale(float scale) { m_zoom = scale; }
    float getZoomScale() const { return m_zoom; }
    // A disabled button shows its disabled picture and ignores touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isHighlighted() const { return m_highlighted; }

    // Changing the normal picture takes the new picture's size.
    void loadTextureNormal(const std::string& file);
    Sprite* getRendererNormal() const { return picture(State::Normal); }

    // Whether a world point hits the button and is not clipped away by an
    // enclosing scroll view.
    bool hitTest(const Vec2& world) const;

    void onExit() override;
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch, bool cancelled);
    void emit(TouchEventType type);
    void releasePress();
    // The content moved under the resting finger since the press began.
    bool slidAway() const;

    TouchCallback m_callback;
    float m_zoom = 0.1f;
    bool m_enabled = true;
    bool m_touchEnabled = true;
    bool m_highlighted = false;
    bool m_pressed = false;
    // A finger is on the button, pressing it or handed to the scroll view.
    bool m_touched = false;
    // The enclosing scroll view of the current touch, whether it took over,
    // and where its content stood when the press began.
    RefPtr<ScrollView> m_scroll;
    bool m_scrollTookOver = false;
    Vec2 m_pressOffset;
};

}  // namespace eng
