#pragma once
// A dropped coin carrying progress for one locked item: thrown up, it lands, drifts along the
// level towards the player and is collected once his hips come within its radius along z.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/IPool.h"

namespace bf {

class Item;
class MeshRenderer;
class SpriteRenderer;
template <class T>
class TypeBuilder;

class Coin : public Behaviour, public IPool {
public:
    const Item* item = nullptr;  // set by the factory
    bool collected = false;
    float fadingTime = 0.4f;           // seconds of the fade after collection
    float endScale = 2;                // the sprites' scale factor at the end of the fade
    float pseudoColliderRadius = 0.25f;  // metres: landing height and pick-up distance along z
    std::vector<Ref<SpriteRenderer>> spriteRenderers;
    std::vector<Ref<MeshRenderer>> meshRenderers;
    Vector3 velocity{0};  // m/s, set by the factory
    std::vector<float> spriteRenderersInitialScales;
    std::vector<float> meshRenderersInitialScales;

    // Every sprite shows the item's unlock picture.
    void UpdateSprites();

    void OnCreate() override;
    void OnTakeFromPool() override;
    void Update() override;

    static void Describe(TypeBuilder<Coin>& t);

private:
    Coroutine Fading();
};

}  // namespace bf
