/*
 * Steps the actions of nodes that are not paused. A record is reachable through the ordered list
 * and through the map, and both change together so that a walk and a lookup agree. An action is
 * recorded and started in addAction() and leaves when its time is over or when it is removed. Code
 * run by an action may change the records, so update() looks them up again for each job, and a
 * record leaves both containers before its references are released.
 */
#include "engine/time/ActionManager.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "engine/scene/Node.hpp"
#include "engine/time/Action.hpp"

namespace eng {

// One record per node with actions; it holds a reference to the node and to
// each of its actions. Records are kept in the order nodes first got an
// action, so actions step in a fixed order.
struct ActionManager::Impl {
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;
        bool paused = false;
    };

    std::vector<Entry*> entries;
    std::unordered_map<const Node*, Entry*> byTarget;

    Entry* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    // Drops the record; the caller releases what it returns once the
    // bookkeeping is consistent again (a release may free the node).
    Entry* detach(Entry* entry) {
        byTarget.erase(entry->target);
        entries.erase(std::find(entries.begin(), entries.end(), entry));
        return entry;
    }

    // The entry must already be detached, since it is deleted here. The node is released last
    // because the actions keep raw pointers to it.
    static void releaseAll(Entry* entry) {
        std::vector<Action*> actions;
        actions.swap(entry->actions);
        Node* target = entry->target;
        delete entry;
        for (Action* action : actions) action->release();
        target->release();
    }

    bool remove(Action* action) {
        for (Entry* entry : entries) {
            auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
            if (it == entry->actions.end()) continue;
            // The erase takes the action out of reach of releaseAll(), so its own reference is
            // still held for abandon() and is given up below. Returning at once matters too:
            // detach() changes the list this loop walks.
            entry->actions.erase(it);
            action->abandon();
            if (entry->actions.empty()) releaseAll(detach(entry));
            action->release();
            return true;
        }
        return false;
    }
};

ActionManager::ActionManager() : m_impl(new Impl) {}

ActionManager::~ActionManager() {
    // The list is emptied first, so a release that calls back into the manager finds no records;
    // m_impl must outlive those calls.
    std::vector<Impl::Entry*> entries;
    entries.swap(m_impl->entries);
    m_impl->byTarget.clear();
    for (Impl::Entry* entry : entries) Impl::releaseAll(entry);
    delete m_impl;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Impl::Entry* entry = m_impl->find(target);
    if (entry && std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end())
        return;
    if (!entry) {
        entry = new Impl::Entry;
        entry->target = target;
        // The flag counts only for a new record. An action added to a node that already has one
        // follows that record's pause state.
        entry->paused = paused;
        target->retain();
        m_impl->entries.push_back(entry);
        m_impl->byTarget[target] = entry;
    }
    action->retain();
    entry->actions.push_back(action);
    // Comes last, when the record is complete, so a lookup made during the start already finds the
    // action.
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl::Entry* entry = m_impl->find(target);
    if (!entry) return;
    // Once detached, the record can no longer be found, so an update() in progress skips the jobs
    // it still has for this node.
    m_impl->detach(entry);
    for (Action* action : entry->actions) action->abandon();
    Impl::releaseAll(entry);
}

void ActionManager::removeAction(Action* action) {
    if (action) m_impl->remove(action);
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Impl::Entry* entry = m_impl->find(target);
    return entry ? entry->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Entry* entry = m_impl->find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Entry* entry = m_impl->find(target)) entry->paused = false;
}

namespace {
// Visible itself and through all its parents.
bool isShown(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}
}  // namespace

double ActionManager::quietTime() const {
    double quiet = std::numeric_limits<double>::infinity();
    for (const Impl::Entry* entry : m_impl->entries) {
        // Paused records are passed over just as update() does, so they never shorten the quiet
        // time.
        if (entry->paused) continue;
        const bool shown = isShown(entry->target);
        for (const Action* action : entry->actions) {
            quiet = std::min(quiet, action->quietTime(shown));
            if (quiet <= 0.0) return 0.0;
        }
    }
    return quiet;
}

bool ActionManager::movesTarget(const Node* target) const {
    const Impl::Entry* entry = m_impl->find(target);
    if (!entry || entry->paused) return false;
    // An action can be done and still recorded while its stop() runs; it no longer counts as
    // moving the node.
    return std::any_of(entry->actions.begin(), entry->actions.end(),
                       [](const Action* a) { return !a->isDone() && a->movesTarget(); });
}

void ActionManager::update(float dt) {
    // Work on a snapshot holding references: callbacks may remove actions or
    // nodes, or add new actions (those first step in the next frame).
    struct Job {
        RefPtr<Node> target;
        RefPtr<Action> action;
    };
    std::vector<Job> jobs;
    for (Impl::Entry* entry : m_impl->entries) {
        if (entry->paused) continue;
        for (Action* action : entry->actions) jobs.push_back({entry->target, action});
    }
    for (Job& job : jobs) {
        // Looked up again for each job, because an earlier callback may have deleted the record. A
        // pause or removal made by one job therefore already holds for the later ones in the same
        // step.
        Impl::Entry* entry = m_impl->find(job.target.get());
        if (!entry || entry->paused) continue;
        auto& actions = entry->actions;
        if (std::find(actions.begin(), actions.end(), job.action.get()) == actions.end()) continue;
        job.action->step(dt);
        // An action removed during its own step must not get stop(), even if it also finished in
        // that step.
        if (!job.action->isDone() || job.action->isAbandoned()) continue;
        job.action->stop();
        // Finds nothing and does no harm if stop() already removed the action.
        m_impl->remove(job.action.get());
    }
}

}  // namespace eng
