#include "Ref.h"

#include <algorithm>
#include <cassert>

namespace cocos2d {

Ref::~Ref() = default;

void Ref::retain()
{
    assert(_referenceCount > 0 && "retain of a released object");
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0 && "release of a released object");
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getCurrentPool()->addObject(this);
    return this;
}

namespace {
// The stack and its base pool are never destroyed: objects still waiting in
// a pool when the program ends stay reachable (the leak checker runs after
// the static destructors), and a release during another static's destructor
// still finds its pool.
std::vector<AutoreleasePool*>& poolStack()
{
    static auto* stack = new std::vector<AutoreleasePool*>();
    if (stack->empty())
        stack->push_back(new AutoreleasePool());
    return *stack;
}
} // namespace

AutoreleasePool* AutoreleasePool::getCurrentPool() { return poolStack().back(); }

void AutoreleasePool::push() { poolStack().push_back(new AutoreleasePool()); }

void AutoreleasePool::pop()
{
    auto& stack = poolStack();
    if (stack.size() <= 1)
        return; // the base pool lives for the whole run
    AutoreleasePool* pool = stack.back();
    stack.pop_back();
    pool->clear();
    delete pool;
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear()
{
    // Releasing may autorelease more objects (a destructor that creates
    // something): those land in the fresh vector and wait for the next drain.
    std::vector<Ref*> releasing;
    releasing.swap(_objects);
    for (Ref* object : releasing)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace cocos2d
