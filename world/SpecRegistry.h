#pragma once

#include <functional>
#include <map>
#include <set>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "Log.h"
#include "world/GameObject.h"
#include "world/GameObjectController.h"

// How each kind is made from its description. The descriptions (Specs)
// live here in world/, where the arena loader fills them; the kinds live
// above, in objects/, and each registers once how its Spec becomes an
// object (or controller, or behaviour). A Spec's create asks the registry
// for the maker of its own dynamic type.
//
// Until a kind has registered, its Specs make nothing: create returns 0 (or
// null). Registration is an explicit call at start-up, not a static
// initialiser, because the game is a static library and the linker drops
// object files that nothing refers to.
template <class SpecBase, class Result, class... Args>
class SpecRegistry {
public:
    using Maker = std::function<Result(const SpecBase&, Args...)>;

    // `maker` takes the concrete Spec type, then Args.
    template <class SpecType, class F>
    static void add(F maker)
    {
        makers()[std::type_index(typeid(SpecType))] = [maker](const SpecBase& spec, Args... args) {
            return maker(static_cast<const SpecType&>(spec), args...);
        };
    }
    template <class SpecType>
    static void remove()
    {
        makers().erase(std::type_index(typeid(SpecType)));
    }
    static bool has(const SpecBase& spec) { return makers().count(std::type_index(typeid(spec))) != 0; }
    // The registered maker's result, or Result{} (0, null) when this Spec's
    // kind has not registered; that is logged once per kind, since a
    // missing registration silently empties the arena otherwise.
    static Result make(const SpecBase& spec, Args... args)
    {
        const std::type_index kind(typeid(spec));
        auto it = makers().find(kind);
        if (it == makers().end()) {
            if (unregisteredLogged().insert(kind).second)
                cocos2d::log("No kind registered for %s: it makes nothing", kind.name());
            return Result{};
        }
        return it->second(spec, args...);
    }

private:
    static std::set<std::type_index>& unregisteredLogged()
    {
        static std::set<std::type_index> logged;
        return logged;
    }
    static std::map<std::type_index, Maker>& makers()
    {
        static std::map<std::type_index, Maker> table;
        return table;
    }
};

// Object kinds: (Spec, director, spawner id or 0) -> new id.
using ObjectMakers = SpecRegistry<GameObject::Spec, int, GameDirector*, int>;
// Controller kinds: (Spec, owner) -> the controller attached to the owner.
using ControllerMakers = SpecRegistry<GameObjectController::Spec, GameObjectController*, GameObject*>;
