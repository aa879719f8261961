#pragma once
// A scripted player for the test missions that plays through injected touches only, as a thumb
// and a finger on a phone: the left thumb walks him to a point on the line, the right finger
// draws the bow, turns the crosshair onto the nearest zombie ahead and lets go once drawn.
#include <cmath>
#include <optional>
#include <vector>

#include "World.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/player/Crosshair.h"
#include "game/player/Player.h"
#include "game/zombies/Enemy.h"

namespace bf::test {

class MissionBot {
public:
    explicit MissionBot(World& w) : world(w) { Input::SetMousePresent(false); }
    ~MissionBot() { Input::Reset(); }

    std::optional<float> walkTo;  // z on the line; nothing: stands
    bool shoot = true;
    float range = 15;  // metres ahead or behind within which zombies are shot
    int shots = 0;

    // Plays `seconds` of game time, a frame at a time, until `done` holds.
    template <class Done>
    void Play(double seconds, Done done) {
        const int frames = static_cast<int>(std::lround(seconds / world.FrameTime()));
        for (int i = 0; i < frames && !done(); ++i) {
            Frame();
            world.Step();
        }
    }
    void Play(double seconds) {
        Play(seconds, [] { return false; });
    }

    void Frame() {
        Walk();
        Aim();
    }

private:
    static constexpr int kThumb = 1;
    static constexpr int kFinger = 2;
    static constexpr float kDrawTime = 1.1f;  // seconds held before letting go
    static constexpr float kRestTime = 0.5f;  // seconds for the crosshair to relax between shots

    void Walk() {
        Player* player = Player::Instance();
        const float z = player ? player->GetTransform().Position().z : 0;
        const bool go = walkTo && std::fabs(*walkTo - z) > 0.25f;
        if (!go) {
            if (walking) Input::InjectTouchUp(kThumb, stick);
            walking = false;
            return;
        }
        if (!walking) {
            Input::InjectTouchDown(kThumb, stick);
            walking = true;
            return;
        }
        Input::InjectTouchMove(kThumb, stick + Vector2(*walkTo > z ? 110.0f : -110.0f, 0));
    }

    Enemy* Target() const {
        Player* player = Player::Instance();
        if (!player) return nullptr;
        const float z = player->GetTransform().Position().z;
        Enemy* best = nullptr;
        float bestDistance = range;
        std::vector<Enemy*> zombies;
        world.GetScene().FindAll(zombies);
        for (Enemy* e : zombies) {
            if (!e->IsAlive() || e->CurrentPhase() == EnemyPhase::Dead || !e->headCollider) continue;
            const float d = std::fabs(e->position().z - z);
            if (d < bestDistance) {
                best = e;
                bestDistance = d;
            }
        }
        return best;
    }

    // Where to aim: the head, or the chest of a helmeted zombie, raised by the arrow's drop.
    static Vector3 AimPoint(const Enemy& e) {
        Vector3 p = e.headCollider->Bounds().center;
        for (DamageType part : e.armor)
            if (part == DamageType::Head) p.y -= 0.4f;
        const float distance = std::fabs(p.z - Player::ArrowSpawnPosition().z);
        const float t = distance / 30;  // seconds in flight at full draw
        p.y += 0.5f * -Physics::Gravity().y * t * t;
        p.x = 0;
        return p;
    }

    void Aim() {
        rest -= world.FrameTime();
        Crosshair* crosshair = Crosshair::Instance();
        Camera* camera = Camera::Main();
        Enemy* target = shoot ? Target() : nullptr;
        if (!crosshair || !camera || !crosshair->mainDot) return;
        if (!aiming) {
            if (!target || rest > 0) return;
            finger = Vector2(1000, 360);
            Input::InjectTouchDown(kFinger, finger);
            aiming = true;
            held = 0;
            return;
        }
        held += world.FrameTime();
        if (!target) {
            Release();
            return;
        }
        const Vector3 bow = camera->WorldToScreenPoint(Player::ArrowSpawnPosition());
        const Vector3 aim = camera->WorldToScreenPoint(AimPoint(*target));
        const Vector2 dot(crosshair->mainDot->GetTransform().LocalPosition());
        const float current = std::atan2(dot.y, dot.x);
        const float wanted = std::atan2(aim.y - bow.y, aim.x - bow.x);
        float error = wanted - current;
        while (error > Pi) error -= 2 * Pi;
        while (error < -Pi) error += 2 * Pi;
        if (held >= kDrawTime && std::fabs(error) < 0.015f) {
            Release();
            ++shots;
            return;
        }
        // The crosshair turns by 90 degrees' worth of sensitivity per inch dragged across its
        // radius; drags reach it two frames late, so half the error is asked for each frame.
        const float inches = 0.5f * error / (90 * crosshair->sensitivity);
        const Vector2 across = Normalized(Vector2(-dot.y, dot.x));
        finger += across * Clamp(inches * Screen::Dpi(), -60.0f, 60.0f);
        finger = Vector2(Clamp(finger.x, 700.0f, 1270.0f), Clamp(finger.y, 10.0f, 710.0f));
        Input::InjectTouchMove(kFinger, finger);
    }

    void Release() {
        Input::InjectTouchUp(kFinger, finger);
        aiming = false;
        rest = kRestTime;
    }

    World& world;
    Vector2 stick{220, 260};
    Vector2 finger{1000, 360};
    bool walking = false;
    bool aiming = false;
    float held = 0;
    float rest = 0;
};

}  // namespace bf::test
