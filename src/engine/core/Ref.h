#pragma once
// Ref<T>: a handle to a scene object or component (or an interface one implements) that reads as
// null once its target is destroyed. Keep Refs across frames, never raw pointers.
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace bf {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    T* Get() const { return pointer && Object::IsAlive(handle) ? pointer : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    void Reset(T* target = nullptr) {
        pointer = target;
        handle = {};
        if (!target) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            handle = static_cast<const Object*>(target)->GetHandle();
        } else {
            auto* object = dynamic_cast<const Object*>(target);
            if (object) handle = object->GetHandle();
            else pointer = nullptr;
        }
    }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    Handle GetHandle() const { return handle; }

private:
    T* pointer = nullptr;
    Handle handle;
};

}  // namespace bf
