/*
 * Reuses scene objects instead of instantiating and destroying them each time. Create looks
 * through the instances already made for a key, the address of a template or scene object, and
 * takes the first inactive one or makes another. The active flag is the only mark of being in use,
 * so Erase returns an instance just by switching it off. Spares go through the same making step
 * ahead of time, which fills the same lists.
 */
#include "game/core/PoolManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"

namespace bf {

namespace {
SceneObject* FromTemplate(const void* key) { return Instantiate(*static_cast<const Template*>(key), *Scene::Active()); }
}  // namespace

PoolManager* PoolManager::Instance() { return instance.Get(); }

PoolManager& PoolManager::Get() {
    // A manager about to be destroyed is replaced by one with empty lists; Erase then destroys the
    // old one's instances, as the new one does not know them. Making one needs an active scene.
    if (PoolManager* live = instance.Get(); live && !live->IsDestroyRequested()) return *live;
    PoolManager& made = Scene::Active()->CreateObject("PoolManager").AddComponent<PoolManager>();
    instance = &made;
    return made;
}

SceneObject* PoolManager::Create(const Template* prototype, const Vector3& position) {
    return Create(prototype, position, Quaternion(1, 0, 0, 0));
}

SceneObject* PoolManager::Create(const Template* prototype, const Vector3& position, const Quaternion& rotation) {
    if (!prototype) {
        LogError("PoolManager.Create: no template given");
        return nullptr;
    }
    return Get().Take(prototype, position, rotation, FromTemplate);
}

SceneObject* PoolManager::Create(SceneObject* original, const Vector3& position, const Quaternion& rotation) {
    if (!original) {
        LogError("PoolManager.Create: no template given");
        return nullptr;
    }
    return Get().Take(original, position, rotation, [](const void* key) {
        return Instantiate(*static_cast<const SceneObject*>(key));
    });
}

SceneObject* PoolManager::Take(const void* key, const Vector3& position, const Quaternion& rotation,
                               SceneObject* (*make)(const void* key)) {
    auto& list = templateInstances[key];
    for (const Ref<SceneObject>& ref : list) {
        SceneObject* candidate = ref.Get();
        // Instances destroyed behind the pool's back read null and are skipped.
        if (!candidate || candidate->IsDestroyRequested() || candidate->ActiveSelf()) continue;
        // Placed before it is switched on, so whatever runs on activation or in the hooks sees the
        // new pose.
        candidate->GetTransform().SetPosition(position);
        candidate->GetTransform().SetRotation(rotation);
        candidate->SetActive(true);
        Prepare(*candidate);
        return candidate;
    }
    SceneObject* made = Make(key, make);
    if (!made) return nullptr;
    made->GetTransform().SetPosition(position);
    made->GetTransform().SetRotation(rotation);
    Prepare(*made);
    return made;
}

SceneObject* PoolManager::Make(const void* key, SceneObject* (*make)(const void* key)) {
    SceneObject* made = make(key);
    if (!made) return nullptr;
    auto& list = templateInstances[key];
    list.emplace_back(made);
    // The size already includes this instance, so the third one made from "Arrow" becomes
    // "Arrow3".
    made->SetName(made->Name() + std::to_string(list.size()));
    std::vector<IPool*> hooks;
    made->FindAllInChildren<IPool>(hooks, false);
    // The entry is made even when there are no hooks, because IsPooled goes by its presence.
    auto& cached = instanceHooks[made->GetHandle()];
    for (IPool* h : hooks) cached.emplace_back(h);
    return made;
}

bool PoolManager::MakeSpare(const Template* prototype, size_t count) {
    if (!prototype) return false;
    PoolManager& pool = Get();
    // Counts every instance ever made for the template, including those in use or destroyed.
    if (const auto* list = pool.InstancesOf(prototype); list && list->size() >= count) return false;
    SceneObject* made = pool.Make(prototype, FromTemplate);
    if (!made) return false;
    // Its setup runs now rather than in the middle of the fight that first takes it.
    made->GetScene().StartNow(*made);
    made->SetActive(false);
    return true;
}

size_t PoolManager::MakeSpares(const std::vector<Spare>& spares, size_t next, int budget) {
    // With A needing 2, B needing 1 and a budget of 2, the first call makes both A and returns 0;
    // the next finds A full, makes B and returns 2.
    for (int made = 0; made < budget && next < spares.size();) {
        if (MakeSpare(spares[next].prototype, spares[next].count))
            ++made;
        else
            ++next;  // this one has its count (or cannot be made)
    }
    return next;
}

void PoolManager::Prepare(SceneObject& instance) {
    auto it = instanceHooks.find(instance.GetHandle());
    if (it == instanceHooks.end()) return;
    // A hook may itself create from the pool: a rehash invalidates iterators but not the vector
    // this loop walks.
    for (const Ref<IPool>& hook : it->second) {
        IPool* h = hook.Get();
        if (!h) continue;
        try {
            h->OnTakeFromPool();
        } catch (const std::exception& e) {
            // A failing hook is logged and the rest still run, so the object is handed out all the
            // same.
            LogError("OnTakeFromPool on '{}' failed: {}", instance.Name(), e.what());
        }
    }
}

void PoolManager::Erase(SceneObject* object) {
    if (!object) return;
    PoolManager& pool = Get();
    if (pool.IsPooled(*object)) {
        object->SetActive(false);
        return;
    }
    Destroy(object);
}

bool PoolManager::IsPooled(const SceneObject& object) const {
    return instanceHooks.count(object.GetHandle()) > 0;
}

size_t PoolManager::InstanceCount() const {
    size_t n = 0;
    for (const auto& [key, list] : templateInstances) n += list.size();
    return n;
}

// Uses find, not [], so asking about an unknown key adds no empty list.
const std::vector<Ref<SceneObject>>* PoolManager::InstancesOf(const void* key) const {
    auto it = templateInstances.find(key);
    return it == templateInstances.end() ? nullptr : &it->second;
}

}  // namespace bf
