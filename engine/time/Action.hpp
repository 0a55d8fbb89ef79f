#pragma once
// Timed changes of a node, and the base classes every action derives from.
//
// Life of an action, whether run by the ActionManager or inside a sequence,
// spawn, repeat or easing:
//   startWithTarget(target)  when its turn comes (runAction, a sequence moving
//                            on to it, each new repetition of a repeat);
//   advance(dt)              while it runs; it calls update(t), t in [0, 1];
//   stop()                   once when its time is over: the end of its own
//                            duration, which is also when a sequence moves on
//                            past it and when a repeat ends one repetition.
// An action removed before its time is over (Node::stopAllActions, the node
// leaving the scene) gets no stop(); it is simply dropped.
//
// Time is carried exactly: an action that finishes inside a step hands the
// rest of that step to whatever comes next, so a long frame runs through every
// step of a sequence in order and nothing drifts over a long run.
#include "engine/base/Ref.hpp"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Begins a run on target (which the caller keeps alive until the run
    // ends). Overrides must call the base first; it may be called again on
    // the same object for every repetition.
    virtual void startWithTarget(Node* target);
    // Ends a run whose time is over (never called on early removal).
    // Overrides must call the base; the base clears getTarget().
    virtual void stop();
    // Advances the running action by dt seconds.
    void step(float dt) { advance(dt); }
    // Advances by dt seconds and returns the part of dt that was left over
    // after the action finished (0 while it still runs).
    virtual double advance(double dt) = 0;
    // Applies normalised time t (0 = start, 1 = end) to the target.
    virtual void update(float t);
    virtual bool isDone() const { return m_done; }
    // Engine time from now during which further steps of this run change
    // nothing that can be seen or heard and call nothing (0: the next step
    // may). Never more than the run has left: its end may start something.
    // `shown` says whether the target and all its parents are visible.
    virtual double quietTime(bool shown) const;
    // Whether the action changes where its target is drawn: its place,
    // scale or turn (a layer that only moves can be drawn from a picture of
    // itself).
    virtual bool movesTarget() const { return false; }

    // A fresh, unstarted copy (autoreleased).
    virtual Action* clone() const = 0;
    // The action played backwards (autoreleased); actions without a
    // meaningful reverse return a copy.
    virtual Action* reverse() const = 0;

    // The node of the current run; nullptr before start and after stop().
    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The run was removed before its end: containers stop handing time to
    // their steps at once. Cleared by the next startWithTarget.
    virtual void abandon() { m_abandoned = true; }
    bool isAbandoned() const { return m_abandoned; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    int m_tag = kInvalidTag;
    bool m_done = false;
    bool m_abandoned = false;
};

// An action with a fixed duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float m_duration = 0.f;
};

// An action that spreads its work over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    // Fails for a negative or non-finite duration. 0 finishes on the first step.
    bool initWithDuration(float seconds);
    // Restarts the clock of the run.
    void startWithTarget(Node* target) override;
    // Adds dt to the elapsed time and calls update(elapsed / duration, at most 1);
    // done once the duration is reached.
    double advance(double dt) override;
    // Seconds the current run has left.
    double remaining() const;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    // For containers driven by update(t) (an easing around them): runs the
    // time forward to t of the duration; going backwards does nothing.
    void seekForward(float t);
    // For actions that change only their target: quiet to their end while
    // it cannot be seen.
    double quietUnlessShown(bool shown) const { return shown ? 0.0 : remaining(); }

    double m_elapsed = 0.0;
};

// An action that does its work at once, at its turn, and takes no time.
class ActionInstant : public FiniteTimeAction {
public:
    // Calls update(1) once and hands back all of dt.
    double advance(double dt) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;
};

}  // namespace eng
