#pragma once

#include <new>
#include <vector>

namespace cocos2d {

// Reference-counted base of every engine object. A new object holds one
// reference; autorelease() hands that reference to the current pool, which
// drops it at the end of the frame unless someone retained the object.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned int _referenceCount = 1;
};

// The pool that autoreleased objects go to; the director drains it once a
// frame. Pools nest (push/pop) so a test or a loading loop can drain early.
class AutoreleasePool {
public:
    static AutoreleasePool* getCurrentPool();
    static void push();
    static void pop();

    void addObject(Ref* object);
    void clear();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> _objects;
};

// Helpers for members that hold a reference.
template <class T> inline void safeRetain(T* p) { if (p) p->retain(); }
template <class T> inline void safeRelease(T*& p) { if (p) { p->release(); p = nullptr; } }

// The usual two-phase construction behind every static create():
// new, init(args...), autorelease; null when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args)
{
    T* object = new (std::nothrow) T();
    if (object && object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    if (object)
        object->release(); // works with protected destructors
    return nullptr;
}

// The same for creators whose init takes another name or arguments:
// autoreleases `object` when `initialised`, else deletes it and gives null.
template <class T> T* autoreleaseIfInitialised(T* object, bool initialised)
{
    if (object && initialised) {
        object->autorelease();
        return object;
    }
    if (object)
        object->release();
    return nullptr;
}

} // namespace cocos2d
