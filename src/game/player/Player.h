#pragma once
// The archer: walks along world z on the play plane x = 0, aims with a dragged finger (or the
// held mouse) through the crosshair, and shoots when it lifts. Faces the side he aims at or
// walks to; reacts to his Health with hurt, death and resurrection animations.
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/player/DragQueue.h"

namespace bf {

class Animator;
class AudioSource;
class Camera;
class CustomJoystick;
class Health;
class IKHelper;
class Sound;
template <class T>
class TypeBuilder;

class Player : public Behaviour {
public:
    static constexpr int inputDelay = 2;  // frames by which aiming drags lag the finger

    Ref<Animator> animator;
    Ref<Camera> cam;
    float actualMovementSpeed = 0;  // m/s along world z, signed
    bool previousAimState = false;
    bool aimOnLeft = false;  // left-handed play: the aiming finger is on the left half
    Vector3 previousMousePos{0};   // screen pixels
    DragQueue<inputDelay + 1> deltaPositionQueue;  // pending aiming drags, oldest first
    float maxFreeMovementSpeed = 2.5f;    // m/s
    float maxAimingMovementSpeed = 1.2f;  // m/s
    float acceleration = 8;               // m/s² towards a larger speed magnitude
    float deacceleration = 12;            // m/s² towards a smaller one
    float rotationSpeed = 720;            // degrees per second
    float rotationDelay = 0.6f;           // seconds the facing is kept after a shot or reversal
    Ref<IKHelper> ik;
    Ref<Transform> hips;
    Ref<Transform> rightHand;
    Ref<Transform> arrowStartPoint;
    Ref<AudioSource> audioSource;
    Sound* bowstringSound = nullptr;
    Sound* deathSound = nullptr;
    Ref<Health> healthHelper;
    Ref<CustomJoystick> joystick;
    static inline Ref<Player> instance;
    float currentRotationDelay = 0;  // seconds; counts down every frame, may go below 0
    Event<> Dead;

    static Player* Instance() { return instance.Get(); }
    static Vector3 RightHandPos();
    static Vector3 ArrowSpawnPosition();
    static Vector3 HipsPosition();
    static Vector3 Forward();

    void ResetRotationDelay() { currentRotationDelay = rotationDelay; }

    void OnCreate() override;
    void OnStart() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<Player>& t);

private:
    // Whether the player aims this frame, and where on the play plane.
    std::pair<bool, Vector3> GetAimingPoint();
    bool IsInvalid() const;
    void Aim();
    void Shoot();
    void SetHooked(bool hooked);
    void OnDamaged(float damageValue);
    void OnDead();
    void OnHealed();
    void Turn(float f);
};

}  // namespace bf
