#include "game/bot/MissionPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/ExtensionMethods.h"
#include "game/missions/GoalBase.h"
#include "game/missions/GoalZone.h"
#include "game/missions/NPC.h"
#include "game/player/Arrow.h"
#include "game/player/Crosshair.h"
#include "game/player/Health.h"
#include "game/player/Player.h"
#include "game/ui/ScreenHelper.h"
#include "game/zombies/Enemy.h"

namespace bf {
namespace {

constexpr int kThumb = 41;   // finger ids of its own, clear of a real screen's
constexpr int kFinger = 42;
constexpr float kNoWalk = std::numeric_limits<float>::quiet_NaN();
constexpr float kStopWithin = 0.3f;     // metres from where it wants to stand
constexpr float kBehindTheRow = 1.5f;   // metres behind the rear survivor
constexpr float kShootingRange = 24;    // metres along the line
constexpr float kBodyAway = 3;          // metres between a zombie and its head that show a lost body
constexpr float kStickiness = 1;        // metres a new threat must be nearer to change targets
constexpr float kMaxTurn = 0.12f;       // radians asked of the crosshair in one frame
constexpr float kSettled = 0.004f;      // radians of aiming error that count as on target, far off
constexpr float kHitRadius = 0.08f;     // metres off the aim point that still hit the part
constexpr float kMaxTolerance = 0.05f;  // radians, however near the zombie
constexpr float kPointBlank = 0.5f;     // metres past the bow's tip within which a head is not aimed at
// Zombies that cannot be hurt walk at a limping pace, half the archer's even while he draws: he
// gets clear by walking off whenever one comes within reach of a few strides.
constexpr float kWatchUnhurtable = 12;  // metres along the line within which it is minded
constexpr float kKeepAway = 3.5f;       // metres it may come before the archer walks off
constexpr float kAboutToReach = 1.9f;   // metres: in a zone, when he steps out (a blow reaches 1)
constexpr float kWalkOn = 1.5f;         // metres walked past the limit before standing again
constexpr float kInsideEdge = 0.4f;     // metres inside the zone's far edge where he waits for it
constexpr float kSecondsPerHealth = 2.5f;  // how long each point of health holds out under its blows
constexpr float kGroundMargin = 3;      // metres kept from the ground's end
constexpr float kShieldDepth = 0.3f;    // metres behind such a zombie that its body covers

bool Has(const Enemy& zombie, DamageType part) {
    return std::find(zombie.armor.begin(), zombie.armor.end(), part) != zombie.armor.end();
}

Vector3 CentreOf(const Ref<Collider>& collider, const Vector3& fallback) {
    const Collider* c = collider.Get();
    return c ? c->Bounds().center : fallback;
}

float Wrapped(float radians) {
    while (radians > Pi) radians -= 2 * Pi;
    while (radians < -Pi) radians += 2 * Pi;
    return radians;
}

bool GoalOver() {
    const GoalBase* goal = GoalBase::Instance.Get();
    return !goal || goal->IsComplete() || goal->IsFailed;
}

Vector2 ThumbRest() { return Vector2(ScreenHelper::X() * 0.2f, ScreenHelper::Y() * 0.35f); }
Vector2 FingerStart() { return Vector2(ScreenHelper::X() * 0.78f, ScreenHelper::Y() * 0.5f); }

}  // namespace

MissionPlayer::MissionPlayer(uint32_t seed) : random(seed == 0 ? 1 : seed), mouseWasPresent(Input::MousePresent()) {
    // Touches reach the archer only while no mouse is taken to be there.
    Input::SetMousePresent(false);
    zombies.reserve(256);
    survivors.reserve(16);
    arrows.reserve(64);
}

MissionPlayer::~MissionPlayer() {
    LiftAll();
    Input::SetMousePresent(mouseWasPresent);
}

void MissionPlayer::SetDie(bool value) {
    die = value;
    if (die) LiftAll();
}

void MissionPlayer::LiftAll() {
    if (thumbDown) Input::InjectTouchUp(kThumb, thumbAt);
    if (fingerDown) Input::InjectTouchUp(kFinger, fingerAt);
    thumbDown = fingerDown = false;
}

void MissionPlayer::Tick(float dt) {
    if (die || !Player::Instance() || !Scene::Active()) return;
    if (!groundFound) FindGroundEnds();
    if (GoalOver()) {
        LiftAll();
        target = nullptr;
        return;
    }
    // What is on the screen this frame; the lists hold only within this call.
    zombies.clear();
    survivors.clear();
    Scene::Active()->FindAll(zombies);
    Scene::Active()->FindAll(survivors);
    FindUnhurtable(Player::HipsPosition().z);
    Walk(dt);
    Shoot(dt);
}

float MissionPlayer::WalkTarget(float here) const {
    const GoalBase* goal = GoalBase::Instance.Get();
    switch (goal->GetGoalType()) {
        case GoalType::Kills:
            return kNoWalk;
        case GoalType::StayAtPosition: {
            const GoalZone* zone = FindFirst<GoalZone>();
            return zone ? zone->GetTransform().Position().z : kNoWalk;
        }
        case GoalType::Escort: {
            float want = kNoWalk;
            float rear = std::numeric_limits<float>::max();
            for (const NPC* npc : survivors) {
                const Transform* end = npc->endPosition.Get();
                if (npc->IsDead() || npc->Reached() || !end) continue;
                const float z = npc->GetTransform().Position().z;
                const float direction = end->Position().z >= z ? 1.0f : -1.0f;
                if (z * direction >= rear) continue;
                rear = z * direction;
                // Behind the rear of the row, but never past the end point.
                want = z - direction * kBehindTheRow;
                const float last = end->Position().z - direction * 2 * kBehindTheRow;
                if (want * direction > last * direction) want = last;
            }
            return std::isnan(want) ? here : want;
        }
    }
    return kNoWalk;
}

void MissionPlayer::FindGroundEnds() {
    groundFound = true;
    const int ground = LayerMask::NameToLayer("Ground");
    std::vector<Collider*> colliders;
    Scene::Active()->FindAll(colliders);
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const Collider* c : colliders) {
        if (c->Owner().Layer() != ground) continue;
        lo = std::min(lo, c->Bounds().Min().z);
        hi = std::max(hi, c->Bounds().Max().z);
    }
    if (lo + 2 * kGroundMargin >= hi) return;  // no ground seen: no end to keep from
    groundEnds[0] = lo + kGroundMargin;
    groundEnds[1] = hi - kGroundMargin;
}

void MissionPlayer::FindUnhurtable(float here) {
    unhurtable[0] = -std::numeric_limits<float>::infinity();
    unhurtable[1] = std::numeric_limits<float>::infinity();
    for (const Enemy* zombie : zombies) {
        if (!zombie->IsImmortal() || !zombie->Owner().ActiveInHierarchy() || zombie->CurrentPhase() == EnemyPhase::Dead)
            continue;
        const float z = zombie->position().z;
        if (z <= here) unhurtable[0] = std::max(unhurtable[0], z);
        else unhurtable[1] = std::min(unhurtable[1], z);
    }
}

// Where to stand instead of `want` (NaN: where it is) with zombies it cannot hurt about: out of
// the reach of the nearest on either side, or halfway between two that close in on it.
float MissionPlayer::KeepAway(float here, float want) {
    const float below = here - unhurtable[0] <= kWatchUnhurtable ? unhurtable[0] : -std::numeric_limits<float>::infinity();
    const float above = unhurtable[1] - here <= kWatchUnhurtable ? unhurtable[1] : std::numeric_limits<float>::infinity();
    if (std::isinf(below) && std::isinf(above)) {
        keepingAway = false;
        return want;
    }
    float spot = std::isnan(want) ? here : want;
    float keep = kKeepAway;
    const GoalBase* goal = GoalBase::Instance.Get();
    const GoalZone* zone = goal->GetGoalType() == GoalType::StayAtPosition ? FindFirst<GoalZone>() : nullptr;
    if (zone) {
        // The far edge of the band from the nearest buys the hold a few seconds before it must
        // step out.
        const float away = here - below <= above - here ? 1.0f : -1.0f;
        const float centre = zone->GetTransform().Position().z;
        spot = centre + away * std::max(zone->radius - kInsideEdge, 0.0f);
        keep = kAboutToReach;
        // With the hold nearly done it stays in and takes the blows.
        const Health* health = Player::Instance()->healthHelper.Get();
        const float lasts = health ? (health->currentHealth - 1) * kSecondsPerHealth : 0;
        if (goal->TargetValue() - goal->CurrentValue() < lasts && zone->PlayerInside()) {
            keepingAway = false;
            return spot;
        }
    }
    // Out of reach between these two.
    const float lo = below + keep, hi = above - keep;
    const float slack = keepingAway ? kWalkOn : 0;
    if (spot >= lo + slack && spot <= hi - slack) {
        keepingAway = false;  // the spot is clear of them (again)
        return spot;
    }
    if (!keepingAway && here >= lo && here <= hi) return here;  // not near yet: wait for them
    keepingAway = true;
    float to = hi - lo < 2 * kWalkOn ? (below + above) / 2 : Clamp(spot, lo + kWalkOn, hi - kWalkOn);
    to = Clamp(to, groundEnds[0], groundEnds[1]);
    if (std::fabs(to - here) <= kStopWithin) keepingAway = false;
    return to;
}

void MissionPlayer::Walk(float dt) {
    const float here = Player::HipsPosition().z;
    const float moved = std::fabs(here - lastZ);
    lastZ = here;
    const float want = KeepAway(here, WalkTarget(here));
    if (std::isnan(want) || std::fabs(want - here) <= kStopWithin) {
        if (thumbDown) Input::InjectTouchUp(kThumb, thumbAt);
        thumbDown = false;
        return;
    }
    if (!thumbDown) {
        stuckFor = 0;
        // The joystick appears under the thumb; the push comes in the next frame.
        thumbAt = ThumbRest();
        Input::InjectTouchDown(kThumb, thumbAt);
        thumbDown = true;
        return;
    }
    // A thumb that moves nothing (it came down while the curtain still covered the screen, or
    // a zombie stands in the way) is lifted and put down again.
    stuckFor = moved < 1e-4f ? stuckFor + dt : 0;
    if (stuckFor > 0.5f) {
        Input::InjectTouchUp(kThumb, thumbAt);
        thumbDown = false;
        stuckFor = 0;
        return;
    }
    const float push = ScreenHelper::X() * 0.12f;
    thumbAt = ThumbRest() + Vector2(want > here ? push : -push, 0);
    Input::InjectTouchMove(kThumb, thumbAt);
}

Enemy* MissionPlayer::ChooseTarget() {
    const float archer = Player::HipsPosition().z;
    Enemy* best = nullptr;
    float bestThreat = std::numeric_limits<float>::max();
    float currentThreat = std::numeric_limits<float>::max();
    Enemy* current = nullptr;
    for (Enemy* zombie : zombies) {
        if (!zombie->Owner().ActiveInHierarchy() || !zombie->IsAlive() || zombie->CurrentPhase() == EnemyPhase::Dead ||
            zombie->IsImmortal() || !zombie->headCollider)
            continue;
        const float z = zombie->position().z;
        if (std::fabs(z - archer) > kShootingRange) continue;
        // Behind one that cannot be hurt, the arrow only strikes its armour.
        if (z < unhurtable[0] - kShieldDepth || z > unhurtable[1] + kShieldDepth) continue;
        // A body that is not where the zombie stands (its limbs left behind by a fall) takes no
        // arrow: shooting at it only wastes the time the others need.
        if (SqrMagnitude(CentreOf(zombie->headCollider, zombie->position()) - zombie->position()) > kBodyAway * kBodyAway)
            continue;
        // How near it is to what it could eat: the archer, or a survivor still on the way.
        float threat = std::fabs(z - archer);
        for (const NPC* npc : survivors)
            if (!npc->IsDead() && !npc->Reached()) threat = std::min(threat, std::fabs(z - npc->GetTransform().Position().z));
        if (zombie == target) {
            current = zombie;
            currentThreat = threat;
        }
        if (threat < bestThreat) {
            best = zombie;
            bestThreat = threat;
        }
    }
    // Keep the zombie in the sights unless another is clearly closer to a kill.
    if (current && currentThreat <= bestThreat + kStickiness) return current;
    return best;
}

Vector3 MissionPlayer::AimPoint(const Enemy& zombie) const {
    const Vector3 head = CentreOf(zombie.headCollider, zombie.position() + Vector3(0, 1.6f, 0));
    // At arm's length the head is level with the bow's tip: the shot goes down into the body.
    const float side = zombie.position().z >= Player::HipsPosition().z ? 1.0f : -1.0f;
    if (side * (head.z - Player::ArrowSpawnPosition().z) < kPointBlank) return Lerp(zombie.position(), head, 0.45f);
    if (!Has(zombie, DamageType::Head)) return head;
    // A helmet: a thigh, where the leg is bare, else the chest.
    for (const auto* legs : {&zombie.rightLegColliders, &zombie.leftLegColliders}) {
        const DamageType part = legs == &zombie.rightLegColliders ? DamageType::RightLeg : DamageType::LeftLeg;
        if (!Has(zombie, part) && !legs->empty() && (*legs)[0]) return CentreOf((*legs)[0], head);
    }
    return Lerp(zombie.position(), head, 0.7f);
}

MissionPlayer::Aim MissionPlayer::AimError(const Vector3& point) const {
    Aim aim;
    const Crosshair* crosshair = Crosshair::Instance();
    Camera* camera = Camera::Main();
    if (!crosshair || !camera) return aim;
    const Vector3 spawn = Player::ArrowSpawnPosition();
    const Vector3 start(0, spawn.y, spawn.z);
    const float g = -Physics::Gravity().y;
    const float v2 = arrowSpeed * arrowSpeed;
    // Where the target will be when the arrow gets there.
    Vector3 led = point;
    for (int i = 0; i < 3; ++i) led = point + targetVelocity * (std::fabs(led.z - start.z) / arrowSpeed);
    // The side is the zombie's, seen from the archer: a zombie at arm's length may stand nearer
    // than the bow's tip, and the shot must still go its way.
    const float side = led.z >= Player::HipsPosition().z ? 1.0f : -1.0f;
    const float d = std::max(side * (led.z - start.z), 0.3f);
    const float h = led.y - start.y;
    const float root = v2 * v2 - g * (g * d * d + 2 * h * v2);
    const float elevation = root >= 0 ? std::atan((v2 - std::sqrt(root)) / (g * d)) : Pi / 4;
    const float wanted = std::atan2(std::sin(elevation), side * std::cos(elevation));
    // Where the ray through the crosshair's dot meets the play plane now.
    const Ray ray = camera->ScreenPointToRay(Vector2(crosshair->Position()));
    const auto onPlane =
        ExtensionMethods::IntersectionPoint(ray.origin, ray.origin + ray.direction, Vector3Right, Vector3(0, 100, 0));
    if (!onPlane) return aim;
    const Vector3 toDot = *onPlane - start;
    // The dot's angle grows from straight down through +z to straight up, as this one does.
    aim.error = Wrapped(wanted - std::atan2(toDot.y, toDot.z));
    aim.tolerance = Clamp(kHitRadius / std::max(Magnitude(led - start), 0.1f), kSettled, kMaxTolerance);
    aim.valid = true;
    return aim;
}

void MissionPlayer::LearnArrowSpeed() {
    if (shots == 0) return;
    // Its own arrows in flight show how fast the bow shoots at full draw.
    arrows.clear();
    Scene::Active()->FindAll(arrows);
    for (const Arrow* arrow : arrows)
        if (arrow->isDangerous) arrowSpeed = std::max(1.0f, Magnitude(arrow->Velocity() - arrow->gravityVelocity));
}

void MissionPlayer::Shoot(float dt) {
    Crosshair* crosshair = Crosshair::Instance();
    if (!crosshair || !Camera::Main()) return;
    LearnArrowSpeed();

    Enemy* chosen = ChooseTarget();
    if (chosen != target) {
        target = chosen;
        targetVelocity = Vector3(0);
        if (chosen) targetLast = chosen->position();
    } else if (chosen && dt > 0) {
        const Vector3 now = chosen->position();
        const Vector3 v = (now - targetLast) / dt;
        targetLast = now;
        targetVelocity = Lerp(targetVelocity, Vector3(0, 0, v.z), 0.3f);
    }

    if (!fingerDown) {
        waitBeforeDraw -= dt;
        if (!chosen || waitBeforeDraw > 0 || crosshair->coolDown) return;
        fingerAt = FingerStart();
        Input::InjectTouchDown(kFinger, fingerAt);
        fingerDown = true;
        pendingTurns[0] = pendingTurns[1] = 0;
        settledFor = 0;
        return;
    }
    // Drawn with nothing to shoot at: hold and wait for the next one.
    if (!chosen) return;
    const Aim aim = AimError(AimPoint(*chosen));
    if (!aim.valid) return;
    const float inFlight = pendingTurns[0] + pendingTurns[1];
    const float turn = Clamp(aim.error - inFlight, -kMaxTurn, kMaxTurn);
    // A drag across the radius turns the dot by 90 degrees x sensitivity for every inch.
    const Vector2 offset = Vector2(crosshair->Position()) - Vector2(crosshair->GetTransform().Position());
    const float theta = std::atan2(offset.x, -offset.y);
    const float inches = std::fabs(turn) / (90.0f * crosshair->sensitivity);
    fingerAt += Vector2(std::cos(theta), std::sin(theta)) * (turn >= 0 ? 1.0f : -1.0f) * inches * Screen::Dpi();
    Input::InjectTouchMove(kFinger, fingerAt);
    pendingTurns[0] = pendingTurns[1];
    pendingTurns[1] = turn;

    // On target, or following a walking one as closely as the drags' lag allows.
    const bool settled =
        std::fabs(aim.error) < 1.5f * aim.tolerance && std::fabs(aim.error - inFlight) < aim.tolerance / 2;
    settledFor = settled ? settledFor + dt : 0;
    if (settledFor <= 0 || crosshair->GetForceState() < 1) return;
    Input::InjectTouchUp(kFinger, fingerAt);
    fingerDown = false;
    ++shots;
    waitBeforeDraw = std::uniform_real_distribution<float>(0.05f, 0.25f)(random);
}

}  // namespace bf
