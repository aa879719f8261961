/*
 * Builds the TypeInfo record of a component type from the type itself, at compile time where it
 * can. TypeOf gathers the name, order, hook bits and a creation function, and HooksOf supplies the
 * bits.
 */
#pragma once
// TypeOf<T>(): built once per type. Hook overrides are found by comparing member pointer types.
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeInfo.h"

namespace bf {

// &T::hook has the type of a member of the class that declares it, so it names Behaviour only
// while nothing below overrides the hook. An override inherited from a class between Behaviour and
// T therefore sets the bit too.
#define BF_HOOK_BIT(hook, bit, ...)                                                           \
    if constexpr (std::is_base_of_v<Behaviour, T>) {                                          \
        if constexpr (!std::is_same_v<decltype(&T::hook), void (Behaviour::*)(__VA_ARGS__)>) \
            bits |= bit;                                                                      \
    }

template <class T>
constexpr uint32_t HooksOf() {
    uint32_t bits = 0;
    BF_HOOK_BIT(Update, kHookUpdate)
    BF_HOOK_BIT(FixedStep, kHookFixedStep)
    BF_HOOK_BIT(AfterUpdate, kHookAfterUpdate)
    BF_HOOK_BIT(OnStart, kHookOnStart)
    BF_HOOK_BIT(OnPause, kHookOnPause, bool)
    BF_HOOK_BIT(OnContact, kHookOnContact, const Contact&)
    BF_HOOK_BIT(OnTrigger, kHookOnTrigger, Collider&)
    BF_HOOK_BIT(OnVisibilityChanged, kHookOnVisibilityChanged, bool)
    return bits;
}
#undef BF_HOOK_BIT

template <class T>
TypeInfo& TypeOf() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = DemangledTypeName(typeid(T).name());
        if constexpr (requires { T::executionOrder; }) t.executionOrder = T::executionOrder;
        t.hooks = HooksOf<T>();
        t.isTransform = std::is_base_of_v<Transform, T>;
        // Abstract types and those without a default constructor keep a null create, so check it
        // before calling.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.create = [](SceneObject& o) -> Component* { return &o.AddComponent<T>(); };
        }
        return t;
    }();
    return info;
}

}  // namespace bf
