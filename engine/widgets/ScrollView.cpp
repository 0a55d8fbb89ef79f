/*
 * Scrolls an inner container by drag, glide and timed animation, and clips it to the view's box. A
 * drag moves the container through dragBy and records samples; when the finger lifts,
 * handleTouchEnded either springs back from beyond an end or turns the samples into a glide. The
 * timer set up in init calls step, which advances both kinds of motion. Touches come from the
 * view's own binding or from a Button inside it, through the same handleTouch methods.
 */
#include "engine/widgets/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.hpp"

#include "engine/scene/TouchBinding.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {

namespace {
constexpr float kBounceBackTime = 0.3f;
constexpr float kOverscrollResistance = 0.5f;
// The finger's speed is measured over the last part of the drag.
constexpr double kSpeedWindow = 0.1;
// A glide keeps this share of its speed after one second.
constexpr float kGlideFriction = 0.02f;
constexpr float kGlideMinSpeed = 20.f;

// Fast at first, slow at the end: t = 0.5 already gives 1 - 0.125 = 0.875.
float easeOutCubic(float t) {
    float u = 1.f - t;
    return 1.f - u * u * u;
}
}  // namespace

ScrollView* ScrollView::create() { return createAndInit<ScrollView>(); }

bool ScrollView::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.f, 0.f));
    m_container = Node::create();
    m_container->setAnchorPoint(Vec2(0.f, 0.f));
    // Calls the base method by name, because this class's addChild puts children into the
    // container itself.
    Node::addChild(m_container, 0);

    bindTouches(this, {[this](Touch* t) {
                           if (!m_touchEnabled || !isPointInView(t->getLocation())) return false;
                           handleTouchBegan(*t);
                           return true;
                       },
                       [this](Touch* t) { handleTouchMoved(*t); }, [this](Touch* t) { handleTouchEnded(*t); },
                       [this](Touch* t) { handleTouchEnded(*t); }});

    // One clock for scrolling over time and springing back; idle frames do nothing.
    schedule([this](float dt) { step(dt); }, 0.f, "ScrollView.step");
    // With both flags off step changes nothing, so quietTime may pass over this timer. The target
    // is an untyped pointer, hence the cast to the Node address.
    Director::getInstance()->getScheduler()->setIdleWhile(
        "ScrollView.step", static_cast<Node*>(this), [this] { return !m_anim.active && !m_glide.active; });
    return true;
}

ScrollView::~ScrollView() { stopListening(this); }

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The container is null until init has made it. Setting its size again keeps it at least as
    // large as the view and moves the content back to its top.
    if (m_container) setInnerContainerSize(m_container->getContentSize());
}

// The container is never made smaller than the view, which keeps minOffset at or below zero. Its
// top edge is then lined up with the view's: a view 300 high with content 1000 high puts it at y =
// -700. The position depends on the new size, so the size is set first.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    m_container->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    stopMotion();
    m_container->setPosition(Vec2(0.f, view.height - m_container->getContentSize().height));
}

const Size& ScrollView::getInnerContainerSize() const { return m_container->getContentSize(); }

// Sets the position as given, without clamping it or stopping a running motion.
void ScrollView::setInnerContainerPosition(const Vec2& position) { m_container->setPosition(position); }

Vec2 ScrollView::getInnerContainerPosition() const { return m_container->getPosition(); }

void ScrollView::setTouchEnabled(bool enabled) {
    m_touchEnabled = enabled;
    if (!enabled) {
        m_tracking = m_dragging = false;
        // A scroll paused by the finger goes on, since the end of that touch will now be ignored.
        m_anim.held = false;
    }
}

// The lowest allowed container position, with zero as the highest. A view 300 high over content
// 1000 high allows y from -700 (top shown) to 0 (bottom shown).
Vec2 ScrollView::minOffset() const {
    const Size& view = getContentSize();
    const Size& inner = m_container->getContentSize();
    return Vec2(view.width - inner.width, view.height - inner.height);
}

Vec2 ScrollView::clamp(const Vec2& offset) const {
    Vec2 lo = minOffset();
    return Vec2(std::clamp(offset.x, lo.x, 0.f), std::clamp(offset.y, lo.y, 0.f));
}

Vec2 ScrollView::alongDirection(const Vec2& delta) const {
    switch (m_direction) {
        case Direction::Vertical: return Vec2(0.f, delta.y);
        case Direction::Horizontal: return Vec2(delta.x, 0.f);
        case Direction::Both: break;
    }
    return delta;
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    startScroll(Vec2(m_container->getPositionX(), 0.f), time, attenuated, true);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    startScroll(Vec2(m_container->getPositionX(), minOffset().y), time, attenuated, true);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    startScroll(Vec2(0.f, m_container->getPositionY()), time, attenuated, true);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    startScroll(Vec2(minOffset().x, m_container->getPositionY()), time, attenuated, true);
}

// Replaces any running motion. asked is true for scrolls a caller requested and false for
// springing back; handleTouchBegan treats the two differently. A time of zero or less jumps at
// once, so step does not divide by zero.
void ScrollView::startScroll(const Vec2& target, float time, bool attenuated, bool asked) {
    stopMotion();
    if (time <= 0.f) {
        m_container->setPosition(target);
        return;
    }
    m_anim = Motion{true, m_container->getPosition(), target, time, 0.f, attenuated, asked, false};
}

void ScrollView::stopMotion() {
    m_anim.active = false;
    m_glide.active = false;
}

void ScrollView::startGlide() {
    double now = Director::getInstance()->getTime();
    // A finger that rested before lifting throws nothing.
    while (!m_samples.empty() && now - m_samples.front().time > kSpeedWindow) m_samples.pop_front();
    if (m_samples.size() < 2) return;
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    float span = static_cast<float>(last.time - first.time);
    if (span <= 0.f) return;
    Vec2 velocity = (last.offset - first.offset) * (1.f / span);
    if (velocity.length() < kGlideMinSpeed) return;
    m_glide = Glide{true, velocity};
}

void ScrollView::stepGlide(float dt) {
    Vec2 next = m_container->getPosition() + m_glide.velocity * dt;
    // Raising the friction to the power of dt makes the slowdown independent of the step length:
    // two steps of 0.5 seconds leave the same share as one of 1 second.
    m_glide.velocity = m_glide.velocity * std::pow(kGlideFriction, dt);
    Vec2 inside = clamp(next);
    if (inside != next) {
        m_glide.active = false;
        if (m_bounce) {
            // The overshoot must be set first, because startScroll takes the current position as
            // its start.
            m_container->setPosition(next);
            startScroll(inside, kBounceBackTime, true, false);
        } else {
            m_container->setPosition(inside);
        }
        return;
    }
    m_container->setPosition(next);
    if (m_glide.velocity.length() < kGlideMinSpeed) m_glide.active = false;
}

void ScrollView::step(float dt) {
    // Runs first, so a spring-back that the glide starts here already advances in this step.
    if (m_glide.active) stepGlide(dt);
    // A held scroll keeps its elapsed time and later resumes from the same point.
    if (!m_anim.active || m_anim.held) return;
    m_anim.elapsed += dt;
    // The cap makes a long last step land on the target instead of passing it.
    float t = std::min(1.f, m_anim.elapsed / m_anim.time);
    float f = m_anim.attenuated ? easeOutCubic(t) : t;
    m_container->setPosition(m_anim.from + (m_anim.to - m_anim.from) * f);
    if (t >= 1.f) m_anim.active = false;
}

bool ScrollView::isPointInView(const Vec2& world) const {
    const Size& view = getContentSize();
    return Rect(0.f, 0.f, view.width, view.height).containsPoint(convertToNodeSpace(world));
}

void ScrollView::handleTouchBegan(const Touch& touch) {
    if (!m_touchEnabled) return;
    // A scroll the caller asked for is only paused, so a mere tap does not cancel it. A glide or
    // spring-back stops; if that leaves the content beyond an end, handleTouchEnded starts a new
    // spring-back.
    if (m_anim.active && m_anim.asked) {
        m_anim.held = true;
        m_glide.active = false;
    } else {
        stopMotion();
    }
    m_samples.clear();
    m_tracking = true;
    m_dragging = false;
    m_touchId = touch.id;
    m_startPoint = m_lastPoint = convertToNodeSpace(touch.getLocation());
}

// Returns true once the touch is a drag, which tells a Button to give up its press. Other fingers
// are ignored by their id.
bool ScrollView::handleTouchMoved(const Touch& touch) {
    if (!m_tracking || touch.id != m_touchId) return false;
    Vec2 point = convertToNodeSpace(touch.getLocation());
    if (!m_dragging) {
        // Only movement along the scroll direction counts, so a sideways slip in a vertical list
        // does not start a drag.
        if (alongDirection(point - m_startPoint).length() <= kDragThreshold) return false;
        // From here the content follows the finger from where it went down.
        m_dragging = true;
        // Drops a paused scroll for good; handleTouchEnded then finds nothing to resume.
        stopMotion();
        m_lastPoint = m_startPoint;
    }
    dragBy(alongDirection(point - m_lastPoint));
    m_lastPoint = point;
    m_samples.push_back(Sample{Director::getInstance()->getTime(), m_container->getPosition()});
    if (m_samples.size() > 32) m_samples.pop_front();
    return true;
}

// Each axis is handled separately. With bounce on, a move of 10 from y = 0 would reach 10, beyond
// the end, so the content moves only 5. The halving also applies on the way back while the current
// position is still outside.
void ScrollView::dragBy(const Vec2& delta) {
    Vec2 current = m_container->getPosition();
    Vec2 next = current + delta;
    Vec2 inside = clamp(next);
    if (!m_bounce) {
        m_container->setPosition(inside);
        return;
    }
    // Past an end the content lags behind the finger.
    if (next.x != inside.x || current.x != clamp(current).x) next.x = current.x + delta.x * kOverscrollResistance;
    if (next.y != inside.y || current.y != clamp(current).y) next.y = current.y + delta.y * kOverscrollResistance;
    m_container->setPosition(next);
}

void ScrollView::handleTouchEnded(const Touch& touch) {
    if (!m_tracking || touch.id != m_touchId) return;
    m_tracking = m_dragging = false;
    // The finger lifted without dragging, so the paused scroll carries on.
    if (m_anim.active && m_anim.held) {
        m_anim.held = false;
        m_samples.clear();
        return;
    }
    Vec2 current = m_container->getPosition();
    Vec2 rest = clamp(current);
    if (rest != current) startScroll(rest, kBounceBackTime, true, false);
    else startGlide();
    m_samples.clear();
}

void ScrollView::addChild(Node* child) { m_container->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { m_container->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    m_container->addChild(child, localZOrder, tag);
}

void ScrollView::onExit() {
    // Forgets the finger and releases a held scroll, since handleTouchEnded ignores the touch once
    // m_tracking is off.
    m_tracking = m_dragging = false;
    m_anim.held = false;
    Node::onExit();
}

void ScrollView::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!isVisible()) return;
    if (!m_clipping) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    const Size& view = getContentSize();
    // The scissor needs the view's box in world coordinates, while Node::visit is given the
    // parent's transform. Each push needs its pop, or the clip would stay on for whatever is drawn
    // next.
    Affine world = parentToWorld * getNodeToParentTransform();
    renderer.pushScissor(transformRect(Rect(0.f, 0.f, view.width, view.height), world));
    Node::visit(renderer, parentToWorld);
    renderer.popScissor();
}

}  // namespace eng
