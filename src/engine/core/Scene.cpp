/*
 * Owns the objects of a scene and drives their behaviours through activation, frame phases and
 * destruction. A new object enters `objects`, its activation is computed from the parent down, and
 * the hooks run after that. Behaviours take part in the phases through the hook lists and the
 * start queues. Destroy only queues a handle; FlushDestroyed turns the queue into DestroyNow
 * calls, and the memory then waits until FreeReleased. Hooks can call back into the scene while it
 * walks its own lists, which is why the loops go by index, put newcomers in second lists, or
 * resolve handles anew.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace bf {
namespace {
Scene* activeScene = nullptr;

// Calls f on o before its children, depth first, so a list filled by f holds a parent ahead of its
// descendants.
template <class F>
void ForSubtree(SceneObject& o, F&& f) {
    f(o);
    Transform& t = o.GetTransform();
    for (size_t i = 0; i < t.Children().size(); ++i) ForSubtree(t.Children()[i]->Owner(), f);
}
}  // namespace

Scene::Scene(std::string n) : name(std::move(n)) {
    // Incremented before use: the first scene gets 1, and 0 is not handed out.
    static uint64_t serials = 0;
    serial = ++serials;
    // A mission's zombies and their spares come and go from these lists all fight long.
    updateList.Reserve(2048);
    fixedList.Reserve(256);
    afterList.Reserve(256);
    startQueue.reserve(256);
    startQueueNext.reserve(256);
    destroyQueue.reserve(64);
    delayedCalls.reserve(256);  // a pooled timer per live effect schedules a call each use
    newDelayedCalls.reserve(64);
}

// The active pointer is cleared only after DestroyAll, so OnDisable and OnDestroy hooks of the
// active scene can still look objects up through Scene::Active.
Scene::~Scene() {
    DestroyAll();
    if (activeScene == this) activeScene = nullptr;
}

Scene* Scene::Active() { return activeScene; }
void Scene::SetActive(Scene* scene) { activeScene = scene; }

SceneObject& Scene::NewObject(std::string objectName, Transform* parent, const TypeInfo* transformType) {
    // Built on a plain transform; a transform type (UIRect) then takes its place.
    auto object = std::unique_ptr<SceneObject>(
        new SceneObject(*this, std::move(objectName), std::make_unique<Transform>()));
    SceneObject& o = *object;
    objects.push_back(std::move(object));
    // Creating the typed transform replaces o.transform, so that pointer must be read afresh
    // afterwards, as the linking below does.
    if (transformType && transformType->isTransform && transformType->create) transformType->create(o);
    if (parent) {
        o.transform->parent = parent;
        parent->children.push_back(o.transform);
        o.transform->MarkDirty();
    }
    return o;
}

// activeInHierarchy starts out false and the refresh raises it, which is what sets the hooks off.
// Under an inactive parent the object stays inactive.
SceneObject& Scene::CreateObject(std::string objectName, Transform* parent) {
    SceneObject& o = NewObject(std::move(objectName), parent, nullptr);
    o.RefreshActivation();
    return o;
}

// The flag makes ComputeActivation turn back at this object without visiting its children, so a
// refresh started higher up leaves the tree alone too.
SceneObject& Scene::BeginConstruction(std::string objectName, Transform* parent, const TypeInfo* transformType) {
    SceneObject& o = NewObject(std::move(objectName), parent, transformType);
    o.underConstruction = true;
    return o;
}

void Scene::EndConstruction(SceneObject& root) {
    SceneObject* roots[] = {&root};
    EndConstruction(roots);
}

// The flag is cleared on every object of the given trees before the refresh, because one object
// still marked would cut off everything below it.
void Scene::EndConstruction(std::span<SceneObject* const> roots) {
    for (SceneObject* root : roots) ForSubtree(*root, [](SceneObject& o) { o.underConstruction = false; });
    RefreshActivation(roots);
}

// Both scratch vectors serve as stacks, because a hook may change activation and come back in
// here. Each call works on its own range and then cuts the vectors back. With 3 changed objects
// the outer call uses 0..2; a nested one with 2 more uses 3..4 and shrinks the size to 3 again.
// Entries are read by index since a nested push may reallocate.
void Scene::RefreshActivation(std::span<SceneObject* const> roots) {
    const size_t start = activationScratch.size();
    for (SceneObject* root : roots) root->ComputeActivation(activationScratch);
    const size_t end = activationScratch.size();
    // Handles first: a hook may destroy objects further down the list.
    std::vector<Handle>& handles = activationHandles;
    const size_t handleStart = handles.size();
    for (size_t i = start; i < end; ++i) handles.push_back(activationScratch[i]->GetHandle());
    for (size_t i = 0; i < end - start; ++i) {
        if (auto* o = static_cast<SceneObject*>(Object::Resolve(handles[handleStart + i]))) o->RunActivationHooks();
    }
    handles.resize(handleStart);
    activationScratch.resize(start);
}

// Returns a list of its own, so a caller may add or remove objects while walking it. Objects
// already marked for destruction are left out.
std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects)
        if (!o->transform->Parent() && !o->destroyRequested) out.push_back(o.get());
    return out;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects)
        if (o->ActiveInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (const auto& o : objects)
        if (o->ActiveInHierarchy() && o->tag == tag) out.push_back(o.get());
}

SceneObject* Scene::Find(std::string_view objectName) const {
    for (const auto& o : objects)
        if (o->ActiveInHierarchy() && o->name == objectName) return o.get();
    return nullptr;
}

// Only the lists named in the type's hook mask are touched. Unregister reads the same mask, so the
// two undo each other.
void Scene::Register(Behaviour& b) {
    const uint32_t hooks = b.Type().hooks;
    if (hooks & kHookUpdate) updateList.Add(&b);
    if (hooks & kHookFixedStep) fixedList.Add(&b);
    if (hooks & kHookAfterUpdate) afterList.Add(&b);
    if (hooks & kHookOnPause) pauseList.Add(&b);
}

void Scene::Unregister(Behaviour& b) {
    const uint32_t hooks = b.Type().hooks;
    if (hooks & kHookUpdate) updateList.Remove(&b);
    if (hooks & kHookFixedStep) fixedList.Remove(&b);
    if (hooks & kHookAfterUpdate) afterList.Remove(&b);
    if (hooks & kHookOnPause) pauseList.Remove(&b);
}

// While RunStarts walks startQueue, newcomers go to the other queue and wait for the next
// RunStarts.
void Scene::QueueStart(Behaviour& b) { (runningStarts ? startQueueNext : startQueue).push_back(&b); }

// Entries are set to null and not erased: RunStarts or StartNow may be walking the queue by index,
// and an erase would make it skip a neighbour. Both pass over null entries.
void Scene::ForgetStart(Behaviour& b) {
    for (auto* q : {&startQueue, &startQueueNext})
        for (Behaviour*& e : *q)
            if (e == &b) e = nullptr;
}

void Scene::StartNow(const SceneObject& root) {
    const Transform& top = root.GetTransform();
    for (auto* q : {&startQueue, &startQueueNext})
        for (size_t i = 0; i < q->size(); ++i) {  // by index: a start may queue more
            Behaviour* b = (*q)[i];
            if (!b || !b->live || !b->Owner().GetTransform().IsChildOf(top)) continue;
            (*q)[i] = nullptr;
            b->startQueued = false;
            b->started = true;
            if (b->Type().hooks & kHookOnStart) CallGuarded(*b, "OnStart", [b] { b->OnStart(); });
        }
}

// If A, B and C are queued and B's OnStart makes D, then D lands in startQueueNext. C still starts
// in this pass; the swap afterwards makes D the whole of startQueue for the next one, and the
// emptied vector takes the newcomers' role.
void Scene::RunStarts() {
    runningStarts = true;
    for (size_t i = 0; i < startQueue.size(); ++i) {
        Behaviour* b = startQueue[i];
        if (!b) continue;
        b->startQueued = false;
        if (!b->live) continue;  // queued again when next enabled
        b->started = true;
        if (b->Type().hooks & kHookOnStart) CallGuarded(*b, "OnStart", [b] { b->OnStart(); });
    }
    runningStarts = false;
    startQueue.clear();
    std::swap(startQueue, startQueueNext);
}

// A behaviour can be in the list while its OnStart is still queued. The started test keeps
// FixedStep from running ahead of it; RunUpdate and RunAfterUpdate do the same.
void Scene::RunFixedStep() {
    fixedList.ForEach([](Behaviour& b) {
        if (b.started) CallGuarded(b, "FixedStep", [&b] { b.FixedStep(); });
    });
}

void Scene::RunUpdate() {
    updateList.ForEach([](Behaviour& b) {
        if (b.started) CallGuarded(b, "Update", [&b] { b.Update(); });
    });
}

void Scene::RunAfterUpdate() {
    afterList.ForEach([](Behaviour& b) {
        if (b.started) CallGuarded(b, "AfterUpdate", [&b] { b.AfterUpdate(); });
    });
}

// There is no started test here: a registered behaviour hears of the pause even before its
// OnStart.
void Scene::BroadcastPause(bool paused) {
    pauseList.ForEach([paused](Behaviour& b) { CallGuarded(b, "OnPause", [&b, paused] { b.OnPause(paused); }); });
}

// A call scheduled from inside a delayed call waits for the next pass. A method that schedules
// itself again with no delay therefore runs once per pass and does not keep the loop going.
void Scene::ScheduleCall(DelayedCall call) { (runningCalls ? newDelayedCalls : delayedCalls).push_back(std::move(call)); }

// A null key cancels every call of the owner. Entries are only marked, since RunDelayedCalls may
// be in the middle of the list; its sweep removes them later.
void Scene::CancelCalls(const Behaviour& owner, const Behaviour::MethodKeyBytes* key) {
    for (auto* list : {&delayedCalls, &newDelayedCalls})
        for (auto& c : *list)
            if (c.owner == &owner && (!key || c.key == *key)) c.cancelled = true;
}

bool Scene::HasCalls(const Behaviour& owner) const {
    for (const auto* list : {&delayedCalls, &newDelayedCalls})
        for (const auto& c : *list)
            if (c.owner == &owner && !c.cancelled) return true;
    return false;
}

// Calls run in list order and not by due time: with entries due at 1.0 and then 0.5, a pass at
// time 1.2 runs the 1.0 one first. At time 0.8 only the second runs and the first stays.
void Scene::RunDelayedCalls() {
    if (delayedCalls.empty() && newDelayedCalls.empty()) return;
    runningCalls = true;
    for (size_t i = 0; i < delayedCalls.size(); ++i) {
        DelayedCall& c = delayedCalls[i];
        if (c.cancelled) continue;
        // The handle is checked before the raw owner pointer is followed, because the owner may
        // have been freed since the call was scheduled.
        if (!Object::IsAlive(c.ownerHandle)) {
            c.cancelled = true;
            continue;
        }
        if (Time::time < c.due) continue;
        // Marked before the call, so HasCalls asked from inside the method no longer counts this
        // one, and the sweep below drops it.
        c.cancelled = true;
        Behaviour& owner = *c.owner;
        const Behaviour::DelayedMethod call = c.call;
        const Behaviour::MethodKeyBytes key = c.key;  // the call may schedule others and move c
        CallGuarded(owner, "delayed call", [&] { call(owner, key); });
    }
    runningCalls = false;
    delayedCalls.erase(std::remove_if(delayedCalls.begin(), delayedCalls.end(),
                                      [](const DelayedCall& c) { return c.cancelled; }),
                       delayedCalls.end());
    for (auto& c : newDelayedCalls) delayedCalls.push_back(std::move(c));
    newDelayedCalls.clear();
}

// The flag turns repeated requests into no-ops. A handle is queued because DestroyNow may free the
// object before the flush comes round, and a pointer would then dangle.
void Scene::Destroy(Object* object) {
    if (!object || object->destroyRequested) return;
    object->destroyRequested = true;
    destroyQueue.push_back(object->GetHandle());
}

void Scene::TearDownComponent(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    b->destroyRequested = true;
    if (b->live) {
        // Cleared before OnDisable, so a teardown started again from that hook does not run it
        // twice.
        b->live = false;
        Unregister(*b);
        CallGuarded(*b, "OnDisable", [b] { b->OnDisable(); });
    }
    // These come after OnDisable so that whatever the hook itself started or scheduled is dropped
    // as well.
    routines.StopAll(*b);
    CancelCalls(*b, nullptr);
    ForgetStart(*b);
}

// Works in passes over the whole tree: mark and collect, then disable, then OnDestroy. OnDestroy
// therefore finds the other collected objects still in memory but already disabled. The components
// are walked by index because hooks may change the list.
void Scene::TearDown(SceneObject& root) {
    std::vector<SceneObject*> tree;
    ForSubtree(root, [&](SceneObject& o) {
        o.destroyRequested = true;
        tree.push_back(&o);
    });
    for (SceneObject* o : tree) {
        o->activeInHierarchy = false;
        for (size_t i = 0; i < o->components.size(); ++i) TearDownComponent(*o->components[i]);
    }
    for (SceneObject* o : tree) {
        for (size_t i = 0; i < o->components.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->components[i].get());
            if (b && b->created) {
                b->created = false;
                CallGuarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
            }
        }
    }
}

// Only the root is unlinked from its parent. The links inside the tree stay, and the walk below
// needs them.
void Scene::Free(SceneObject& root) {
    if (Transform* p = root.transform->parent) {
        auto& siblings = p->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), root.transform), siblings.end());
        root.transform->parent = nullptr;
    }
    // Every object of the tree carries destroyRequested; take exactly this tree out of the scene.
    // A hook of the tree may still be running (it destroyed itself): the memory waits in
    // `released` until the end of the frame, while every handle reads null from now on.
    std::vector<SceneObject*> tree;
    ForSubtree(root, [&](SceneObject& o) { tree.push_back(&o); });
    // The stable partition keeps the remaining objects in creation order. Each object is looked up
    // in the tree's list, so freeing 5 objects out of 2000 costs up to about 10000 comparisons.
    auto kept = std::stable_partition(objects.begin(), objects.end(), [&](const auto& o) {
        return std::find(tree.begin(), tree.end(), o.get()) == tree.end();
    });
    for (auto it = kept; it != objects.end(); ++it) {
        for (const auto& c : (*it)->components) c->ReleaseHandle();
        (*it)->ReleaseHandle();
        released.push_back(std::move(*it));
    }
    objects.erase(kept, objects.end());
}

void Scene::DestroyNow(Object* object) {
    // The test is on the handle and not on destroyRequested, because FlushDestroyed passes in
    // objects that already carry that flag.
    if (!object || object->HandleReleased()) return;
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        // The object's own scene has to do it, as its lists, queues and ownership are there.
        if (o->scene != this) return o->scene->DestroyNow(o);
        TearDown(*o);
        // An OnDestroy of the tree may have destroyed it already.
        if (!o->HandleReleased()) Free(*o);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (c == &c->GetTransform()) {
            LogError("the Transform of '{}' cannot be destroyed alone", c->Name());
            return;
        }
        SceneObject& owner = c->Owner();
        TearDownComponent(*c);
        if (auto* b = dynamic_cast<Behaviour*>(c); b && b->created) {
            b->created = false;
            CallGuarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        // A hook may have destroyed this component or its whole object. Its memory is then already
        // held in one of the released lists, and there is nothing left to take.
        if (c->HandleReleased()) return;
        if (std::unique_ptr<Component> taken = owner.TakeComponent(*c)) {
            taken->ReleaseHandle();
            releasedComponents.push_back(std::move(taken));
        }
    }
}

// The queue is swapped out before it is walked, so hooks can add to it. If A's OnDestroy destroys
// B, the first round handles A and the second B, and only then is memory freed. A child queued
// along with its parent no longer resolves once the parent is gone.
void Scene::FlushDestroyed() {
    // OnDestroy may ask for more destruction; it is done in this same flush.
    while (!destroyQueue.empty()) {
        flushBatch.clear();
        flushBatch.swap(destroyQueue);
        for (Handle h : flushBatch)
            if (Object* o = Object::Resolve(h)) DestroyNow(o);
    }
    FreeReleased();
}

void Scene::FreeReleased() {
    // Components first: their objects may be among the released too.
    releasedComponents.clear();
    released.clear();
}

void Scene::MoveKeptObjectsTo(Scene& next) {
    // Collected first, because the loop below erases from `objects`.
    std::vector<SceneObject*> kept;
    for (const auto& o : objects)
        if (o->keepAcrossScenes && !o->transform->parent && !o->destroyRequested) kept.push_back(o.get());
    for (SceneObject* root : kept) {
        std::vector<SceneObject*> tree;
        ForSubtree(*root, [&](SceneObject& o) { tree.push_back(&o); });
        for (SceneObject* o : tree) {
            auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& p) { return p.get() == o; });
            next.objects.push_back(std::move(*it));
            objects.erase(it);
            o->scene = &next;
            for (auto& c : o->components) {
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (!b) continue;
                // The behaviour changes lists without losing its live state, so the move runs
                // neither OnDisable nor OnEnable.
                if (b->live) {
                    Unregister(*b);
                    next.Register(*b);
                }
                bool queued = false;
                // A start still pending goes along to the next scene, so OnStart runs there; the
                // entry here becomes null.
                for (Behaviour*& e : startQueue)
                    if (e == b) e = nullptr, queued = true;
                if (queued) next.startQueue.push_back(b);
                // Routines and delayed calls belong to the scene they were started in.
                routines.StopAll(*b);
                CancelCalls(*b, nullptr);
            }
        }
    }
}

void Scene::DestroyAll() {
    // If a hook destroys another root of this list at once, its memory stays in `released` until
    // FreeReleased below. The pointer can still be followed, and the second TearDown finds live
    // and created already cleared.
    for (SceneObject* root : RootObjects()) {
        TearDown(*root);
    }
    objects.clear();
    destroyQueue.clear();
    FreeReleased();
}

SceneObject* FindWithTag(std::string_view tag) {
    Scene* s = Scene::Active();
    return s ? s->FindWithTag(tag) : nullptr;
}

// Goes to the scene that holds the object, which need not be the active one. An Object that is
// neither a scene object nor a component is ignored.
void Destroy(Object* object) {
    if (!object) return;
    if (auto* o = dynamic_cast<SceneObject*>(object)) o->GetScene().Destroy(o);
    else if (auto* c = dynamic_cast<Component*>(object)) c->Owner().GetScene().Destroy(c);
}

void DestroyNow(Object* object) {
    if (!object) return;
    if (auto* o = dynamic_cast<SceneObject*>(object)) o->GetScene().DestroyNow(o);
    else if (auto* c = dynamic_cast<Component*>(object)) c->Owner().GetScene().DestroyNow(c);
}

}  // namespace bf
