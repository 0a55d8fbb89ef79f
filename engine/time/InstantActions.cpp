/*
 * Sets the target visible or hidden, or calls a stored function, when update runs; the progress
 * passed in is ignored. Show and Hide reverse into each other, while CallFunc has no opposite and
 * reverses to a copy.
 */
#include "engine/time/InstantActions.hpp"

#include "engine/scene/Node.hpp"

namespace eng {

Show* Show::create() { return createAndInit<Show>(); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}
Show* Show::clone() const { return Show::create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createAndInit<Hide>(); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}
Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

CallFunc* CallFunc::create(std::function<void()> func) {
    return createAndInit<CallFunc>(std::move(func));
}
bool CallFunc::init(std::function<void()> func) {
    m_func = std::move(func);
    return true;
}
void CallFunc::update(float) {
    // init accepts an empty function, and calling one would throw std::bad_function_call.
    if (!m_func) return;
    // A copy, so the call survives anything the function does to this action.
    std::function<void()> func = m_func;
    func();
}
CallFunc* CallFunc::clone() const { return CallFunc::create(m_func); }
CallFunc* CallFunc::reverse() const { return clone(); }

}  // namespace eng
