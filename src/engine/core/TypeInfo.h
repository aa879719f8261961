#pragma once
// What the engine knows of every component type without reflection: its name, its execution
// order and which lifecycle hooks it overrides (found at compile time), and how to create one.
#include <cstdint>
#include <string>
#include <type_traits>

namespace bf {

class Component;
class SceneObject;
class Behaviour;

enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedStep = 1u << 1,
    kHookAfterUpdate = 1u << 2,
    kHookOnStart = 1u << 3,
    kHookOnPause = 1u << 4,
    kHookOnContact = 1u << 5,
    kHookOnTrigger = 1u << 6,
    kHookOnVisibilityChanged = 1u << 7,
};

struct TypeInfo {
    std::string name;
    int executionOrder = 0;  // lower runs first within a phase
    uint32_t hooks = 0;      // HookBits the type overrides
    bool isTransform = false;  // replaces the object's Transform (UIRect)
    Component* (*create)(SceneObject&) = nullptr;
};

std::string DemangledTypeName(const char* mangled);

template <class T>
constexpr uint32_t HooksOf();

template <class T>
TypeInfo& TypeOf();

}  // namespace bf
