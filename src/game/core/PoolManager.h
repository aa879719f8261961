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
    // Makes one more instance of the template while the pool holds fewer than `count` of it: its
    // starts run at once, then it is inactive, not handed out (no OnTakeFromPool until it is).
    // False when the pool already holds that many (or the instance could not be made). Lets a
    // scene pay for its instances before play needs them.
    static bool MakeSpare(const Template* prototype, size_t count);
    struct Spare {
        const Template* prototype = nullptr;
        size_t count = 0;
    };
    // Goes on with a list of spares from entry `next`, making at most `budget` instances; returns
    // where to go on next time (the list's size once every entry has its count).
    static size_t MakeSpares(const std::vector<Spare>& spares, size_t next, int budget);

    static PoolManager* Instance();
    // Every instance made from a template so far, in creation order (destroyed ones read null).
    const std::vector<Ref<SceneObject>>* InstancesOf(const void* key) const;
    bool IsPooled(const SceneObject& object) const;
    // Instances made so far, over every template.
    size_t InstanceCount() const;
    // Every template's instances (the key is the template or the pooled scene object).
    const std::unordered_map<const void*, std::vector<Ref<SceneObject>>>& Pools() const { return templateInstances; }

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
    // Instantiates, appends to the template's list, names and collects the hooks; nothing called.
    SceneObject* Make(const void* key, SceneObject* (*make)(const void* key));
    void Prepare(SceneObject& instance);

    std::unordered_map<const void*, std::vector<Ref<SceneObject>>> templateInstances;
    std::unordered_map<Handle, std::vector<Ref<IPool>>, HandleHash> instanceHooks;

    static inline Ref<PoolManager> instance;
};

}  // namespace bf
