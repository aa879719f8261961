#pragma once
// Identity of everything that can be destroyed and referred to: scene objects and components.
// A Handle names an Object by slot and generation, so a stale handle never reaches a new object.
#include <cstdint>

namespace bf {

struct Handle {
    uint32_t index = 0;  // 0 is the null slot
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle; }
    // True from the moment Destroy() was asked for until the object is freed.
    bool IsDestroyRequested() const { return destroyRequested; }

    // The live object behind a handle, or null once it was destroyed.
    static Object* Resolve(Handle h);
    static bool IsAlive(Handle h);

protected:
    friend class Scene;
    friend class SceneObject;
    bool destroyRequested = false;
    // Every handle to it reads null from now on, while its memory lives until the scene frees it.
    void ReleaseHandle();
    bool HandleReleased() const { return handle.index == 0; }

private:
    Handle handle;
};

}  // namespace bf
