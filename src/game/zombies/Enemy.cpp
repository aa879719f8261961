/*
 * Turns hits into lost health, and lost health into changes of phase and state. AddDamage finds
 * the body part, takes the health, moves the phase on when none is left and asks ChangeState for
 * the reaction; the current state then drives the zombie from Update and from animation events.
 * Death pays the rewards and puts the body in a queue shared by all zombies, which sends the
 * oldest one back to the pool. OnTakeFromPool starts a new life on the same object, so whatever a
 * life changes has to be reset there.
 */
#include "game/zombies/Enemy.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/PoolManager.h"
#include "game/core/Sound.h"
#include "game/missions/CoinFactory.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Inventory.h"
#include "game/missions/Xp.h"
#include "game/player/DamageZone.h"
#include "game/player/PlayerWall.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/AttackState.h"
#include "game/zombies/DeadState.h"
#include "game/zombies/FlinchState.h"
#include "game/zombies/LimpState.h"
#include "game/zombies/PieceOfMeat.h"
#include "game/zombies/RagdollHelper.h"
#include "game/zombies/StuckArrows.h"
#include "game/zombies/ToPlayerState.h"
#include "game/zombies/WakeUpState.h"
#include "game/zombies/ZombieSoundController.h"
#include "game/zombies/ZombieTarget.h"

namespace bf {

namespace {
constexpr size_t kArrowsStuckPerLimb = 8;
constexpr int kStatesHeldAtOnce = 2;  // its current state and the one it changes to
}  // namespace

std::vector<Ref<Enemy>> Enemy::deadZombies;

// With room for four, ChangeState can retire that many states between two updates before the list
// has to grow. The count given to Reserve must match the one the destructor gives back.
Enemy::Enemy() {
    retired.reserve(4);
    EnemyState::Reserve(kStatesHeldAtOnce);
}
Enemy::~Enemy() { EnemyState::Unreserve(kStatesHeldAtOnce); }

// Compares the exact class, so a state derived from S does not count as S. With no current state
// the answer is false.
template <class S>
bool Enemy::StateIs() const {
    return currentState && typeid(*currentState) == typeid(S);
}

Vector3 Enemy::position() const { return GetTransform().Position(); }
Quaternion Enemy::rotation() const { return GetTransform().Rotation(); }

void Enemy::OnCreate() {
    // Room for the corpse queue while zombies are made, so that a death in a fight never grows it.
    deadZombies.reserve(maxCorpseCount + 1);
    // Starts true and stays so only if all four parts are in armor: {Head, Other} alone gives
    // false.
    isImmortal = true;
    for (DamageType part : {DamageType::Other, DamageType::Head, DamageType::RightLeg, DamageType::LeftLeg})
        isImmortal = isImmortal && std::find(armor.begin(), armor.end(), part) != armor.end();
    zombieSoundController = GetComponent<ZombieSoundController>();
    playerCollider = FindInChildren<PlayerWall>();
    ragdoll = GetComponent<RagdollHelper>();
    _animator = GetComponent<Animator>();
    damageZone = FindInChildren<DamageZone>();
    // The head gets its own audio source for the headshot sound. Without a head collider
    // headAudioSource stays empty, and AddDamage skips the sound.
    if (Collider* head = headCollider.Get()) {
        AudioSource& source = head->Owner().AddComponent<AudioSource>();
        source.playOnAwake = false;
        ExtensionMethods::SetDefaults(source);
        headAudioSource = &source;
    }
    for (RigidBody* b : FindAllInChildren<RigidBody>()) bodies.emplace_back(b);
    for (Collider* c : FindAllInChildren<Collider>()) {
        colliders.emplace_back(c);
        c->GetTransform().ReserveChildren(kArrowsStuckPerLimb);  // arrows stick in without allocating
    }
    if (Animator* a = _animator.Get()) a->SetBool("skipFronthandStage", skipFronthandStage);
    // Comes last because the reset works on the ragdoll and colliders gathered above.
    OnTakeFromPool();
}

// The targets are gathered once, so one that appears later is not seen by this zombie.
// ToNearestTarget skips those that have gone.
void Enemy::OnStart() {
    for (ZombieTarget* t : FindAll<ZombieTarget>()) targets.emplace_back(t);
}

void Enemy::OnTakeFromPool() {
    doubleTimeLegsDamageWhileDeadState = false;
    DisableColliders(false);
    legsIsBroken = false;
    anyInFire = false;
    currentHealth = maxHealth;
    if (RagdollHelper* r = ragdoll.Get()) r->DisableRagdoll();
    isLame = false;
    currentPhase = startPhase;
    // A new life starts walking at once; the old state gets no exit and the wall keeps its flag.
    currentState = std::make_unique<ToPlayerState>(*this);
    currentState->OnEnter();
}

void Enemy::OnDestroy() { deadZombies.clear(); }

void Enemy::Update() {
    // States left since the last update are destroyed here, before the current state runs. Doing
    // so inside ChangeState could destroy a state whose own method made the call.
    retired.clear();
    timeToFirePoints -= Time::deltaTime;
    if (timeToFirePoints < 0) {
        // Adding the period instead of setting it keeps the overshoot: at -0.01 the next wait is
        // 0.74 seconds. The timer also runs while the zombie is not burning.
        timeToFirePoints += firePointCooldown;
        if (anyInFire && (currentPhase == EnemyPhase::First || currentHealth >= 1))
            SpawnCrystals(position() + Vector3(0, 1, 0), 1);
    }
    if (currentState) currentState->OnUpdate();
}

// Whatever is neither the head nor a listed leg, such as an arm, counts as Other.
DamageType Enemy::BodyPartOf(const Collider* collider) const {
    if (collider == headCollider.Get()) return DamageType::Head;
    for (const Ref<Collider>& c : rightLegColliders)
        if (c.Get() == collider) return DamageType::RightLeg;
    for (const Ref<Collider>& c : leftLegColliders)
        if (c.Get() == collider) return DamageType::LeftLeg;
    return DamageType::Other;
}

void Enemy::SpawnCrystals(const Vector3& at, int count) const {
    if (Xp* xp = Xp::Instance.Get()) xp->SpawnXpCrystal(at, count);
}

// A null collider or an armored part returns false before anything happens, even blood. The other
// hits return true, including those on a body with no health left.
bool Enemy::AddDamage(Collider* hittedCollider, const Vector3& appliedForce) {
    if (!hittedCollider) return false;
    DamageType part = BodyPartOf(hittedCollider);
    if (std::find(armor.begin(), armor.end(), part) != armor.end()) return false;
    const Vector3 hitCenter = hittedCollider->Bounds().center;
    if (bloodParticle) PoolManager::Create(bloodParticle, hitCenter);
    if (Inventory::LiveEffectCount(ItemEffect::Fire) > 0) anyInFire = true;
    // A body without health still bleeds and can catch fire, but gives no meat, crystals or second
    // death. One that was only knocked down passes this test, because DeadState::OnEnter has
    // refilled its health.
    if (currentHealth < 1) return true;

    if (!meatTemplates.empty() && Random::Range(0.0f, 1.0f) <= meatProbability) {
        const Template* meat = ExtensionMethods::Random(meatTemplates);
        if (SceneObject* piece = PoolManager::Create(meat, hitCenter)) {
            Transform& t = piece->GetTransform();
            t.SetRotation(Euler(static_cast<float>(Random::Range(0, 360)), static_cast<float>(Random::Range(0, 360)),
                                static_cast<float>(Random::Range(0, 360))));
            t.SetLocalScale(t.LocalScale() * Random::Range(meatMinScale, meatMaxScale));
            if (PieceOfMeat* m = piece->GetComponent<PieceOfMeat>()) m->Launch(appliedForce);
        }
    }

    // Each hit costs 1 and the head 2 more: with maxHealth 3 a single headshot kills, while the
    // body takes three hits.
    currentHealth -= 1;
    switch (part) {
        case DamageType::Head:
            if (headshotSound && headAudioSource) headshotSound->Play(*headAudioSource);
            SpawnCrystals(hitCenter, 5);
            currentHealth -= 2;
            part = DamageType::Other;
            break;
        case DamageType::RightLeg:
        case DamageType::LeftLeg:
            SpawnCrystals(hitCenter, 2);
            // Unlike isLame, which is cleared when health runs out, this lasts until the next
            // life, so CalculateSpeed stays at lameSpeed even after the zombie gets up.
            if (Inventory::LiveEffectCount(ItemEffect::LegsBreaker) >= 1) legsIsBroken = true;
            break;
        case DamageType::Other:
            SpawnCrystals(hitCenter, 1);
            break;
    }

    if (currentHealth <= 0) {
        if (ZombieSoundController* sounds = zombieSoundController.Get()) sounds->Death();
        currentHealth = 0;
        if (Animator* a = _animator.Get()) a->SetBool("lame", false);
        isLame = false;
        // A zombie already dead (removed by script) takes no further step and no second death.
        if (currentPhase != EnemyPhase::Dead) {
            // The phase must be settled before DeadState is entered, since its OnEnter heals the
            // zombie unless the phase is Dead.
            if (standableAndRunable && Inventory::LiveEffectCount(ItemEffect::NonStandableEnemies) < 1) {
                // From First (0) this gives Second (1), a mere knockdown without Death; from
                // Second it gives Dead (2). A zombie that starts in First therefore has to be
                // brought down twice.
                currentPhase = static_cast<EnemyPhase>(static_cast<int>(currentPhase) + 1);
                if (currentPhase == EnemyPhase::Dead) Death(false);
            } else {
                currentPhase = EnemyPhase::Dead;
                Death(false);
            }
        }
        // For a zombie shot while already down this changes nothing, as it is in DeadState
        // already. Its timer runs on, and when it ends the phase Dead makes the body freeze
        // instead of getting up.
        ChangeState(std::make_unique<DeadState>(*this));
    } else {
        if (ZombieSoundController* sounds = zombieSoundController.Get()) sounds->Hit();
        Animator* a = _animator.Get();
        if (part == DamageType::RightLeg || part == DamageType::LeftLeg) {
            if (a) a->SetFloat("rightLegBroken", part == DamageType::RightLeg ? 1.0f : 0.0f);
            LegRule();
        } else if (!StateIs<DeadState>() && !StateIs<WakeUpState>() && !StateIs<LimpState>()) {
            ChangeState(std::make_unique<FlinchState>(*this));
        }
    }
    // Comes after the state change, so that on a fatal hit DeadState::OnEnter has already enabled
    // the ragdoll when the struck limb is pushed.
    ApplyImpulse(hittedCollider, appliedForce);
    return true;
}

// The first leg hit makes the zombie lame, and breaks off an attack if one is running. A further
// one sends it into LimpState or, if it is lying down, only sets the flag. Since a knockdown
// clears isLame, the count starts again on the ground.
void Enemy::LegRule() {
    if (isLame) {
        if (StateIs<DeadState>()) doubleTimeLegsDamageWhileDeadState = true;
        else ChangeState(std::make_unique<LimpState>(*this));
        return;
    }
    if (StateIs<AttackState>()) ChangeState(std::make_unique<FlinchState>(*this));
    if (Animator* a = _animator.Get()) a->SetBool("lame", true);
    isLame = true;
}

void Enemy::AddDamage(Collider* hittedCollider) { AddDamage(hittedCollider, Vector3(0)); }

void Enemy::AddDamage(DamageType damageType) {
    if (damageType != DamageType::Head) throw std::logic_error("Enemy.AddDamage: only Head is implemented");
    AddDamage(headCollider.Get());
}

// A scripted death gives no coin, kill or goal progress, but its body takes a place in the queue
// like the others.
void Enemy::Death(bool isDeathByScipt) {
    if (!isDeathByScipt) {
        if (CoinFactory* coins = CoinFactory::Instance.Get()) coins->CreateCoin(position());
        if (EndScreen* end = EndScreen::Instance.Get()) end->AddKill();
        if (GoalBase* goal = GoalBase::Instance.Get()) goal->AddValue(GoalType::Kills, 1);
    }
    // A zombie is queued once, even if it is somehow killed again before it is reused.
    if (InCorpseQueue()) return;
    deadZombies.emplace_back(this);
    // With a limit of 2, the third body makes the size 3 and the oldest goes back to the pool.
    if (deadZombies.size() <= maxCorpseCount) return;
    Enemy* oldest = deadZombies.front().Get();
    // The entry is removed before the body is handed back, so that InCorpseQueue is false for it
    // in its next life and a new death can queue it again.
    deadZombies.erase(deadZombies.begin());
    if (!oldest) return;
    EraseStuckArrows(oldest->Owner());
    PoolManager::Erase(&oldest->Owner());
}

bool Enemy::InCorpseQueue() const {
    return std::any_of(deadZombies.begin(), deadZombies.end(), [this](const Ref<Enemy>& e) { return e.Get() == this; });
}

// An immortal zombie is moved back 10 units along world z and set walking, with health and phase
// untouched. For the rest the phase is set before the state changes, or DeadState would heal it
// and let it get up.
void Enemy::Kill() {
    if (isImmortal) {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() - Vector3(0, 0, 10));
        ChangeState(std::make_unique<ToPlayerState>(*this));
        return;
    }
    if (ZombieSoundController* sounds = zombieSoundController.Get()) sounds->Death();
    currentPhase = EnemyPhase::Dead;
    if (Collider* head = headCollider.Get(); head && bloodParticle) PoolManager::Create(bloodParticle, head->Bounds().center);
    ChangeState(std::make_unique<DeadState>(*this));
    Death(true);
}

void Enemy::Heal() { currentHealth = maxHealth; }

void Enemy::ChangeState(std::unique_ptr<EnemyState> newState) {
    if (!newState) return;
    // Asking for the state it is already in is dropped without OnExit or OnEnter, so a second
    // flinch does not restart the first.
    if (currentState && typeid(*currentState) == typeid(*newState)) return;
    if (currentState) currentState->OnExit();
    // The state being left may still be running (it asked for this change): keep it for the frame.
    retired.push_back(std::move(currentState));
    // The new state is in place before its OnEnter runs. If OnEnter asks for another change, this
    // state is retired in its turn and stays alive until the next update.
    currentState = std::move(newState);
    EnemyState* entered = currentState.get();
    if (PlayerWall* wall = playerCollider.Get()) wall->SetEnabled(entered->blockPlayer);
    entered->OnEnter();
}

void Enemy::SpecialAnimationOver(const std::string& tag) {
    if (currentState) currentState->OnAnimationOver(tag);
}

// The blow comes from an animation event, which may still arrive after a hit has broken off the
// attack; outside AttackState it is dropped.
void Enemy::DelegateDamage() {
    if (!StateIs<AttackState>()) return;
    if (DamageZone* zone = damageZone.Get()) zone->Attack(zone->defaultDamage);
}

// Full speed needs everything at once: a phase past First, no lameness, no broken legs and no
// failed goal.
float Enemy::CalculateSpeed() const {
    const GoalBase* goal = GoalBase::Instance.Get();
    if (legsIsBroken || (goal && goal->IsFailed) || currentPhase == EnemyPhase::First || isLame) return lameSpeed;
    return healthySpeed;
}

Vector3 Enemy::ToNearestTarget() const {
    bool eatable = false;
    return ToNearestTarget(eatable);
}

// Returns the offset to the target, not a direction of length 1. Height is ignored: an offset of
// (3, 5, 4) becomes (3, 0, 4) with distance 5. Without a target the result is the zero vector and
// eatable is false, so callers must cope with a zero length.
Vector3 Enemy::ToNearestTarget(bool& eatable) const {
    eatable = false;
    Vector3 best(0);
    float bestDistance = 1000000;
    const Vector3 here = position();
    for (const Ref<ZombieTarget>& ref : targets) {
        const ZombieTarget* target = ref.Get();
        if (!target) continue;
        Vector3 v = target->HipsPosition() - here;
        v.y = 0;
        const float distance = Magnitude(v);
        if (distance < bestDistance) {
            best = v;
            bestDistance = distance;
            // Overwritten with each closer target, so the final value belongs to the one returned.
            // A target without an Eatable function counts as not eatable.
            eatable = target->Eatable && target->Eatable();
        }
    }
    return best;
}

void Enemy::ApplyImpulse(Collider* damagedCollider, const Vector3& force) {
    if (!damagedCollider) return;
    if (RigidBody* body = damagedCollider->Owner().GetComponent<RigidBody>()) body->ApplyForce(force, ForceMode::Impulse);
}

void Enemy::SetRotation(const Quaternion& value) { GetTransform().SetRotation(value); }

void Enemy::SetVelocity(const Vector3& velocity) {
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + velocity * Time::deltaTime);
}

void Enemy::DisableColliders(bool disable) {
    for (const Ref<Collider>& c : colliders)
        if (Collider* collider = c.Get()) collider->SetEnabled(!disable);
}

// Takes the old pieces back first and then rolls anew for each body, so repeated calls do not pile
// meat up.
void Enemy::UpdateMeat() {
    if (meatProbability == 0) return;
    // Only pieces still sitting on this zombie go back; one thrown off since belongs to nobody.
    for (auto& [collider, ref] : meatMap) {
        PieceOfMeat* piece = ref.Get();
        if (piece && piece->onZombie && piece->GetTransform().IsChildOf(GetTransform())) PoolManager::Erase(&piece->Owner());
    }
    meatMap.clear();
    if (meatTemplates.empty()) return;
    // Each body rolls for itself: at 0.3, about three in ten get a piece. Those without a collider
    // get none, since the piece is placed at the collider's centre.
    for (const Ref<RigidBody>& ref : bodies) {
        RigidBody* body = ref.Get();
        if (!body || Random::Range(0.0f, 1.0f) > meatProbability) continue;
        Collider* collider = body->GetComponent<Collider>();
        if (!collider) continue;
        const Template* meat = ExtensionMethods::Random(meatTemplates);
        SceneObject* pieceObject = PoolManager::Create(meat, collider->Bounds().center);
        PieceOfMeat* piece = pieceObject ? pieceObject->GetComponent<PieceOfMeat>() : nullptr;
        if (!piece) continue;
        piece->OnSpawn();
        Transform& t = pieceObject->GetTransform();
        t.SetLocalScale(t.LocalScale() * Random::Range(meatMinScale, meatMaxScale));
        t.SetParent(&body->GetTransform(), true);
        // Points the piece along the limb's own up axis, then gives it a quarter turn about its y
        // axis. SaveRotation has to follow, once parent and rotation are final.
        const Quaternion look = LookRotation(body->GetTransform().Up(), Vector3Up);
        t.SetRotation(look * AngleAxis(90, Vector3Up));
        piece->SaveRotation();
        meatMap[collider] = piece;
    }
}

void Enemy::SetCollisionDetectionMode(CollisionDetection mode) {
    for (const Ref<RigidBody>& b : bodies)
        if (RigidBody* body = b.Get()) body->SetCollisionDetectionMode(mode);
}

// The texts are the names under which fields and methods are reached from data. Two pairs share a
// method: "AnimationEnd" with "SpecialAnimationOver", and "Attack" with "DelegateDamage", so an
// event may use either name.
void Enemy::Describe(TypeBuilder<Enemy>& t) {
    t.Field("maxHealth", &Enemy::maxHealth)
        .Field("_rotationSpeed", &Enemy::_rotationSpeed)
        .Field("_acceleration", &Enemy::_acceleration)
        .Field("_deacceleration", &Enemy::_deacceleration)
        .Field("healthySpeed", &Enemy::healthySpeed)
        .Field("lameSpeed", &Enemy::lameSpeed)
        .Field("_distantToAttack", &Enemy::_distantToAttack)
        .Field("bloodParticle", &Enemy::bloodParticle)
        .Field("headCollider", &Enemy::headCollider)
        .Field("rightLegColliders", &Enemy::rightLegColliders)
        .Field("leftLegColliders", &Enemy::leftLegColliders)
        .Field("meatTemplates", &Enemy::meatTemplates)
        .Field("meatProbability", &Enemy::meatProbability)
        .Field("meatMinScale", &Enemy::meatMinScale)
        .Field("meatMaxScale", &Enemy::meatMaxScale)
        .Field("CanSpawnInPrewarmPhase", &Enemy::CanSpawnInPrewarmPhase)
        .Field("standableAndRunable", &Enemy::standableAndRunable)
        .Field("startPhase", &Enemy::startPhase)
        .Field("armor", &Enemy::armor)
        .Field("skipFronthandStage", &Enemy::skipFronthandStage)
        .Field("headshotSound", &Enemy::headshotSound)
        .Method("AnimationEnd", &Enemy::SpecialAnimationOver)
        .Method("SpecialAnimationOver", &Enemy::SpecialAnimationOver)
        .Method("Attack", &Enemy::DelegateDamage)
        .Method("DelegateDamage", &Enemy::DelegateDamage)
        .Method("UpdateMeat", &Enemy::UpdateMeat)
        .Method("Kill", &Enemy::Kill);
}

}  // namespace bf
