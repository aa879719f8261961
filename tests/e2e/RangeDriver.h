#pragma once
// Plays the archer in the range the way a player does: only injected input (fingers on a touch
// screen, the mouse and keys on a desktop, or the mouse standing in for a finger with --touch).
// It reads the scene to decide where to drag (as a player watches the screen) and never calls
// into the archer.
#include <cmath>
#include <deque>

#include "World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/PoolManager.h"
#include "game/player/Crosshair.h"
#include "game/player/Player.h"
#include "game/ui/ScreenHelper.h"
#include "game/zombies/Enemy.h"

namespace bf::test {

enum class Controls { Fingers, MouseAndKeys, EmulatedFinger };

// The range with only the zombies a test brings: the sandbox's own walkers and any horde leave.
inline void ClearTheRange(World& world) {
    for (const char* name : {"Horde", "Zombie"})
        if (SceneObject* o = world.GetScene().Find(name)) o->SetActive(false);
    std::vector<Enemy*> zombies;
    world.GetScene().FindAll(zombies);
    for (Enemy* e : zombies) PoolManager::Erase(&e->Owner());
    world.Step();
}

class RangeDriver {
public:
    RangeDriver(World& world, Controls controls) : world(world), controls(controls) {
        Input::SetMousePresent(controls == Controls::MouseAndKeys);
    }

    // Walks for `seconds` towards +z (direction 1) or -z (-1).
    void Walk(float direction, float seconds) {
        const int frames = static_cast<int>(seconds / world.FrameTime());
        if (controls == Controls::MouseAndKeys) {
            Input::InjectKey(direction > 0 ? "right" : "a", true);
            world.Step(frames);
            Input::InjectKey(direction > 0 ? "right" : "a", false);
            world.Step();
            return;
        }
        const Vector2 thumb(ScreenHelper::X() * 0.2f, ScreenHelper::Y() * 0.35f);
        Down(kThumb, thumb);
        world.Step();
        Move(kThumb, thumb + Vector2(direction * 150, 0));
        world.Step(frames);
        Up(kThumb, thumb + Vector2(direction * 150, 0));
        world.Step();
    }

    // Draws the bow fully, drags the crosshair until an arrow at `speed` m/s from the bow would
    // meet `target` (led by `targetVelocity`), and lets go. Returns false if it never settled.
    bool ShootAt(const std::function<Vector3()>& target, Vector3 targetVelocity, float speed) {
        const bool settled = Aim(target, targetVelocity, speed, 1);
        Release();
        return settled;
    }

    // Draws and aims as above until the tension reaches `tension`, without letting go.
    bool Aim(const std::function<Vector3()>& target, Vector3 targetVelocity, float speed, float tension) {
        Vector2 finger(ScreenHelper::X() * 0.78f, ScreenHelper::Y() * 0.5f);
        Down(kAim, finger);
        world.Step();
        std::deque<float> pending;  // turns already dragged but not yet applied (two-frame lag)
        bool settled = false;
        for (int frame = 0; frame < 300; ++frame) {
            const float error = AngleError(target(), targetVelocity, speed);
            float inFlight = 0;
            for (float p : pending) inFlight += p;
            const float turn = Clamp(error - inFlight, -0.05f, 0.05f);
            Crosshair* c = Crosshair::Instance();
            const Vector2 offset = Vector2(c->Position()) - Vector2(c->GetTransform().Position());
            const float theta = std::atan2(offset.x, -offset.y);
            // A drag along the circle turns the dot by 90 degrees x sensitivity per inch.
            const float inches = std::fabs(turn) / (90.0f * c->sensitivity);
            const Vector2 along(std::cos(theta), std::sin(theta));
            finger += along * (turn >= 0 ? 1.0f : -1.0f) * inches * Screen::Dpi();
            Move(kAim, finger);
            pending.push_back(turn);
            if (pending.size() > 2) pending.pop_front();
            world.Step();
            settled = std::fabs(error) < 0.0015f && std::fabs(inFlight) < 1e-4f;
            if (settled && c->RawTension() >= tension && !c->coolDown) break;
        }
        aimFinger = finger;
        return settled;
    }

    // Lets go of the aiming finger; the arrow leaves in this frame.
    void Release() {
        Up(kAim, aimFinger);
        world.Step();
    }

    // A thumb resting on the joystick without pushing it (fingers only).
    void RestThumb() {
        Down(kThumb, Vector2(ScreenHelper::X() * 0.2f, ScreenHelper::Y() * 0.35f));
        world.Step();
    }

private:
    static constexpr int kThumb = 0;
    static constexpr int kAim = 1;

    // The launch direction's shortfall, radians in the play plane (positive: aim higher).
    float AngleError(Vector3 target, Vector3 targetVelocity, float speed) const {
        const Vector3 from = Player::ArrowSpawnPosition();
        const Vector3 start(0, from.y, from.z);
        const float side = Sign(target.z - start.z);
        float flight = std::fabs(target.z - start.z) / speed;
        const Vector3 led = target + targetVelocity * flight;
        const float d = std::fabs(led.z - start.z);
        const float h = led.y - start.y;
        const float g = -Physics::Gravity().y;
        const float v2 = speed * speed;
        const float root = v2 * v2 - g * (g * d * d + 2 * h * v2);
        const float wanted = std::atan((v2 - std::sqrt(std::max(root, 0.0f))) / (g * d));
        // Where the ray through the dot meets the play plane now.
        Crosshair* c = Crosshair::Instance();
        const Ray ray = Camera::Main()->ScreenPointToRay(Vector2(c->Position()));
        const auto point = ExtensionMethods::IntersectionPoint(ray.origin, ray.origin + ray.direction, Vector3Right,
                                                               Vector3(0, 100, 0));
        if (!point) return 0;
        const Vector3 aim = *point - start;
        const float now = std::atan2(aim.y, std::fabs(aim.z));
        // Facing +z a larger dot angle raises the aim; facing -z it lowers it.
        return (wanted - now) * side;
    }

    void Down(int finger, Vector2 p) {
        if (controls == Controls::Fingers) {
            Input::InjectTouchDown(finger, p);
        } else {
            Input::InjectMouseMove(p);
            Input::InjectMouseButton(0, true);
        }
    }
    void Move(int finger, Vector2 p) {
        if (controls == Controls::Fingers) Input::InjectTouchMove(finger, p);
        else Input::InjectMouseMove(p);
    }
    void Up(int finger, Vector2 p) {
        if (controls == Controls::Fingers) {
            Input::InjectTouchUp(finger, p);
        } else {
            Input::InjectMouseMove(p);
            Input::InjectMouseButton(0, false);
        }
    }

    World& world;
    Controls controls;
    Vector2 aimFinger{0, 0};
};

}  // namespace bf::test
