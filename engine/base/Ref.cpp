/*
 * Deletes objects when their count reaches zero, and parks references in one shared pool until
 * drain() releases them.
 */
#include "engine/base/Ref.hpp"

#include <cassert>

namespace eng {
namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

void Ref::release() {
    assert(m_refCount > 0);
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) { pool().push_back(object); }

void AutoreleasePool::drain() {
    // Emptied by swapping first, because a destructor may pool more objects during the loop.
    std::vector<Ref*> objects;
    objects.swap(pool());
    for (Ref* o : objects) o->release();
}

size_t AutoreleasePool::size() { return pool().size(); }

}  // namespace eng
