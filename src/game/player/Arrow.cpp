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
#include "game/core/RendererObserver.h"
#include "game/core/Sound.h"
#include "game/missions/Inventory.h"

namespace bf {

void Arrow::OnCreate() {
    rendererObserver = GetComponent<RendererObserver>();
    rigidbody = GetComponent<RigidBody>();
    layerMask = LayerMask::GetMask({"Corpse"});
    if (RigidBody* body = rigidbody.Get(); body && centerOfMass) body->SetCenterOfMass(centerOfMass->LocalPosition());
    for (Collider* c : FindAllInChildren<Collider>()) {
        if (!c->IsTrigger() && c->Enabled()) collider = c;
    }
}

void Arrow::OnTakeFromPool() {
    RigidBody* body = rigidbody.Get();
    if (body) body->SetVelocity(Vector3Zero);
    if (RendererObserver* observer = rendererObserver.Get()) observer->SetEnabled(false);
    ignoreEnemies.clear();
    Inventory* inventory = Inventory::Instance();
    currentPerforatingCount = inventory && inventory->EffectCount(ItemEffect::Perforation) > 0 ? 1 : 0;
    if (body) body->SetKinematic(false);
    isDangerous = false;
    if (Collider* c = collider.Get()) c->SetEnabled(true);
    GetTransform().SetParent(nullptr, true);
}

void Arrow::Launch(float forceValue) {
    gravityVelocity = Vector3Zero;
    const float force = Clamp01(forceValue);
    launchImpulse = GetTransform().Forward() * (minLaunchForce + (maxLaunchForce - minLaunchForce) * force);
    if (launchSound && source) launchSound->Play(*source, force);
    if (RigidBody* body = rigidbody.Get()) body->SetUseGravity(false);
    isDangerous = true;
}

void Arrow::FixedStep() {
    if (!isDangerous) return;
    RigidBody* body = rigidbody.Get();
    if (!body) return;
    const float step = Time::fixedDeltaTime;
    gravityVelocity += Physics::Gravity() * step;
    const Vector3 v = Velocity();
    body->MovePosition(GetTransform().Position() + v * step);
    body->MoveRotation(LookRotation(v, Vector3Up));
}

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
    const Vector3 normal = contact.pointCount > 0 ? contact.points[0].normal : -GetTransform().Forward();
    body->SetVelocity(0.25f * Reflect(v, normal));
    StopFlight(true);
}

void Arrow::OnTrigger(Collider&) {}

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
