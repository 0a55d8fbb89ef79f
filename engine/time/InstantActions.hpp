#pragma once
// Pairs with scene/ by design (actions move nodes, nodes run them): only the source includes it.
// Actions that take no time; inside a sequence they act at their turn.
#include <functional>

#include "engine/time/Action.hpp"

namespace eng {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Calls a function once at its turn. The function may stop or remove the
// target and its actions.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    bool init(std::function<void()> func);
    void update(float t) override;
    CallFunc* clone() const override;
    // No reverse: a copy.
    CallFunc* reverse() const override;

protected:
    std::function<void()> m_func;
};

}  // namespace eng
