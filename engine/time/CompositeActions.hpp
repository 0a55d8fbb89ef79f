#pragma once
// Actions made of other actions: one after another, side by side, repeated.
// Each step gets startWithTarget when its turn comes and stop() when its own
// time is over; a step that ends inside a frame hands the rest of the frame
// to the next one.
#include <initializer_list>
#include <vector>

#include "engine/time/Action.hpp"

namespace eng {

// Shared by the actions made of a list of steps. Null steps are skipped.
template <class Derived>
class ActionGroup : public ActionInterval {
public:
    static Derived* create(const std::vector<FiniteTimeAction*>& steps) {
        return createAndInit<Derived>(steps);
    }
    static Derived* create(std::initializer_list<FiniteTimeAction*> steps) {
        return create(std::vector<FiniteTimeAction*>(steps));
    }
    template <class... Rest>
    static Derived* create(FiniteTimeAction* first, Rest*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    void update(float t) override { seekForward(t); }
    void abandon() override {
        ActionInterval::abandon();
        for (auto& step : m_steps) step->abandon();
    }
    bool movesTarget() const override {
        for (const auto& step : m_steps)
            if (step->movesTarget()) return true;
        return false;
    }

protected:
    void setSteps(const std::vector<FiniteTimeAction*>& steps) {
        m_steps.clear();
        for (FiniteTimeAction* step : steps)
            if (step) m_steps.emplace_back(step);
    }
    std::vector<FiniteTimeAction*> clonedSteps() const {
        std::vector<FiniteTimeAction*> copies;
        for (const auto& step : m_steps) copies.push_back(step->clone());
        return copies;
    }

    std::vector<RefPtr<FiniteTimeAction>> m_steps;
};

// Runs its steps one after another.
class Sequence : public ActionGroup<Sequence> {
public:
    bool init(const std::vector<FiniteTimeAction*>& steps);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    double quietTime(bool shown) const override;
    Sequence* clone() const override;
    // The reversed steps in reverse order.
    Sequence* reverse() const override;

protected:
    size_t m_current = 0;
};

// Runs its steps at the same time; lasts as long as the longest one. Each
// step gets stop() when its own time is over.
class Spawn : public ActionGroup<Spawn> {
public:
    bool init(const std::vector<FiniteTimeAction*>& steps);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    double quietTime(bool shown) const override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

protected:
    std::vector<bool> m_finished;
};

// Runs an action `times` times (kRepeatForever = 4294967295 lasts for days of
// play). Repetitions are counted with an integer and each keeps its own clock,
// so nothing drifts however long it runs. A repetition that takes no time
// runs once per step.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    double quietTime(bool shown) const override;
    bool movesTarget() const override { return m_inner->movesTarget(); }
    void update(float t) override { seekForward(t); }
    void abandon() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    // Repetitions finished in the current run.
    uint64_t getCompletedRepetitions() const { return m_completed; }

protected:
    bool initForever(FiniteTimeAction* action);

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    bool m_forever = false;
    uint64_t m_completed = 0;
};

// Repeats an action without end; never done.
class RepeatForever : public Repeat {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action) { return initForever(action); }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
};

}  // namespace eng
