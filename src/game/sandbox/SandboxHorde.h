#pragma once
// One zombie of each kind from the pool, walking at the scene's zombie targets, and a scripted
// bowman that now and then hits the zombie nearest its target: they strike, flinch, limp, fall,
// get up and run; the dead are replaced once the corpse queue has taken them back.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Enemy;
class Template;
template <class T>
class TypeBuilder;

class SandboxHorde : public Behaviour {
public:
    std::vector<const Template*> kinds;  // one zombie of each is kept in the scene
    float startZ = 7;          // metres: where the first one comes in
    float spacing = 1.6f;      // metres between them at the start
    float shotInterval = 1.4f; // seconds of game time between two scripted hits
    float reach = 2.5f;        // metres from its target within which a zombie is shot at
    float escapeTime = 5;      // seconds an unhurtable zombie attacks before it is driven off

    void OnStart() override;
    void Update() override;

    int Shots() const { return shots; }

    static void Describe(TypeBuilder<SandboxHorde>& t);

private:
    void Shoot();

    std::vector<Ref<Enemy>> zombies;  // parallel to kinds
    std::vector<float> attackingFor;   // seconds, parallel to kinds
    std::vector<float> deadFor;        // seconds, parallel to kinds
    float untilShot = 0;
    int shots = 0;
};

}  // namespace bf
