#pragma once
// A clipped view onto a larger inner container that the finger drags along
// one axis. The view is placed by its lower-left corner (anchor (0, 0)); its
// content size is the visible rectangle. Children added to the view go into
// the inner container, whose position is the scroll offset: vertically, y = 0
// shows the bottom and y = viewH - innerH the top; horizontally, x = 0 shows
// the left end and x = viewW - innerW the right end.
//
// Touches inside the view that no widget in front claims are claimed and
// swallowed by the view. Widgets inside it forward their touches through the
// handleTouch* calls; once the finger has moved more than kDragThreshold along
// the scroll direction the view takes the drag over and the widget cancels
// its press. A released drag glides on with the finger's last speed and
// slows down; it stops at an end (springing back there with bounce). A touch
// on a view moving by a finger's doing only stops it: the widget under the
// finger is not pressed, and a press whose content slides away under a
// resting finger (another finger drags, a glide) is cancelled. A scroll the
// screen asked for (scrollTo* over time) is its own motion, not a fling: a
// finger on the view holds it where it is and presses what it is on, and
// the scroll goes on when the finger lifts, unless the finger dragged.
#include <deque>

#include "engine/scene/Node.hpp"

namespace eng {

struct Touch;

class ScrollView : public Node {
public:
    enum class Direction { Vertical, Horizontal, Both };
    static constexpr float kDragThreshold = 10.f;

    static ScrollView* create();
    bool init() override;
    ~ScrollView() override;

    // The visible rectangle; the inner container is never smaller.
    void setContentSize(const Size& size) override;
    // Keeps the top-left corner of the content in view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return m_container; }
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    // With bounce, a drag past an end follows the finger at half speed and
    // springs back on release; without, the content stops at the end.
    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    bool isBounceEnabled() const { return m_bounce; }
    // No scroll bar is ever drawn; kept for callers that switch it off.
    void setScrollBarEnabled(bool) {}
    void setTouchEnabled(bool enabled);
    void setClippingEnabled(bool enabled) { m_clipping = enabled; }

    // Scrolls to an end in time seconds (0: at once); attenuated eases out,
    // otherwise the motion is linear. A touch on the view stops it.
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void jumpToBottom() { scrollToBottom(0.f, false); }
    void jumpToLeft() { scrollToLeft(0.f, false); }
    void jumpToRight() { scrollToRight(0.f, false); }
    bool isAutoScrolling() const { return m_anim.active || m_glide.active; }
    bool isDragging() const { return m_dragging; }
    // Moving by a finger's doing: gliding, springing back or following a
    // finger (not a scroll the screen asked for).
    bool isMoving() const { return m_glide.active || (m_anim.active && !m_anim.asked) || m_dragging; }

    // Whether a world point lies inside the visible rectangle.
    bool isPointInView(const Vec2& world) const;

    // Touches of this view or forwarded by a widget inside it. Moved returns
    // true while the view is scrolling with that touch.
    void handleTouchBegan(const Touch& touch);
    bool handleTouchMoved(const Touch& touch);
    void handleTouchEnded(const Touch& touch);

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    const std::vector<Node*>& getChildren() { return m_container->getChildren(); }
    size_t getChildrenCount() const { return m_container->getChildrenCount(); }
    Node* getChildByTag(int tag) const { return m_container->getChildByTag(tag); }
    void removeChild(Node* child, bool cleanup = true) { m_container->removeChild(child, cleanup); }
    void removeAllChildren() { m_container->removeAllChildren(); }

    void onExit() override;
    void visit(Renderer& renderer, const Affine& parentToWorld) override;

private:
    // Container positions between which it may rest.
    Vec2 minOffset() const;
    Vec2 clamp(const Vec2& offset) const;
    Vec2 alongDirection(const Vec2& delta) const;
    void dragBy(const Vec2& delta);
    void startScroll(const Vec2& target, float time, bool attenuated, bool asked);
    void stopMotion();
    void startGlide();
    void step(float dt);
    void stepGlide(float dt);

    Node* m_container = nullptr;
    Direction m_direction = Direction::Vertical;
    bool m_bounce = false;
    bool m_touchEnabled = true;
    bool m_clipping = true;

    bool m_tracking = false;
    bool m_dragging = false;
    int m_touchId = 0;
    Vec2 m_startPoint;  // in the view's space
    Vec2 m_lastPoint;

    struct Motion {
        bool active = false;
        Vec2 from, to;
        float time = 0.f, elapsed = 0.f;
        bool attenuated = false;
        bool asked = false;  // by the screen (scrollTo*), not a spring back
        bool held = false;   // by a finger resting on the view
    } m_anim;

    // Container positions during the drag, with the engine time they were reached.
    struct Sample {
        double time;
        Vec2 offset;
    };
    std::deque<Sample> m_samples;
    struct Glide {
        bool active = false;
        Vec2 velocity;  // units per second
    } m_glide;
};

}  // namespace eng
