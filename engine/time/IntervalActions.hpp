#pragma once
// Pairs with scene/ by design (actions move nodes, nodes run them): only the source includes it.
// Actions that change one property of the target over their duration.
// "To" actions read the start value when they start; "By" actions add to it.
#include "engine/base/Math.hpp"
#include "engine/time/Action.hpp"

namespace eng {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    double quietTime(bool shown) const override { return quietUnlessShown(shown); }
    bool movesTarget() const override { return true; }
    MoveTo* clone() const override;
    // No reverse: a copy.
    MoveTo* reverse() const override;

protected:
    Vec2 m_start;
    Vec2 m_end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    double quietTime(bool shown) const override { return quietUnlessShown(shown); }
    bool movesTarget() const override { return true; }
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 m_start;
    Vec2 m_delta;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    double quietTime(bool shown) const override { return quietUnlessShown(shown); }
    bool movesTarget() const override { return true; }
    ScaleTo* clone() const override;
    // No reverse: a copy.
    ScaleTo* reverse() const override;

protected:
    float m_startX = 1.f, m_startY = 1.f;
    float m_endX = 1.f, m_endY = 1.f;
};

// Turns the shorter way round to the given angle (degrees, clockwise).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    double quietTime(bool shown) const override { return quietUnlessShown(shown); }
    bool movesTarget() const override { return true; }
    RotateTo* clone() const override;
    // No reverse: a copy.
    RotateTo* reverse() const override;

protected:
    float m_end = 0.f;
    float m_start = 0.f;
    float m_delta = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    double quietTime(bool shown) const override { return quietUnlessShown(shown); }
    FadeTo* clone() const override;
    // No reverse: a copy.
    FadeTo* reverse() const override;

protected:
    uint8_t m_start = 255;
    uint8_t m_end = 255;
};

// Moves by delta while hopping `jumps` times, each hop `height` high.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, unsigned jumps);
    bool init(float duration, const Vec2& delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    double quietTime(bool shown) const override { return quietUnlessShown(shown); }
    bool movesTarget() const override { return true; }
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 m_start;
    Vec2 m_delta;
    float m_height = 0.f;
    unsigned m_jumps = 1;
};

// Hops to an absolute position (the distance is taken when it starts).
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    // No reverse: a copy.
    JumpTo* reverse() const override;

protected:
    Vec2 m_end;
};

// Does nothing for its duration.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    double quietTime(bool) const override { return remaining(); }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

}  // namespace eng
