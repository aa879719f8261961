/*
 * Moves a pooled coin from its throw to pick-up and fade, computing the motion itself. OnCreate
 * gathers renderers and starting scales; OnTakeFromPool puts them back, because the previous fade
 * left them transparent or resized. Update applies gravity and the magnet until the player is near
 * enough, then reports to the factory and starts Fading, which finally hands the object to the
 * pool manager.
 */
#include "game/missions/Coin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/PoolManager.h"
#include "game/missions/CoinFactory.h"
#include "game/missions/Item.h"
#include "game/player/Player.h"

namespace bf {

void Coin::OnCreate() {
    // Each renderer list is paired by index with its scales, so all four are emptied and filled
    // together.
    spriteRenderers.clear();
    meshRenderers.clear();
    spriteRenderersInitialScales.clear();
    meshRenderersInitialScales.clear();
    for (SpriteRenderer* r : FindAllInChildren<SpriteRenderer>(true)) {
        spriteRenderers.emplace_back(r);
        // Only x is kept and later applied to all three axes, so the scale is taken to be uniform.
        spriteRenderersInitialScales.push_back(r->GetTransform().LocalScale().x);
    }
    for (MeshRenderer* r : FindAllInChildren<MeshRenderer>(true)) {
        meshRenderers.emplace_back(r);
        meshRenderersInitialScales.push_back(r->GetTransform().LocalScale().x);
    }
}

void Coin::OnTakeFromPool() {
    // Without this a reused coin would leave Update at once and hang in the air.
    collected = false;
    for (size_t i = 0; i < spriteRenderers.size(); ++i)
        if (SpriteRenderer* r = spriteRenderers[i].Get()) {
            r->color = Color::white;
            r->GetTransform().SetLocalScale(Vector3(spriteRenderersInitialScales[i]));
        }
    for (size_t i = 0; i < meshRenderers.size(); ++i)
        if (MeshRenderer* r = meshRenderers[i].Get()) r->GetTransform().SetLocalScale(Vector3(meshRenderersInitialScales[i]));
}

void Coin::UpdateSprites() {
    for (const Ref<SpriteRenderer>& ref : spriteRenderers)
        if (SpriteRenderer* r = ref.Get()) r->sprite = item ? item->UnlockImage : nullptr;
}

void Coin::Update() {
    if (collected) return;
    const float dt = Time::deltaTime;
    Transform& t = GetTransform();
    // Signed: positive when the player is further along z than the coin.
    const float a = Player::HipsPosition().z - t.Position().z;
    // Only the distance along the level counts, at any height.
    if (std::abs(a) <= pseudoColliderRadius) {
        if (CoinFactory* factory = CoinFactory::Instance.Get()) factory->Collect(*this);
        // Stops both movement and a second pick-up while the fade runs.
        collected = true;
        StartRoutine(Fading());
        return;
    }
    const float magnet = CoinFactory::Instance ? CoinFactory::Instance->MagnetAcceleration : 0.0f;
    // Despite its name the magnet value acts as a speed: it is added to this frame's movement and
    // never builds up in velocity. A value of 3 over 0.02 s moves the coin 0.06 towards the
    // player.
    const Vector3 drift = (a > 0 ? 1.0f : -1.0f) * magnet * Vector3(0, 0, 1);
    Vector3 position = t.Position() + dt * (velocity + drift);
    velocity += Physics::Gravity() * dt;
    // The ground is taken as y = 0, with the coin resting one radius above it.
    if (position.y < pseudoColliderRadius) {
        position.y = pseudoColliderRadius;
        // The absolute value makes the bounce point upwards whatever the sign: -4 becomes 2.
        velocity.y = 0.5f * std::abs(velocity.y);
        // The first touch of the ground all but stops the throw along the ground.
        velocity.x *= dt * 0.01f;
        velocity.z *= dt * 0.01f;
    }
    t.SetPosition(position);
}

Coroutine Coin::Fading() {
    const Color fade{1, 1, 1, 0};
    float i = 0;
    co_await NextFrame{};
    while (true) {
        // A fading time of 0 ends the fade on its first frame.
        i += fadingTime > 0 ? Time::deltaTime / fadingTime : 1.0f;
        const float k = std::clamp(i, 0.0f, 1.0f);
        for (size_t n = 0; n < spriteRenderers.size(); ++n)
            if (SpriteRenderer* r = spriteRenderers[n].Get()) {
                r->color = Lerp(Color::white, fade, k);
                // With endScale 2 and a starting scale of 0.5, the halfway point gives 0.75 and
                // the end 1.
                r->GetTransform().SetLocalScale(Vector3(spriteRenderersInitialScales[n] * (1 + (endScale - 1) * k)));
            }
        // Meshes shrink to nothing while the sprites grow.
        for (size_t n = 0; n < meshRenderers.size(); ++n)
            if (MeshRenderer* r = meshRenderers[n].Get())
                r->GetTransform().SetLocalScale(Vector3(meshRenderersInitialScales[n] * (1 - k)));
        // Tested after drawing, so the final state at k = 1 is applied before the coin goes.
        if (i >= 1) break;
        co_await NextFrame{};
    }
    PoolManager::Erase(&Owner());
}

void Coin::Describe(TypeBuilder<Coin>& t) {
    t.Field("fadingTime", &Coin::fadingTime)
        .Field("endScale", &Coin::endScale)
        .Field("pseudoColliderRadius", &Coin::pseudoColliderRadius);
}

}  // namespace bf
