#pragma once
// The root of every zombie: health and phase, what an arrow hit does to which body part, the
// current behaviour state, death and the limit on corpses left lying in the scene.
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/IPool.h"
#include "game/zombies/DamageType.h"
#include "game/zombies/EnemyState.h"

namespace bf {

class Animator;
class AudioSource;
class Collider;
class DamageZone;
class PieceOfMeat;
class PlayerWall;
class RagdollHelper;
class RigidBody;
class Sound;
class Template;
class ZombieSoundController;
class ZombieTarget;
enum class CollisionDetection;
template <class T>
class TypeBuilder;

class Enemy : public Behaviour, public IPool {
public:
    static constexpr float firePointCooldown = 0.75f;  // seconds between two fire crystals
    static constexpr size_t maxCorpseCount = 2;
    static constexpr float defaultLameSpeed = 0.7f;  // metres per second

    Enemy();
    ~Enemy() override;

    // Scene tuning.
    int maxHealth = 3;
    float _rotationSpeed = 180;   // degrees per second
    float _acceleration = 2;      // speed units per second
    float _deacceleration = 4;    // speed units per second
    float healthySpeed = 2.5f;    // metres per second, phase Second
    float lameSpeed = defaultLameSpeed;
    float _distantToAttack = 1;   // metres, horizontal
    const Template* bloodParticle = nullptr;
    Ref<Collider> headCollider;
    std::vector<Ref<Collider>> rightLegColliders;
    std::vector<Ref<Collider>> leftLegColliders;
    std::vector<const Template*> meatTemplates;
    float meatProbability = 0.3f;  // 0..1
    float meatMinScale = 0.8f;
    float meatMaxScale = 1.2f;
    bool CanSpawnInPrewarmPhase = true;
    bool standableAndRunable = false;
    EnemyPhase startPhase = EnemyPhase::First;
    std::vector<DamageType> armor;
    bool skipFronthandStage = false;
    Sound* headshotSound = nullptr;

    // Every zombie that died for good, oldest first; shared by the scene's zombies.
    static std::vector<Ref<Enemy>> deadZombies;  // never more than maxCorpseCount + 1: a plain list

    EnemyPhase CurrentPhase() const { return currentPhase; }
    ZombieSoundController* GetZombieSoundController() const { return zombieSoundController.Get(); }
    float Acceleration() const { return _acceleration; }
    float Deacceleration() const { return _deacceleration; }
    float RotationSpeed() const { return _rotationSpeed; }
    float DistantToAttack() const { return _distantToAttack; }
    Animator* GetAnimator() const { return _animator.Get(); }
    const std::vector<Ref<Collider>>& Colliders() const { return colliders; }
    RagdollHelper* Ragdoll() const { return ragdoll.Get(); }
    bool IsAlive() const { return currentHealth > 0; }
    Vector3 position() const;
    Quaternion rotation() const;
    bool GetDoubleTimeLegsDamageWhileDeadState() const { return doubleTimeLegsDamageWhileDeadState; }
    bool IsImmortal() const { return isImmortal; }
    int CurrentHealth() const { return currentHealth; }
    bool IsBurning() const { return anyInFire; }
    bool isLame = false;
    EnemyState* CurrentState() const { return currentState.get(); }

    // An arrow's hit on one of the zombie's colliders; false only when that part is armored.
    bool AddDamage(Collider* hittedCollider, const Vector3& appliedForce);
    void AddDamage(Collider* hittedCollider);
    // Only Head is supported; anything else throws std::logic_error and changes nothing.
    void AddDamage(DamageType damageType);
    // Removes the zombie by script: no kill is counted. An immortal one is only pushed back.
    void Kill();
    void Heal();
    // Ignored when newState is of the current state's class.
    void ChangeState(std::unique_ptr<EnemyState> newState);
    // Animation events: the end of an attack or get-up clip, and the moment of the blow.
    void SpecialAnimationOver(const std::string& tag);
    void DelegateDamage();
    float CalculateSpeed() const;
    Vector3 ToNearestTarget() const;
    Vector3 ToNearestTarget(bool& eatable) const;
    void ApplyImpulse(Collider* damagedCollider, const Vector3& force);
    void SetRotation(const Quaternion& value);
    // Moves the root by velocity * frame time (not a physics velocity).
    void SetVelocity(const Vector3& velocity);
    void DisableColliders(bool disable);
    // Re-dresses the body with pieces of meat sitting on its limbs.
    void UpdateMeat();
    void SetCollisionDetectionMode(CollisionDetection mode);
    DamageType BodyPartOf(const Collider* collider) const;
    bool InCorpseQueue() const;

    void OnTakeFromPool() override;
    void OnCreate() override;
    void OnStart() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<Enemy>& t);

private:
    void Death(bool isDeathByScipt);
    void LegRule();
    template <class S>
    bool StateIs() const;
    void SpawnCrystals(const Vector3& position, int count) const;

    EnemyPhase currentPhase = EnemyPhase::First;
    Ref<ZombieSoundController> zombieSoundController;
    Ref<AudioSource> headAudioSource;
    std::unordered_map<const Collider*, Ref<PieceOfMeat>> meatMap;
    Ref<PlayerWall> playerCollider;
    Ref<Animator> _animator;
    std::unique_ptr<EnemyState> currentState;
    std::vector<std::unique_ptr<EnemyState>> retired;  // left this frame, possibly still running
    std::vector<Ref<RigidBody>> bodies;
    std::vector<Ref<Collider>> colliders;
    Ref<DamageZone> damageZone;
    Ref<RagdollHelper> ragdoll;
    int currentHealth = 0;
    bool legsIsBroken = false;
    bool anyInFire = false;
    float timeToFirePoints = 0;
    std::vector<Ref<ZombieTarget>> targets;
    bool isImmortal = false;
    bool doubleTimeLegsDamageWhileDeadState = false;
};

}  // namespace bf
