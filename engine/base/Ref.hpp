#pragma once
// Intrusive reference counting. Objects are born with one reference; a
// factory hands that reference to the autorelease pool, which drops it at the
// end of the frame (Director::step) unless someone retained the object (a
// parent node, an action manager, a RefPtr). Plain pointers are borrowed.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++m_refCount; }
    // Deletes the object when the last reference goes.
    void release();
    // Hands the creation reference to the current pool.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return m_refCount; }

private:
    uint32_t m_refCount = 1;
};

// The pool of references to drop at the end of the frame.
class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases every pooled reference (objects added while draining are kept
    // for the next drain).
    static void drain();
    static size_t size();
};

// Owning smart pointer over Ref objects.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_ptr(p) { if (m_ptr) m_ptr->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.m_ptr) {}
    RefPtr(RefPtr&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) { std::swap(m_ptr, o.m_ptr); return *this; }
    void reset() { if (m_ptr) { T* p = m_ptr; m_ptr = nullptr; p->release(); } }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const T* p) const { return m_ptr == p; }

private:
    T* m_ptr = nullptr;
};

// The static factory pattern: build, then hand to the pool; nullptr when init fails.
template <class T, class... Args>
T* createAndInit(Args&&... args) {
    T* obj = new T();
    if (obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace eng
