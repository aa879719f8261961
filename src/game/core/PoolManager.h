#pragma once
// One pool per scene, keyed by template: Create hands out the earliest free instance made from
// the template (its own active flag off) or instantiates a new one; Erase only deactivates.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/IPool.h"

namespace bf {

class Template;

class PoolManager : public Behaviour {
public:
    static SceneObject* Create(const Template* prototype, const Vector3& position);
    static SceneObject* Create(const Template* prototype, const Vector3& position, const Quaternion& rotation);
    // Pools live copies of a scene object the same way (the original is the key).
    static SceneObject* Create(SceneObject* original, const Vector3& position, const Quaternion& rotation);
    // Deactivates a pooled instance; destroys (at the end of the frame) anything else.
    static void Erase(SceneObject* object);

    static PoolManager* Instance();
    // Every instance made from a template so far, in creation order (destroyed ones read null).
    const std::vector<Ref<SceneObject>>* InstancesOf(const void* key) const;
    bool IsPooled(const SceneObject& object) const;

    // A handle as one 64-bit number: generation above, slot below. Widened before the shift so
    // that it holds where size_t has 32 bits (wasm32).
    static uint64_t HandleKey(const Handle& h) { return (uint64_t(h.generation) << 32) | h.index; }
    struct HandleHash {
        size_t operator()(const Handle& h) const { return std::hash<uint64_t>{}(HandleKey(h)); }
    };

private:
    static PoolManager& Get();
    SceneObject* Take(const void* key, const Vector3& position, const Quaternion& rotation,
                      SceneObject* (*make)(const void* key));
    void Prepare(SceneObject& instance);

    std::unordered_map<const void*, std::vector<Ref<SceneObject>>> templateInstances;
    std::unordered_map<Handle, std::vector<Ref<IPool>>, HandleHash> instanceHooks;

    static inline Ref<PoolManager> instance;
};

}  // namespace bf
