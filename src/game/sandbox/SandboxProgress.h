#pragma once
// The progress range's shooter: hits a target now and then (crystals fly from it), a kill every
// few hits (a coin may drop), equips what gets unlocked, and takes a save point at a steady pace,
// as pausing the app would. With `report`, it prints each save point's stored values and, at the
// start, the values the owners loaded, one line each, for the test that kills the game.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Transform;
template <class T>
class TypeBuilder;

class SandboxProgress : public Behaviour {
public:
    Ref<Transform> target;  // where the hits land
    float hitInterval = 0.5f;  // seconds of game time between hits
    int crystalsPerHit = 3;
    int hitsPerKill = 3;
    float savePeriod = 1;  // seconds of game time between save points
    bool report = false;   // print the lines on standard output

    int SavePoints() const { return savePoints; }

    // "xp=N itemprogress0=P ... equippedItem0=I ... recentlyUnlockedItem=R": what the store holds,
    // or (live) what the owners hold.
    static std::string Values(bool live);

    void OnStart() override;
    void Update() override;

    static void Describe(TypeBuilder<SandboxProgress>& t);

private:
    void Hit();
    void SavePoint();

    float untilHit = 0;
    float untilSave = 0;
    int hits = 0;
    int savePoints = 0;
};

}  // namespace bf
