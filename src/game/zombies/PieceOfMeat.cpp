/*
 * Switches a chunk of flesh between two modes, decoration and free body, by toggling its collider,
 * physics body and renderer observer together. OnCreate caches these components and the original
 * scale, so it must run before the other calls can have their effect. Contacts leave a blood mark
 * from the pool.
 */
#include "game/zombies/PieceOfMeat.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/core/PoolManager.h"
#include "game/core/RendererObserver.h"

namespace bf {

void PieceOfMeat::OnCreate() {
    collider = GetComponent<Collider>();
    rigidbody = GetComponent<RigidBody>();
    rendererObserver = GetComponent<RendererObserver>();
    initialScale = GetTransform().LocalScale();
}

// Undoes any scaling from the previous use, so that it does not carry over.
void PieceOfMeat::OnTakeFromPool() { GetTransform().SetLocalScale(initialScale); }

void PieceOfMeat::SaveRotation() { localRotation = GetTransform().LocalRotation(); }

void PieceOfMeat::OnSpawn() {
    onZombie = true;
    if (Collider* c = collider.Get()) c->SetEnabled(false);
    if (RigidBody* b = rigidbody.Get()) b->SetKinematic(true);
    if (RendererObserver* o = rendererObserver.Get()) o->SetEnabled(false);
}

void PieceOfMeat::Launch(const Vector3& force) {
    onZombie = false;
    GetTransform().SetParent(nullptr, true);
    // Must come before the push below, because a kinematic body does not respond to forces.
    if (RigidBody* b = rigidbody.Get()) b->SetKinematic(false);
    if (RendererObserver* o = rendererObserver.Get()) o->SetEnabled(true);
    if (Collider* c = collider.Get()) c->SetEnabled(true);
    if (RigidBody* b = rigidbody.Get()) {
        // VelocityChange ignores mass: a force of (100, 0, 0) gives a velocity change of (5, 5,
        // 0), the 5 upwards being added whatever the force.
        b->ApplyForce(force * 0.05f + Vector3(0, 5, 0), ForceMode::VelocityChange);
        b->SetAngularVelocity(force);
    }
}

void PieceOfMeat::OnContact(const Contact& contact) {
    if (contact.pointCount < 1 || !bloodParticle) return;
    const Vector3 p = contact.points[0].point;
    // The mark goes to height 0 whatever was hit: a contact at (2, 1.3, 4) leaves it at (2, 0, 4).
    PoolManager::Create(bloodParticle, Vector3(p.x, 0, p.z), Quaternion(1, 0, 0, 0));
}

void PieceOfMeat::Describe(TypeBuilder<PieceOfMeat>& t) {
    t.Field("bloodParticle", &PieceOfMeat::bloodParticle).Method("SaveRotation", &PieceOfMeat::SaveRotation);
}

}  // namespace bf
