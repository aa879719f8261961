#pragma once
// Plays the mission of the active scene as a player with a phone does, through injected touches
// only: the left thumb pushes the floating joystick, a finger on the right half drags the
// crosshair round the bow and draws, and lifting it shoots. It reads the scene the way a player
// reads the screen (where the zombies, the survivors and the zone are, how fast its arrows fly)
// and never calls into the archer.
//
// What it does follows the scene's goal:
// - kills: stands where it is and shoots;
// - stay in a zone: walks into the middle of the band, stays there and shoots what comes;
// - escort: walks a step behind the rear of the survivors' row and shoots what comes nearest
//   to any survivor (or to itself).
// It aims at the head of the zombie that threatens most, or at its legs when the head is
// armoured, leads the target by its speed over the arrow's flight, draws to full and lets go
// once the aim has settled. Zombies armoured all over cannot be hurt: it leaves them alone, and
// the zombies behind them too, and keeps out of their reach, walking away from the nearest along
// the line (never off the ground's end, and halfway between two that close in) while it shoots
// the others. In a zone it first backs to the far edge of the band and steps out only when such
// a zombie is about to reach it, unless the hold is nearly done; it comes back once the way is
// clear.
//
// Use: create it once the mission scene is loaded and call Tick(dt) once before every frame.
// With the same game seed, frame time and the same seed here, a run is the same every time.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"

namespace bf {

class Arrow;
class Enemy;
class NPC;

class MissionPlayer {
public:
    // The seed spreads its reaction times (how long it waits after each shot).
    explicit MissionPlayer(uint32_t seed = 1);
    // Lifts its fingers and gives back the mouse mode it found.
    ~MissionPlayer();
    MissionPlayer(const MissionPlayer&) = delete;
    MissionPlayer& operator=(const MissionPlayer&) = delete;

    // Reads the scene as it stands after the last frame and injects this frame's touches.
    void Tick(float dt);
    // true: lifts both fingers and does nothing more (the archer stands still and is eaten);
    // false: plays again.
    void SetDie(bool die);

    int Shots() const { return shots; }

private:
    struct Aim {
        bool valid = false;
        float error = 0;  // radians the launch direction must still turn (positive: towards +θ)
        float tolerance = 0;  // radians off that still hit: wider the nearer the target
    };

    void Walk(float dt);
    void Shoot(float dt);
    float WalkTarget(float here) const;
    float KeepAway(float here, float want);
    void FindUnhurtable(float here);
    void FindGroundEnds();
    Enemy* ChooseTarget();
    Vector3 AimPoint(const Enemy& zombie) const;
    Aim AimError(const Vector3& target) const;
    void LearnArrowSpeed();
    void LiftAll();

    std::minstd_rand random;
    bool die = false;
    bool mouseWasPresent = false;

    bool thumbDown = false;
    Vector2 thumbAt{0, 0};
    float lastZ = 0;      // where the archer stood in the last frame
    float stuckFor = 0;   // seconds the thumb has pushed without moving him
    bool keepingAway = false;  // walking off from a zombie it cannot hurt
    bool groundFound = false;
    float groundEnds[2] = {-1e9f, 1e9f};  // the z span it may walk, inside the ground's ends
    bool fingerDown = false;
    Vector2 fingerAt{0, 0};
    float pendingTurns[2] = {0, 0};  // drags given but not yet seen by the archer (they lag)
    float settledFor = 0;            // seconds the aim has held still on the target
    float waitBeforeDraw = 0;        // seconds
    int shots = 0;

    const Enemy* target = nullptr;
    Vector3 targetLast{0};
    Vector3 targetVelocity{0};
    float arrowSpeed = 30;  // m/s at full draw, corrected by watching its arrows

    // Where the nearest zombies it cannot hurt stand, below and above it along z (infinite: none).
    float unhurtable[2] = {0, 0};
    std::vector<Enemy*> zombies;
    std::vector<NPC*> survivors;
    std::vector<Arrow*> arrows;
};

}  // namespace bf
