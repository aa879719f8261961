/*
 * Takes the player's health from strike to recovery. AddDamage lowers it, raises Damaged or Dead
 * and starts HitRoutine; Update counts the stun down, regenerates and rewrites the effect's
 * weight; Heal caps each gain at maxHealth. OnCreate looks up the camera and the volume. Without
 * the volume the behaviour disables itself, so FillUp runs there instead of in OnStart and
 * StunWhileDisabled takes over the countdown. stunTime is the shared gate: while it is above 0,
 * strikes are ignored.
 */
#include "game/player/Health.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/PostProcessVolume.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Inventory.h"
#include "game/ui/EndScreen.h"
#include "game/player/CameraBehaviour.h"

namespace bf {

void Health::OnCreate() {
    cameraBehaviour = Owner().GetScene().FindFirst<CameraBehaviour>();
    SceneObject* tagged = Owner().GetScene().FindWithTag("HealthPP");
    healthPP = tagged ? tagged->GetComponent<PostProcessVolume>() : nullptr;
    if (!healthPP) {
        SetEnabled(false);
        // A disabled behaviour gets no first frame: fill up now, or the first strike would kill.
        FillUp();
    }
}

void Health::OnStart() {
    if (GoalBase* goal = GoalBase::Instance.Get()) {
        goal->MissionCompleted.Subscribe(this, &Health::OnMissionCompleted);
    }
    if (EndScreen* endScreen = EndScreen::Instance.Get()) endScreen->Resurrected.Subscribe(this, &Health::OnResurrected);
    FillUp();
}

void Health::OnDestroy() {
    if (GoalBase* goal = GoalBase::Instance.Get()) {
        goal->MissionCompleted.Unsubscribe(this, &Health::OnMissionCompleted);
    }
    if (EndScreen* endScreen = EndScreen::Instance.Get()) endScreen->Resurrected.Unsubscribe(this, &Health::OnResurrected);
}

void Health::OnResurrected() { Heal(1); }

// Armor is added onto maxHealth itself, so a second call would add it again. The huge heal is cut
// down to whatever is missing.
void Health::FillUp() {
    if (Inventory* inventory = Inventory::Instance())
        maxHealth += static_cast<float>(inventory->EffectCount(ItemEffect::Armor));
    Heal(1000000);
}

void Health::Heal(float value) {
    if (value <= 0) return;
    stunTime = 0;
    currentHealth += value;
    if (currentHealth > maxHealth) {
        // Healed reports what was really gained: at 4.9 of 5, a heal of 0.5 is cut by 0.4 and
        // reports 0.1.
        value -= currentHealth - maxHealth;
        currentHealth = maxHealth;
    }
    Healed.Invoke(value);
}

void Health::AddDamage(float damageValue) {
    if (damageValue <= 0 || stunTime > 0) return;
    currentHealth -= damageValue;
    if (currentHealth > 0) {
        stunTime = 0.5f;
        Damaged.Invoke(damageValue);
    } else {
        currentHealth = 0;
        // The long stun keeps further strikes from raising Dead again; Heal ends it by clearing
        // stunTime.
        stunTime = 1000000;
        Dead.Invoke();
    }
    StartRoutine(HitRoutine());
    // Without its volume this Health is disabled and its every-frame countdown never runs;
    // the stun must still end.
    if (!Enabled() && !stunCountdownRunning) StartRoutine(StunWhileDisabled());
}

Coroutine Health::HitRoutine() {
    if (CameraBehaviour* camera = cameraBehaviour.Get()) camera->SetShakeScreen(shakeRadius, shakeSpeed, this);
    float i = 0;
    co_await NextFrame{};
    for (;;) {
        // A bump of no duration is over at once.
        i = hitTime > 0 ? i + Time::deltaTime / hitTime : 1.0f;
        // Half a sine wave: with hitTime 0.4 the bump peaks at hitAmplitude after 0.2 seconds and
        // is gone at 0.4.
        if (PostProcessVolume* volume = healthPP.Get()) volume->weight += std::sin(i * Pi) * hitAmplitude;
        if (i >= 1) {
            if (CameraBehaviour* camera = cameraBehaviour.Get()) camera->SetShakeScreen(0, 0, this);
            co_return;
        }
        co_await NextFrame{};
    }
}

Coroutine Health::StunWhileDisabled() {
    stunCountdownRunning = true;
    while (stunTime > 0 && !Enabled()) {
        co_await NextFrame{};
        // Asked again after the wait, since Update does the counting once the behaviour is
        // enabled.
        if (!Enabled()) stunTime -= Time::deltaTime;
    }
    stunCountdownRunning = false;
}

void Health::Update() {
    stunTime -= Time::deltaTime;
    // Health 0 is left out, so a dead player doesn't regenerate back to life.
    if (currentHealth > 0 && currentHealth < maxHealth) Heal(regenSpeed * Time::deltaTime);
    PostProcessVolume* volume = healthPP.Get();
    if (!volume) return;
    const GoalBase* goal = GoalBase::Instance.Get();
    // With maxHealth 5 and a threshold of 0.6 the effect starts below 3 points, and its base is
    // 0.5 at 1.5 points.
    const float base = goal && goal->IsFailed ? 1.0f : InverseLerp(maxHealth * ppTresholdNormalized, 0, currentHealth);
    volume->weight = base <= 0 ? 0.0f : Clamp01(base + std::sin(static_cast<float>(Time::time) * frequency) * amplitude);
}

void Health::Describe(TypeBuilder<Health>& t) {
    t.Field("regenSpeed", &Health::regenSpeed)
        .Field("maxHealth", &Health::maxHealth)
        .Field("ppTresholdNormalized", &Health::ppTresholdNormalized)
        .Field("amplitude", &Health::amplitude)
        .Field("frequency", &Health::frequency)
        .Field("hitAmplitude", &Health::hitAmplitude)
        .Field("hitTime", &Health::hitTime)
        .Field("shakeRadius", &Health::shakeRadius)
        .Field("shakeSpeed", &Health::shakeSpeed)
        .Method("Heal", &Health::Heal);
}

}  // namespace bf
