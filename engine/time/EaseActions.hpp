#pragma once
// Easings: run an inner action over the same duration with reshaped time.
#include "engine/time/Action.hpp"

namespace eng {

class ActionEase : public ActionInterval {
public:
    // Fails without an inner action.
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    // The inner action's time is over with the easing's.
    void stop() override;
    void update(float t) override;
    void abandon() override;
    bool movesTarget() const override { return m_inner->movesTarget(); }

    // The eased progress for normalised time t.
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> m_inner;
};

// Eased progress t^(1/rate): rate 0.2 gives t^5 (slow start, fast end).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    bool init(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    // The reversed inner action with rate 1/rate.
    EaseOut* reverse() const override;

protected:
    float m_rate = 1.f;
};

// Overshoots the end and settles back (overshoot 1.70158).
class EaseBackOut : public ActionEase {
public:
    static constexpr float kOvershoot = 1.70158f;
    static EaseBackOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
};

// Pulls back before it starts (the mirror of EaseBackOut).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
};

}  // namespace eng
