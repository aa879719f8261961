#pragma once
// A scene owns its objects, the lists of behaviours per hook, its routines, delayed calls and
// the per-scene services of engine systems (physics world, ...).
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/HookList.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"

namespace bf {

// Base of per-scene state kept by an engine system.
class SceneService {
public:
    virtual ~SceneService() = default;
};

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    // Unique for the run: tells a new scene from an old one at the same address.
    uint64_t Serial() const { return serial; }

    // The scene the game is playing; game code looks objects up here.
    static Scene* Active();
    static void SetActive(Scene* scene);

    // A new active object; its hooks run as components are added.
    SceneObject& CreateObject(std::string objectName, Transform* parent = nullptr);
    // A new object whose hooks wait until EndConstruction: loaders fill whole trees first.
    SceneObject& BeginConstruction(std::string objectName, Transform* parent = nullptr,
                                   const TypeInfo* transformType = nullptr);
    void EndConstruction(SceneObject& root);
    // Several trees at once (a scene load): every object is active before any hook runs.
    void EndConstruction(std::span<SceneObject* const> roots);
    // Brings activation and hooks up to date for these trees.
    void RefreshActivation(std::span<SceneObject* const> roots);

    // Destroyed at the end of the frame (OnDisable, OnDestroy, then freed).
    void Destroy(Object* object);
    // Destroyed at once. Not from inside the object's own hooks.
    void DestroyNow(Object* object);
    void FlushDestroyed();

    std::vector<SceneObject*> RootObjects() const;
    size_t ObjectCount() const { return objects.size(); }
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& o : objects) f(*o);
    }

    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachMatch<T>(includeInactive, [&](T* t) {
            found = t;
            return false;
        });
        return found;
    }
    template <class T>
    void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
        ForEachMatch<T>(includeInactive, [&](T* t) {
            out.push_back(t);
            return true;
        });
    }
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    // An active object by name.
    SceneObject* Find(std::string_view objectName) const;

    // Runs at once the first-frame starts still queued for the live behaviours of root and its
    // children, for an object made ahead of its use: its first frame in play then sets nothing up.
    void StartNow(const SceneObject& root);

    // Frame phases, called by the engine's frame loop.
    void RunStarts();
    void RunFixedStep();
    void RunUpdate();
    void RunAfterUpdate();
    void RunDelayedCalls();
    void BroadcastPause(bool paused);

    RoutineScheduler& Routines() { return routines; }

    template <class T>
    T* Service() const {
        auto it = services.find(std::type_index(typeid(T)));
        return it == services.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& SetService(std::unique_ptr<T> service) {
        T& ref = *service;
        services[std::type_index(typeid(T))] = std::move(service);
        return ref;
    }

    // Moves kept objects (roots marked KeepAcrossScenes) into another scene.
    void MoveKeptObjectsTo(Scene& next);
    // Tears every object down (OnDisable, OnDestroy) and frees it.
    void DestroyAll();

    // Internal: bookkeeping used by objects and behaviours.
    uint64_t NextCreationIndex() { return ++creationCounter; }
    void Register(Behaviour& b);
    void Unregister(Behaviour& b);
    void QueueStart(Behaviour& b);
    void ForgetStart(Behaviour& b);
    struct DelayedCall {
        Behaviour* owner;
        Handle ownerHandle;
        Behaviour::DelayedMethod call;
        double due;
        Behaviour::MethodKeyBytes key;
        bool cancelled;
    };
    void ScheduleCall(DelayedCall call);
    void CancelCalls(const Behaviour& owner, const Behaviour::MethodKeyBytes* key);
    bool HasCalls(const Behaviour& owner) const;

private:
    friend class SceneObject;
    // Every T in creation order (active and enabled ones unless includeInactive) until f says stop.
    template <class T, class F>
    void ForEachMatch(bool includeInactive, F&& f) const {
        for (const auto& o : objects) {
            if (!includeInactive && !o->ActiveInHierarchy()) continue;
            for (const auto& c : o->Components()) {
                T* t = dynamic_cast<T*>(c.get());
                if (!t) continue;
                if constexpr (std::is_base_of_v<Behaviour, T>) {
                    if (!includeInactive && !t->Enabled()) continue;
                }
                if (!f(t)) return;
            }
        }
    }
    SceneObject& NewObject(std::string objectName, Transform* parent, const TypeInfo* transformType);
    void TearDown(SceneObject& root);
    void TearDownComponent(Component& c);
    void Free(SceneObject& root);

    std::string name;
    uint64_t serial;
    std::vector<std::unique_ptr<SceneObject>> objects;  // in creation order
    // Destroyed at once but perhaps still inside one of their own hooks: freed at the end of the
    // frame (FlushDestroyed) or with the scene.
    std::vector<std::unique_ptr<SceneObject>> released;
    std::vector<std::unique_ptr<Component>> releasedComponents;
    void FreeReleased();
    HookList updateList, fixedList, afterList, pauseList;
    std::vector<Behaviour*> startQueue;
    std::vector<Behaviour*> startQueueNext;
    bool runningStarts = false;
    RoutineScheduler routines;
    std::vector<DelayedCall> delayedCalls;
    std::vector<DelayedCall> newDelayedCalls;
    bool runningCalls = false;
    std::vector<Handle> destroyQueue;
    std::vector<SceneObject*> activationScratch;  // shared by nested refreshes, as a stack
    std::vector<Handle> activationHandles;
    std::vector<Handle> flushBatch;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> services;
    uint64_t creationCounter = 0;
};

// The active scene's lookups.
template <class T>
T* FindFirst(bool includeInactive = false) {
    Scene* s = Scene::Active();
    return s ? s->FindFirst<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindAll(bool includeInactive = false) {
    std::vector<T*> out;
    if (Scene* s = Scene::Active()) s->FindAll<T>(out, includeInactive);
    return out;
}
SceneObject* FindWithTag(std::string_view tag);

// Destroys a scene object or a component at the end of the frame; DestroyNow at once.
void Destroy(Object* object);
void DestroyNow(Object* object);
inline void Destroy(Object& object) { Destroy(&object); }
inline void DestroyNow(Object& object) { DestroyNow(&object); }

}  // namespace bf
