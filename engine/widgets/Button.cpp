/*
 * Turns one finger's touch into press events and shares that touch with the nearest enclosing
 * scroll view. init loads the pictures and binds the touch handlers; touchBegan claims the finger,
 * touchMoved and touchEnded follow it, and emit passes the events to the callback. The scroll view
 * is fed the same touch, so once it starts dragging the press ends with Canceled while the list
 * goes on following the finger.
 */
#include "engine/widgets/Button.hpp"

#include "engine/widgets/ScrollView.hpp"
#include "engine/scene/TouchBinding.hpp"

namespace eng {

namespace {
// The search starts at the parent, so passing a scroll view gives the next one outside it; hitTest
// climbs nested views this way.
ScrollView* enclosingScrollView(const Node* node) {
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (auto* view = dynamic_cast<ScrollView*>(p)) return view;
    return nullptr;
}
}  // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createAndInit<Button>(normal, pressed, disabled);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!PictureWidget::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    loadPicture(State::Normal, normal);
    loadPicture(State::Pressed, pressed);
    loadPicture(State::Disabled, disabled);

    bindTouches(this, {[this](Touch* t) { return touchBegan(t); }, [this](Touch* t) { touchMoved(t); },
                       [this](Touch* t) { touchEnded(t, false); }, [this](Touch* t) { touchEnded(t, true); }});
    return true;
}

Button::~Button() { stopListening(this); }

void Button::loadTextureNormal(const std::string& file) { loadPicture(State::Normal, file); }

void Button::setEnabled(bool enabled) {
    m_enabled = enabled;
    // Ends a held press without an event: touchEnded later finds m_pressed false and reports
    // nothing.
    if (!enabled) releasePress();
}

bool Button::hitTest(const Vec2& world) const {
    // The bounding box is in the parent's coordinates, so the point must be too.
    Vec2 local = m_parent ? m_parent->convertToNodeSpace(world) : world;
    if (!getBoundingBox().containsPoint(local)) return false;
    for (const ScrollView* view = enclosingScrollView(this); view; view = enclosingScrollView(view))
        if (!view->isPointInView(world)) return false;
    return true;
}

bool Button::touchBegan(Touch* touch) {
    // m_touched refuses a second finger even when the first no longer presses but drags the list.
    if (!m_enabled || !m_touchEnabled || m_touched || !hitTest(touch->getLocation())) return false;
    m_touched = true;
    m_scroll = RefPtr<ScrollView>(enclosingScrollView(this));
    // Must be read before handleTouchBegan, which can stop the very motion asked about.
    const bool listMoving = m_scroll && m_scroll->isMoving();
    if (m_scroll) m_scroll->handleTouchBegan(*touch);
    // What glides under the finger was not aimed at: the touch stops the
    // list, and the finger may drag it on.
    m_scrollTookOver = listMoving;
    // Claims the touch without a press, so no Began is emitted but later moves still reach the
    // list.
    if (listMoving) return true;
    m_pressed = true;
    m_highlighted = true;
    m_pressOffset = m_scroll ? m_scroll->getInnerContainerPosition() : Vec2();
    emit(TouchEventType::Began);
    return true;
}

bool Button::slidAway() const {
    return m_scroll && m_scroll->getInnerContainerPosition().distance(m_pressOffset) > ScrollView::kDragThreshold;
}

void Button::touchMoved(Touch* touch) {
    if (!m_pressed) {
        if (m_scrollTookOver && m_scroll) m_scroll->handleTouchMoved(*touch);
        return;
    }
    if (m_scroll && m_scroll->handleTouchMoved(*touch)) {
        m_scrollTookOver = true;
        m_pressed = m_highlighted = false;
        emit(TouchEventType::Canceled);
        return;
    }
    // Catches content moved by something other than this finger's drag, such as
    // setInnerContainerPosition.
    if (slidAway()) {
        m_pressed = m_highlighted = false;
        emit(TouchEventType::Canceled);
        return;
    }
    m_highlighted = hitTest(touch->getLocation());
    emit(TouchEventType::Moved);
}

void Button::touchEnded(Touch* touch, bool cancelled) {
    RefPtr<ScrollView> scroll = m_scroll;
    // Must come before m_scroll is reset, since slidAway answers false without a scroll view.
    const bool slid = slidAway();
    m_scroll.reset();
    m_touched = false;
    if (scroll) scroll->handleTouchEnded(*touch);
    if (!m_pressed) return;
    bool onButton = !cancelled && !slid && hitTest(touch->getLocation());
    // State is cleared before the event, so the callback finds the button ready for a new touch.
    m_pressed = m_highlighted = false;
    emit(onButton ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Button::emit(TouchEventType type) {
    if (!m_callback) return;
    // The callback may drop the last other reference to this button or replace itself.
    RefPtr<Button> keep(this);
    TouchCallback callback = m_callback;
    callback(this, type);
}

void Button::releasePress() {
    m_pressed = m_highlighted = false;
    m_touched = false;
    m_scrollTookOver = false;
    m_scroll.reset();
}

void Button::onExit() {
    releasePress();
    PictureWidget::onExit();
}

void Button::draw(Renderer& renderer, const Affine& nodeToWorld) {
    State state = !m_enabled ? State::Disabled : m_highlighted ? State::Pressed : State::Normal;
    // With the default zoom of 0.1 a held button is drawn at 1.1 times its size about the centre.
    drawPicture(state, m_highlighted ? 1.f + m_zoom : 1.f, renderer, nodeToWorld);
}

}  // namespace eng
