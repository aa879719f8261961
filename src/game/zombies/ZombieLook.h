#pragma once
// How a zombie reads at a glance: its kind's body colour, a short glow when an arrow bites, and
// a charred darkening while it burns. Drawn through the body renderer's own colour.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "game/core/IPool.h"

namespace bf {

class Enemy;
class Renderer;
template <class T>
class TypeBuilder;

class ZombieLook : public Behaviour, public IPool {
public:
    Color tint = Color::white;                  // multiplies the body's own colours
    Color burntColor{0.22f, 0.18f, 0.16f, 1};   // what burning darkens it towards
    float burnt = 0.6f;                         // 0..1, how far
    float flashEmission = 0.55f;                // glow right after a hit, 0..1
    float flashTime = 0.15f;                    // seconds

    void OnCreate() override;
    void OnTakeFromPool() override;
    void Update() override;

    static void Describe(TypeBuilder<ZombieLook>& t);

private:
    void Apply();

    Ref<Renderer> body;
    Ref<Enemy> enemy;
    int lastHealth = 0;
    float flashLeft = 0;
    bool shownBurning = false;
};

}  // namespace bf
