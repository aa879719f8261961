/*
 * Moves a survivor to its end point and handles its death and revival. Update walks while nothing
 * stops it, then sets reached and reports one arrival to the current goal. AddDamage sets _dead
 * and raises Dead, and the end screen's Resurrected event clears _dead again. Zombies read the
 * same flag through ZombieTarget::Eatable.
 */
#include "game/missions/NPC.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/PoolManager.h"
#include "game/core/Sound.h"
#include "game/missions/GoalBase.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/ZombieTarget.h"

namespace bf {

void NPC::OnCreate() {
    animator = GetComponent<Animator>();
    if (!animator) animator = FindInChildren<Animator>();
    // Zombies that reach a dead survivor eat it instead of striking.
    if (ZombieTarget* target = GetComponent<ZombieTarget>()) target->Eatable = [this] { return _dead; };
}

void NPC::OnStart() {
    if (EndScreen* end = EndScreen::Instance.Get()) end->Resurrected.Subscribe(this, &NPC::OnResurrected);
}

// The end screen may be gone by now, hence the second lookup; the pair passed must match the one
// subscribed in OnStart.
void NPC::OnDestroy() {
    if (EndScreen* end = EndScreen::Instance.Get()) end->Resurrected.Unsubscribe(this, &NPC::OnResurrected);
}

// Leaves reached as it is, so a survivor that had already arrived is not counted a second time.
void NPC::OnResurrected() {
    _dead = false;
    if (Animator* a = animator.Get()) a->SetTrigger("resurrection");
}

void NPC::Update() {
    Animator* a = animator.Get();
    const GoalBase* goal = GoalBase::Instance.Get();
    // With no goal in the scene nothing is over, and the survivor walks on.
    const bool goalOver = goal && (goal->IsComplete() || goal->IsFailed);
    const Transform* end = endPosition.Get();
    // A dead survivor stops only because its death fails the goal.
    if (reached || goalOver || !end) {
        if (a) a->SetFloat("speed", 0);
        return;
    }
    if (a) a->SetFloat("speed", speed);
    Transform& t = GetTransform();
    Vector3 v = end->Position() - t.Position();
    // The height is dropped for distance and heading only, which keeps the body upright on slopes.
    // The position below still blends towards the real height of the end point.
    v.y = 0;
    const float m = Magnitude(v);
    // Also keeps the division by m and LookRotation away from a zero vector.
    if (m > 0) {
        // A constant horizontal speed that lands exactly on the end point.
        t.SetPosition(Lerp(t.Position(), end->Position(), Clamp01(Time::deltaTime * speed / m)));
        const Quaternion target = LookRotation(v, Vector3Up);
        const Quaternion current = t.Rotation();
        if (!QuatEquals(current, target)) {
            const float angle = Angle(current, target);
            // The share of the remaining angle that gives a constant turn rate: at 180 degrees per
            // second, 0.05 s allows 9 degrees, so a 90 degree turn gets 0.1. The test on angle
            // prevents a division by zero.
            if (angle > 0) t.SetRotation(Slerp(current, target, Time::deltaTime * static_cast<float>(rotationSpeed) / angle));
        }
        return;
    }
    // Comes on a frame after the landing step, when m is 0. Setting reached sends later frames to
    // the early return, so the goal gets its 1 once.
    reached = true;
    if (GoalBase* g = GoalBase::Instance.Get()) g->AddValue(GoalType::Escort, 1);
}

void NPC::AddDamage(float) {
    // Further strikes on a body are ignored, so sound, blood and Dead happen once per death; after
    // a resurrection they can happen again.
    if (_dead) return;
    if (AudioSource* s = audioSource.Get(); s && deathSound) deathSound->Play(*s, Random::Value());
    if (bloodParticle) PoolManager::Create(bloodParticle, GetTransform().Position() + Vector3(0, 1, 0));
    // Set before Dead is raised, so listeners that ask IsDead already get true.
    _dead = true;
    if (Animator* a = animator.Get()) {
        // Drops a resurrection trigger still pending, which could otherwise raise the body again
        // after this death.
        a->ResetTrigger("resurrection");
        // A count of 3 picks among "death0" to "death2"; a count of 0 or less is raised to 1 and
        // gives "death0".
        deathTrigger = "death" + std::to_string(Random::Range(0, std::max(deathAnimationCount, 1)));
        a->SetTrigger(deathTrigger);
    }
    Dead.Invoke();
}

void NPC::Describe(TypeBuilder<NPC>& t) {
    t.Field("bloodParticle", &NPC::bloodParticle)
        .Field("deathAnimationCount", &NPC::deathAnimationCount)
        .Field("rotationSpeed", &NPC::rotationSpeed)
        .Field("endPosition", &NPC::endPosition)
        .Field("speed", &NPC::speed)
        .Field("audioSource", &NPC::audioSource)
        .Field("deathSound", &NPC::deathSound);
}

}  // namespace bf
