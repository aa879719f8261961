/*
 * Turns touch, mouse and joystick input into the archer's walking, aiming and shooting. Each
 * Update during a running mission asks GetAimingPoint whether he aims and where, calls Aim or
 * Shoot when the answer changes, passes the point to IKHelper, then works out speed, position and
 * facing. Drags pass through deltaPositionQueue to the crosshair, whose screen position is cast as
 * a ray onto the play plane. Health's events drive hurt and death, EndScreen's the resurrection.
 */
#include "game/player/Player.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/PoolManager.h"
#include "game/core/Sound.h"
#include "game/player/Arrow.h"
#include "game/player/BowString.h"
#include "game/player/Crosshair.h"
#include "game/player/CustomJoystick.h"
#include "game/player/Health.h"
#include "game/player/IKHelper.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Inventory.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/ZombieTarget.h"
#include "game/missions/Item.h"
#include "game/ui/ScreenHelper.h"

namespace bf {
namespace {

// An unset transform falls back to the player's own position, and to the origin when there is no
// player either.
Vector3 PositionOf(const Ref<Transform>& t) {
    if (Transform* p = t.Get()) return p->Position();
    if (Player* player = Player::Instance()) return player->GetTransform().Position();
    return Vector3Zero;
}

}  // namespace

Vector3 Player::RightHandPos() {
    Player* p = Instance();
    return p ? PositionOf(p->rightHand) : Vector3Zero;
}

Vector3 Player::ArrowSpawnPosition() {
    Player* p = Instance();
    return p ? PositionOf(p->arrowStartPoint) : Vector3Zero;
}

Vector3 Player::HipsPosition() {
    Player* p = Instance();
    return p ? PositionOf(p->hips) : Vector3Zero;
}

Vector3 Player::Forward() {
    Player* p = Instance();
    return p ? p->GetTransform().Forward() : Vector3Forward;
}

void Player::OnCreate() {
    if (!audioSource) {
        AudioSource& added = Owner().AddComponent<AudioSource>();
        ExtensionMethods::SetDefaults(added);
        audioSource = &added;
    }
    joystick = Owner().GetScene().FindFirst<CustomJoystick>();
    instance = this;
    cam = Camera::Main();
    animator = GetComponent<Animator>();
    healthHelper = GetComponent<Health>();
    if (Health* h = healthHelper.Get()) {
        h->Dead.Subscribe(this, &Player::OnDead);
        h->Damaged.Subscribe(this, &Player::OnDamaged);
    }
    // Zombies may eat the archer only once he is dead.
    if (ZombieTarget* target = GetComponent<ZombieTarget>()) {
        // Holds a Ref and looks up the player and his Health at each call; if either is gone the
        // answer is no.
        target->Eatable = [self = Ref<Player>(this)] {
            const Player* p = self.Get();
            const Health* h = p ? p->healthHelper.Get() : nullptr;
            return h && h->currentHealth <= 0;
        };
    }
}

void Player::OnStart() {
    if (EndScreen* endScreen = EndScreen::Instance.Get()) endScreen->Resurrected.Subscribe(this, &Player::OnHealed);
}

void Player::OnDestroy() {
    if (Health* h = healthHelper.Get()) {
        h->Dead.Unsubscribe(this, &Player::OnDead);
        h->Damaged.Unsubscribe(this, &Player::OnDamaged);
    }
    if (EndScreen* endScreen = EndScreen::Instance.Get()) endScreen->Resurrected.Unsubscribe(this, &Player::OnHealed);
}

// Won or failed. A scene without a goal never ends.
bool Player::IsInvalid() const {
    const GoalBase* goal = GoalBase::Instance.Get();
    return goal && (goal->IsComplete() || goal->IsFailed);
}

void Player::Update() {
    Crosshair* crosshair = Crosshair::Instance();
    Animator* anim = animator.Get();
    IKHelper* helper = ik.Get();
    if (IsInvalid()) {
        SetHooked(false);
        if (crosshair) crosshair->SwitchAim(false);
        if (anim) {
            anim->SetFloat("speed", 0);
            anim->SetBool("aim", false);
        }
        if (helper) helper->focusing = false;
        return;
    }
    const float dt = Time::deltaTime;
    currentRotationDelay -= dt;

    const auto [aiming, point] = GetAimingPoint();
    // The first aiming frame draws the bow, the first frame without aim shoots. Shoot has to run
    // before LookPoint is written below: it reads the last aiming point from there, and on release
    // the new point is zero, so the arrow would head for the world origin.
    if (aiming != previousAimState) {
        previousAimState = aiming;
        if (aiming) Aim();
        else Shoot();
    }
    if (anim) anim->SetBool("aim", aiming);
    if (helper) {
        helper->LookPoint = aiming ? point : Vector3Zero;
        helper->SetFocus(aiming);
    }

    const float input = Input::MousePresent() ? Input::GetAxis("Horizontal")
                                              : (joystick ? joystick->Axis().x : 0.0f);
    float target = input * (aiming ? maxAimingMovementSpeed : maxFreeMovementSpeed);
    Transform& t = GetTransform();
    // While the facing is held, walking against it means backing away at aiming speed, whatever
    // the input's strength: facing +z, a target of -2.5 becomes -1.2.
    if (currentRotationDelay > 0 && target * t.Forward().z < 0) target = maxAimingMovementSpeed * Sign(target);
    if (healthHelper && healthHelper->stunTime > 0) target = 0;

    if (actualMovementSpeed != target) {
        if (actualMovementSpeed * target < 0) ResetRotationDelay();
        const float rate = std::fabs(target) < std::fabs(actualMovementSpeed) ? deacceleration : acceleration;
        actualMovementSpeed = MoveTowards(actualMovementSpeed, target, rate * dt);
    }
    t.SetPosition(t.Position() + Vector3(0, 0, actualMovementSpeed * dt));

    // The sign of f is the side to face along world z. speedParameter is the speed relative to
    // that side, negative when he walks backwards: aiming at z 5 from z 2 while moving at -1.2
    // gives f 3 and speedParameter -1.2.
    float f = 0;
    float speedParameter = 0;
    if (aiming) {
        f = point.z - t.Position().z;
        speedParameter = actualMovementSpeed * Sign(f);
    } else if (currentRotationDelay > 0) {
        f = t.Forward().z;
        speedParameter = actualMovementSpeed * Sign(f);
    } else {
        f = actualMovementSpeed;
        speedParameter = std::fabs(actualMovementSpeed);
    }
    if (anim) anim->SetFloat("speed", speedParameter);
    Turn(f);
}

// Just the sign of f matters, and 0 keeps the present facing. At 720 degrees per second a half
// turn takes 0.25 seconds.
void Player::Turn(float f) {
    if (f == 0) return;
    Transform& t = GetTransform();
    const Quaternion desired = LookRotation(Vector3(0, 0, f));
    if (QuatEquals(t.Rotation(), desired)) return;
    t.SetRotation(RotateTowards(t.Rotation(), desired, rotationSpeed * Time::deltaTime));
}

std::pair<bool, Vector3> Player::GetAimingPoint() {
    Vector2 drag(0, 0);
    if (Input::MousePresent()) {
        const Vector2 mouse = Input::MousePosition();
        if (!Input::GetMouseButton(0)) {
            // Tracked while the button is up too, so a press starts with one frame's movement and
            // not the jump from where the last press ended.
            previousMousePos = Vector3(mouse, 0);
            return {false, Vector3Zero};
        }
        deltaPositionQueue.Enqueue(mouse - Vector2(previousMousePos));
        if (static_cast<int>(deltaPositionQueue.Count()) > inputDelay) drag = deltaPositionQueue.Dequeue();
        previousMousePos = Vector3(mouse, 0);
    } else {
        const Touch* aimTouch = nullptr;
        for (const Touch& touch : Input::Touches()) {
            // Picks the right half of the screen, or the left when aimOnLeft is set. A finger just
            // lifted no longer counts, which is what makes Update shoot.
            if ((touch.rawPosition.x > ScreenHelper::X() * 0.5f) != aimOnLeft && touch.phase != TouchPhase::Ended &&
                touch.phase != TouchPhase::Canceled) {
                aimTouch = &touch;
                break;
            }
        }
        if (!aimTouch) {
            // Drags still waiting are dropped, or the next touch would begin by replaying them.
            deltaPositionQueue.Clear();
            return {false, Vector3Zero};
        }
        deltaPositionQueue.Enqueue(aimTouch->deltaPosition);
        // With inputDelay 2 the first two frames of a touch give no drag and the third gives the
        // first one's. The ring holds three, so nothing is overwritten.
        if (static_cast<int>(deltaPositionQueue.Count()) > inputDelay) drag = deltaPositionQueue.Dequeue();
    }

    Crosshair* crosshair = Crosshair::Instance();
    Camera* camera = cam.Get();
    if (!crosshair || !camera) return {false, Vector3Zero};
    crosshair->SwitchAim(true);
    crosshair->Translate(drag);
    const Ray ray = camera->ScreenPointToRay(Vector2(crosshair->Position()));
    // The plane has its normal along x and passes through (0, 100, 0), which makes it x = 0 at
    // every height.
    const std::optional<Vector3> hit =
        ExtensionMethods::IntersectionPoint(ray.origin, ray.origin + ray.direction, Vector3Right, Vector3(0, 100, 0));
    // A ray along the play plane meets it nowhere: no aiming this frame rather than a made-up point.
    if (!hit) {
        // If he was not aiming yet, no Shoot follows, so the crosshair switched on above goes off
        // here. If he was, Update calls Shoot, which still has to read the crosshair's force
        // before switching it off.
        if (!previousAimState) crosshair->SwitchAim(false);
        return {false, Vector3Zero};
    }
    return {true, *hit};
}

void Player::SetHooked(bool hooked) {
    // Reused from shot to shot (main thread only): drawing and shooting allocate nothing.
    static std::vector<BowString*> strings;
    strings.clear();
    FindAllInChildren<BowString>(strings);
    for (BowString* s : strings) s->hooked = hooked;
}

void Player::Aim() {
    SetHooked(true);
    if (bowstringSound && audioSource) bowstringSound->Play(*audioSource);
}

void Player::Shoot() {
    if (AudioSource* source = audioSource.Get()) source->Stop();
    ResetRotationDelay();
    SetHooked(false);
    Crosshair* crosshair = Crosshair::Instance();
    // Read before SwitchAim(false) at the end. A force of 0 looses no arrow, though the string is
    // released all the same.
    const float force = crosshair ? crosshair->GetForceState() : 0.0f;
    if (force > 0) {
        const Vector3 from = ArrowSpawnPosition();
        // Moved onto the play plane, where the aiming point lies too: a start point of (0.3, 1.4,
        // 5) becomes (0, 1.4, 5).
        const Vector3 spawn(0, from.y, from.z);
        const Vector3 look = ik ? ik->LookPoint : spawn + Forward();
        const Item* item = Inventory::Instance() ? Inventory::Instance()->GetEquippedItem(Item::ItemSubType::Arrow) : nullptr;
        if (const Template* arrowTemplate = item ? item->objectTemplate : nullptr) {
            SceneObject* arrow = PoolManager::Create(arrowTemplate, spawn, LookRotation(look - spawn, Vector3Up));
            if (Arrow* a = arrow ? arrow->GetComponent<Arrow>() : nullptr) a->Launch(force);
        }
    }
    if (crosshair) crosshair->SwitchAim(false);
}

// Reached by hits he survives, as Health raises Dead instead for the last one. The speed is cut at
// once, with no slowing down.
void Player::OnDamaged(float) {
    if (deathSound && audioSource) deathSound->Play(*audioSource);
    actualMovementSpeed = 0;
    if (Animator* a = animator.Get()) a->SetTrigger("damaged");
}

void Player::OnDead() {
    if (deathSound && audioSource) deathSound->Play(*audioSource);
    if (Crosshair* crosshair = Crosshair::Instance()) crosshair->SwitchAim(false);
    actualMovementSpeed = 0;
    if (Animator* a = animator.Get()) {
        a->ResetTrigger("resurrection");
        static constexpr const char* kDeaths[] = {"death1", "death2", "death3", "death4",
                                                  "death5", "death6", "death7"};
        // The range has to match the seven names above.
        a->SetTrigger(kDeaths[Random::Range(0, 7)]);
    }
    Dead.Invoke();
}

// Bound to EndScreen's Resurrected and not to Health's Healed, which regeneration raises as well.
void Player::OnHealed() {
    if (Animator* a = animator.Get()) a->SetTrigger("resurrection");
}

void Player::Describe(TypeBuilder<Player>& t) {
    t.Field("maxFreeMovementSpeed", &Player::maxFreeMovementSpeed)
        .Field("maxAimingMovementSpeed", &Player::maxAimingMovementSpeed)
        .Field("acceleration", &Player::acceleration)
        .Field("deacceleration", &Player::deacceleration)
        .Field("rotationSpeed", &Player::rotationSpeed)
        .Field("rotationDelay", &Player::rotationDelay)
        .Field("ik", &Player::ik)
        .Field("hips", &Player::hips)
        .Field("rightHand", &Player::rightHand)
        .Field("arrowStartPoint", &Player::arrowStartPoint)
        .Field("audioSource", &Player::audioSource)
        .Field("bowstringSound", &Player::bowstringSound)
        .Field("deathSound", &Player::deathSound)
        .Method("ResetRotationDelay", &Player::ResetRotationDelay);
}

}  // namespace bf
