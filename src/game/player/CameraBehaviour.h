#pragma once
// The follow camera: eases towards a fixed offset from the player's hips, looks at them, and
// adds one random jitter made of every sender's shake request.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;

class CameraBehaviour : public Behaviour {
public:
    struct ShakeParameter {
        float radius = 0;  // metres: the jitter's amplitude
        float speed = 0;   // new targets per second, and the easing rate towards them
        ShakeParameter() = default;
        ShakeParameter(float r, float s) : radius(r), speed(s) {}
    };

    Vector3 offset{3.2f, 0.6f, 0};  // metres from the hips, world axes
    float linearSpeed = 6;          // per second
    float angularSpeed = 6;         // per second
    float nextShakeTime = 0;        // 1 down to 0 at the combined speed
    Vector3 targetShakeOffset{0};
    Vector3 currentShakeOffset{0};
    static inline Ref<CameraBehaviour> instance;

    static CameraBehaviour* Instance() { return instance.Get(); }
    // Stores the request of `sender`; (0, 0) stops its shake. Entries are never removed.
    void SetShakeScreen(float radius, float speed, const void* sender);
    // The combined request, in the order senders first asked.
    ShakeParameter Combined() const;

    void OnCreate() override;
    void AfterUpdate() override;

    static void Describe(TypeBuilder<CameraBehaviour>& t);

private:
    // Few senders ever ask: a list in first-request order is the map.
    std::vector<std::pair<const void*, ShakeParameter>> shakeParams;
};

}  // namespace bf
