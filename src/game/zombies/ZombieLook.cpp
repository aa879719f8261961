/*
 * Turns the Enemy's state into the body renderer's colour and glow. Update compares health and
 * burning with what was last seen and calls Apply only on a change or while a flash runs;
 * OnTakeFromPool resets that memory, so a reused zombie starts without its former glow or
 * charring.
 */
#include "game/zombies/ZombieLook.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/zombies/Enemy.h"

namespace bf {

void ZombieLook::OnCreate() {
    body = FindInChildren<SkinnedMeshRenderer>();
    enemy = GetComponent<Enemy>();
    OnTakeFromPool();
}

void ZombieLook::OnTakeFromPool() {
    const Enemy* e = enemy.Get();
    lastHealth = e ? e->CurrentHealth() : 0;
    flashLeft = 0;
    shownBurning = false;
    Apply();
}

void ZombieLook::Update() {
    const Enemy* e = enemy.Get();
    if (!e) return;
    bool changed = false;
    if (e->CurrentHealth() < lastHealth) {
        flashLeft = flashTime;
        changed = true;
    }
    // Stored after the comparison, and on a rise too, so the next drop is measured from the
    // current health.
    lastHealth = e->CurrentHealth();
    if (flashLeft > 0) {
        flashLeft -= Time::deltaTime;
        changed = true;
    }
    if (e->IsBurning() != shownBurning) {
        shownBurning = e->IsBurning();
        changed = true;
    }
    if (changed) Apply();
}

void ZombieLook::Apply() {
    Renderer* r = body.Get();
    if (!r) return;
    r->SetColor(shownBurning ? Lerp(tint, burntColor, burnt) : tint);
    // The glow fades linearly: with 0.075 s left of 0.15, 0.55 becomes 0.275. The flashTime test
    // prevents a division by zero.
    r->emission = flashTime > 0 && flashLeft > 0 ? flashEmission * flashLeft / flashTime : 0.0f;
}

void ZombieLook::Describe(TypeBuilder<ZombieLook>& t) {
    t.Field("tint", &ZombieLook::tint)
        .Field("burntColor", &ZombieLook::burntColor)
        .Field("burnt", &ZombieLook::burnt)
        .Field("flashEmission", &ZombieLook::flashEmission)
        .Field("flashTime", &ZombieLook::flashTime);
}

}  // namespace bf
