// Contacts: touching pairs are gathered after the step, de-duplicated, compared with the last
// step's, and the pairs that began touching are sent to both sides.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf::physics {
namespace {
constexpr float kTouchSlop = 0.005f;  // metres: points this close count as touching

// Callers pass the lower id first, so ids 3 and 7 give 3 in the high half and 7 in the low half
// whichever side Bullet names first. ForgetTouches splits the key the same way.
uint64_t KeyOf(const ColliderNode* a, const ColliderNode* b) { return (static_cast<uint64_t>(a->id) << 32) | b->id; }
RigidBody* BodyOf(const ColliderNode* n) { return n->body ? n->body->body : nullptr; }
Handle HandleOf(const RigidBody* b) { return b ? b->GetHandle() : Handle{}; }
// A body recorded with the event, unless a callback has destroyed it since.
RigidBody* Alive(RigidBody* b, Handle h) { return b && Object::IsAlive(h) ? b : nullptr; }
}  // namespace

// A collider without a body counts as still. A simulated body reports the velocity saved before
// the step, because by the time contacts are gathered the solver has already changed the current
// one.
Vector3 WorldImpl::VelocityOf(const ColliderNode* n) const {
    const BodyNode* b = n->body;
    if (!b) return Vector3(0);
    return FromBt(b->kinematic ? b->rb->getLinearVelocity() : b->preStepVelocity);
}

void WorldImpl::AddTouch(ColliderNode* a, ColliderNode* b, bool trigger, const btVector3& point, const btVector3& normalOnB,
                         float separation, const Vector3& relativeVelocity, size_t start) {
    Vector3 normal = FromBt(normalOnB);
    Vector3 velocity = relativeVelocity;
    // Ordering by id gives a pair a single key. The normal and the velocity are both relative to
    // the order of the sides, so they flip together with the swap.
    if (a->id > b->id) {
        std::swap(a, b);
        normal = -normal;
        velocity = -velocity;
    }
    const uint64_t key = KeyOf(a, b);
    TouchRecord* r = nullptr;
    // Only records from start on are searched, which keeps the scan short. A record of the same
    // pair from before start stays separate, and FindEnters drops the repeat.
    for (size_t i = start; i < touching.size(); ++i)
        if (touching[i].key == key) r = &touching[i];
    if (!r) {
        touching.emplace_back();
        r = &touching.back();
        r->key = key;
        r->a = a;
        r->b = b;
        r->trigger = trigger;
        r->relativeVelocity = velocity;
    }
    // Points past the fourth are dropped. The relative velocity stays the one given with the
    // pair's first point.
    if (r->pointCount < 4) r->points[r->pointCount++] = ContactPoint{FromBt(point), normal, separation};
}

void WorldImpl::CollectManifolds() {
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!trigger) {
            // Set for any contact point of a solid pair, before the slop and layer tests below, so
            // a body can be in contact without a touch being recorded.
            if (auto* w = static_cast<ObjectOwner*>(o0->getUserPointer()); w && w->body) w->body->inContact = true;
            if (auto* w = static_cast<ObjectOwner*>(o1->getUserPointer()); w && w->body) w->body->inContact = true;
        }
        const size_t start = touching.size();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Distance is negative when the shapes overlap and positive across a gap: -0.01 and
            // 0.004 count as touching, 0.006 does not.
            if (p.getDistance() > kTouchSlop) continue;
            ColliderNode* a = ColliderOf(o0, p.m_index0);
            ColliderNode* b = ColliderOf(o1, p.m_index1);
            // The broadphase filters a body by the union of its parts' layers, so a pair can get
            // this far although these two colliders' own layers do not collide.
            if (!a || !b || a == b || !settings.LayersCollide(a->Layer(), b->Layer())) continue;
            AddTouch(a, b, trigger, p.getPositionWorldOnB(), p.m_normalWorldOnB, p.getDistance(), VelocityOf(a) - VelocityOf(b),
                     start);
        }
    }
}

void WorldImpl::FindEnters() {
    // Sorting puts repeats of a pair side by side and leaves touchedScratch in order, which the
    // binary search needs in the next step.
    std::sort(touching.begin(), touching.end(), [](const TouchRecord& x, const TouchRecord& y) { return x.key < y.key; });
    touchedScratch.clear();
    for (size_t i = 0; i < touching.size(); ++i) {
        const TouchRecord& r = touching[i];
        if (!touchedScratch.empty() && touchedScratch.back() == r.key) continue;  // met twice (sweep and step)
        touchedScratch.push_back(r.key);
        if (std::binary_search(touchedBefore.begin(), touchedBefore.end(), r.key)) continue;
        RigidBody* bodyA = BodyOf(r.a);
        RigidBody* bodyB = BodyOf(r.b);
        // Handles are taken now, while both sides exist; Dispatch and SendTo test them before they
        // use the raw pointers.
        EnterEvent e{r.a->collider, r.b->collider, r.a->handle, r.b->handle, bodyA, bodyB, HandleOf(bodyA), HandleOf(bodyB),
                     r.trigger, r.relativeVelocity, r.pointCount, {}};
        std::copy(r.points, r.points + r.pointCount, e.points);
        enters.push_back(e);
    }
    // Swapping keeps the storage of both lists. The old keys left in touchedScratch are cleared at
    // the next call.
    touchedBefore.swap(touchedScratch);
}

void WorldImpl::Dispatch() {
    // A callback that leads back here returns at once, so the events are walked by the outer call
    // alone.
    if (dispatching) return;
    dispatching = true;
    for (size_t i = 0; i < enters.size(); ++i) {
        const EnterEvent& e = enters[i];
        if (!Object::IsAlive(e.ha) || !Object::IsAlive(e.hb)) continue;
        SendTo(*e.a, *e.b, e, true);
        // Tested again because the callbacks of the first side may have destroyed either collider.
        if (!Object::IsAlive(e.ha) || !Object::IsAlive(e.hb)) continue;
        SendTo(*e.b, *e.a, e, false);
    }
    enters.clear();
    dispatching = false;
}

void WorldImpl::SendTo(Collider& self, Collider& other, const EnterEvent& e, bool sideA) {
    const uint32_t hook = e.trigger ? kHookOnTrigger : kHookOnContact;
    // Receivers are listed in full before the first call, so a callback that adds or removes
    // components does not disturb the walk over an object's component list.
    receivers.clear();
    auto gather = [&](const SceneObject& o) {
        for (const auto& c : o.Components()) {
            // Only behaviours have hook bits: no cast needed to find the receivers.
            if (!(c->Type().hooks & hook)) continue;
            auto* b = static_cast<Behaviour*>(c.get());
            if (b->IsActiveAndEnabled()) receivers.emplace_back(b, b->GetHandle());
        }
    };
    gather(self.Owner());
    RigidBody* body = sideA ? Alive(e.bodyA, e.hBodyA) : Alive(e.bodyB, e.hBodyB);
    // When the body sits on the collider's own object its behaviours are already listed; gathering
    // again would call each of them twice.
    if (body && &body->Owner() != &self.Owner()) gather(body->Owner());
    if (receivers.empty()) return;

    Contact contact;
    if (!e.trigger) {
        contact.collider = &other;
        contact.rigidBody = sideA ? Alive(e.bodyB, e.hBodyB) : Alive(e.bodyA, e.hBodyA);
        contact.thisCollider = &self;
        // The stored velocity is a's minus b's: with a at 3 and b at 1 along an axis, a's side
        // gets 2 and b's side -2. The normals flip likewise, so they point towards the receiver.
        contact.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
        contact.pointCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i) {
            contact.points[i] = e.points[i];
            if (!sideA) contact.points[i].normal = -contact.points[i].normal;
        }
    }
    const Handle otherHandle = other.GetHandle();
    for (size_t i = 0; i < receivers.size(); ++i) {
        // Named, not a structured binding: some compilers will not capture a binding in a lambda.
        Behaviour* b = receivers[i].first;
        const Handle h = receivers[i].second;
        // Without the other collider nobody has anything left to be told, so the whole loop ends;
        // a receiver that died or was disabled meanwhile is merely skipped.
        if (!Object::IsAlive(otherHandle)) return;
        if (!Object::IsAlive(h) || !b->IsActiveAndEnabled()) continue;
        if (e.trigger) CallGuarded(*b, "OnTrigger", [&] { b->OnTrigger(other); });
        else CallGuarded(*b, "OnContact", [&] { b->OnContact(contact); });
    }
}

}  // namespace bf::physics
