/*
 * Flies an arrow by its own integration and settles what it hits. OnTakeFromPool resets it, Launch
 * sets its impulse and isDangerous, and FixedStep moves it while that flag holds. OnContact
 * handles solid contacts with a weak bounce; OnTrigger handles enemies, where the arrow pierces,
 * sticks or glances off armour. Every ending except piercing clears isDangerous, which stops the
 * stepping and further hits, and a bounced arrow is handed back to the physics body's gravity.
 */
#include "game/player/Arrow.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/PoolManager.h"
#include "game/core/RendererObserver.h"
#include "game/core/Sound.h"
#include "game/missions/Inventory.h"
#include "game/zombies/Enemy.h"

namespace bf {

void Arrow::OnCreate() {
    rendererObserver = GetComponent<RendererObserver>();
    rigidbody = GetComponent<RigidBody>();
    layerMask = LayerMask::GetMask({"Corpse"});
    if (RigidBody* body = rigidbody.Get(); body && centerOfMass) body->SetCenterOfMass(centerOfMass->LocalPosition());
    // There is no break, so with several enabled solid colliders the last one found is kept; it is
    // the one switched off when the arrow sticks.
    for (Collider* c : FindAllInChildren<Collider>()) {
        if (!c->IsTrigger() && c->Enabled()) collider = c;
    }
}

// Undoes what the last flight left behind: a stuck arrow comes back kinematic, with its collider
// off and parented to a body part. It stays harmless until Launch.
void Arrow::OnTakeFromPool() {
    RigidBody* body = rigidbody.Get();
    if (body) body->SetVelocity(Vector3Zero);
    if (RendererObserver* observer = rendererObserver.Get()) observer->SetEnabled(false);
    ignoreEnemies.clear();
    Inventory* inventory = Inventory::Instance();
    // Several perforation effects still pierce just one enemy per shot.
    currentPerforatingCount = inventory && inventory->EffectCount(ItemEffect::Perforation) > 0 ? 1 : 0;
    if (body) body->SetKinematic(false);
    isDangerous = false;
    if (Collider* c = collider.Get()) c->SetEnabled(true);
    GetTransform().SetParent(nullptr, true);
}

void Arrow::Launch(float forceValue) {
    gravityVelocity = Vector3Zero;
    const float force = Clamp01(forceValue);
    // Force picks a point between the limits: with limits of 10 and 30, a force of 0.5 gives 20.
    launchImpulse = GetTransform().Forward() * (minLaunchForce + (maxLaunchForce - minLaunchForce) * force);
    if (launchSound && source) launchSound->Play(*source, force);
    // FixedStep adds gravity itself, so the body's own must be off or the arrow would fall twice
    // as fast.
    if (RigidBody* body = rigidbody.Get()) body->SetUseGravity(false);
    isDangerous = true;
}

void Arrow::FixedStep() {
    if (!isDangerous) return;
    RigidBody* body = rigidbody.Get();
    if (!body) return;
    const float step = Time::fixedDeltaTime;
    // Gravity gathers apart from launchImpulse, which stays as launched; PitchValue depends on
    // that.
    gravityVelocity += Physics::Gravity() * step;
    const Vector3 v = Velocity();
    body->MovePosition(GetTransform().Position() + v * step);
    body->MoveRotation(LookRotation(v, Vector3Up));
}

// Reverses Launch's mapping, so a hit sounds by how hard the arrow was shot, however long it has
// flown.
float Arrow::PitchValue() const { return InverseLerp(minLaunchForce, maxLaunchForce, Magnitude(launchImpulse)); }

void Arrow::StopFlight(bool observe) {
    isDangerous = false;
    if (observe) {
        if (RendererObserver* observer = rendererObserver.Get()) observer->SetEnabled(true);
    }
}

void Arrow::OnContact(const Contact& contact) {
    if (!isDangerous) return;
    RigidBody* body = rigidbody.Get();
    if (!body) return;
    const Vector3 v = Velocity();
    body->SetUseGravity(true);
    // Without contact points the surface is taken to face the arrow head-on, which sends it back
    // the way it came.
    const Vector3 normal = contact.pointCount > 0 ? contact.points[0].normal : -GetTransform().Forward();
    // A quarter of the speed is kept: 20 m/s in gives 5 m/s out.
    body->SetVelocity(0.25f * Reflect(v, normal));
    StopFlight(true);
}

bool Arrow::Ignores(const Collider& other) const {
    for (const Ref<Enemy>& passed : ignoreEnemies) {
        const Enemy* e = passed.Get();
        // An enemy destroyed since it was pierced leaves an empty reference.
        if (!e) continue;
        for (const Ref<Collider>& c : e->Colliders())
            if (c.Get() == &other) return true;
    }
    return false;
}

bool Arrow::Ignores(const Enemy* enemy) const {
    for (const Ref<Enemy>& passed : ignoreEnemies)
        if (passed.Get() == enemy) return true;
    return false;
}

void Arrow::OnTrigger(Collider& other) {
    // A pierced enemy has more colliders along the path; without this test the same arrow would
    // wound it again on the next one.
    if (Ignores(other)) return;
    if (!isDangerous || other.IsTrigger()) return;
    Enemy* enemy = other.FindInParents<Enemy>();
    if (!enemy) return;

    Transform& t = GetTransform();
    Collider* hitCollider = &other;
    // The collider that was touched and its centre serve as the hit if the ray below finds no body
    // part.
    Vector3 hitPoint = other.Bounds().center;
    Vector3 hitNormal = -t.Forward();
    // Which body part the arrow meets: a ray along it from behind its origin, on the body parts only.
    const Vector3 position = t.Position();
    const Vector3 centre = centerOfMass ? centerOfMass->Position() : position;
    // The start mirrors the centre of mass about the origin: with the centre 0.3 m ahead, the ray
    // begins 0.3 m behind, so a part the tip has already entered can still be met from outside.
    const Ray ray{position + (position - centre), t.Forward()};
    const int n = Physics::RaycastAll(ray, rayCastResults.data(), static_cast<int>(rayCastResults.size()), 1.0f,
                                      layerMask, QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i) {
        const RaycastHit& hit = rayCastResults[static_cast<size_t>(i)];
        if (!hit.collider) continue;
        Enemy* owner = hit.collider->FindInParents<Enemy>();
        // Hits that belong to no enemy, or to one already pierced, are passed over; the first
        // other hit in the returned order wins.
        if (!owner || Ignores(owner)) continue;
        hitCollider = hit.collider;
        hitPoint = hit.point;
        hitNormal = hit.normal;
        break;
    }

    const Vector3 v = Velocity();
    if (enemy->AddDamage(hitCollider, 5.0f * v)) {
        if (meatHitSound && source) meatHitSound->Play(*source, PitchValue());
        // The arrow flies on with its speed unchanged. The count drops from 1 to 0, so the next
        // enemy wounded stops it.
        if (currentPerforatingCount >= 1) {
            ignoreEnemies.emplace_back(enemy);
            --currentPerforatingCount;
            return;
        }
        // Stick: the centre of mass a little past the middle of the body part, and ride along with it.
        const Vector3 comOffset = centerOfMass ? ExtensionMethods::LocalToWorld(t, centerOfMass->LocalPosition()) : Vector3Zero;
        t.SetPosition(hitCollider->Bounds().center - comOffset + t.Forward() * penetrating);
        isDangerous = false;
        // The solid collider goes off so that it does not push against the body it sits in, and
        // the kinematic body below follows its new parent instead of being simulated.
        if (Collider* solid = collider.Get()) solid->SetEnabled(false);
        t.SetParent(&hitCollider->GetTransform(), true);
        if (RigidBody* body = rigidbody.Get()) body->SetKinematic(true);
        return;
    }
    // Armor: sparks, and the arrow bounces back tumbling.
    if (sparkParticle) PoolManager::Create(sparkParticle, hitPoint, LookRotation(hitNormal, Vector3Up));
    RigidBody* body = rigidbody.Get();
    // FixedStep stops moving the arrow once StopFlight clears isDangerous, so from here the body
    // needs its own gravity to fall.
    if (body) body->SetUseGravity(true);
    StopFlight(true);
    if (body) {
        const Vector3 at = centerOfMass ? centerOfMass->Position() : t.Position();
        body->ApplyForceAt(-t.Forward() * 2.0f, at, ForceMode::VelocityChange);
    }
    if (armorHitSound && source) armorHitSound->Play(*source, PitchValue());
}

void Arrow::Describe(TypeBuilder<Arrow>& t) {
    t.Field("centerOfMass", &Arrow::centerOfMass)
        .Field("penetrating", &Arrow::penetrating)
        .Field("sparkParticle", &Arrow::sparkParticle)
        .Field("minLaunchForce", &Arrow::minLaunchForce)
        .Field("maxLaunchForce", &Arrow::maxLaunchForce)
        .Field("source", &Arrow::source)
        .Field("launchSound", &Arrow::launchSound)
        .Field("meatHitSound", &Arrow::meatHitSound)
        .Field("armorHitSound", &Arrow::armorHitSound);
}

}  // namespace bf
