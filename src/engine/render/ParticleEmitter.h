#pragma once
// Particles: camera-facing quads of one sprite, emitted in bursts and at a steady rate, flying
// out in a cone with gravity and drag, their colour and size following curves over their life.
// Every emitter draws in one instanced call. The simulation runs in AfterUpdate whether or not
// anything is drawn, so headless runs and tests see the same particles.
//
// Pooled effects: an emitter with playOnEnable restarts whenever it is enabled again, and the
// pool hands an instance out by activating it. We chose this over a hook of the pool's: the pool
// is game code (the engine must not know it), and every way an effect comes back (the pool, a
// plain SetActive, Instantiate) passes through OnEnable. The restart itself waits for the
// emitter's next simulation step, so a new pooled instance, which is placed after it has been
// activated, bursts where it was put, not where it was made.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/ColorGradient.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Sprite.h"

namespace bf {

template <class T>
class TypeBuilder;

enum class ParticleSpace { World, Local };
// Camera: quads turned to the camera (droplets, sparks, glitter). Ground: lying flat on the
// world's horizontal plane (a blood mark, a ring on the floor).
enum class ParticleFacing { Camera, Ground };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

class ParticleEmitter : public Renderer {
public:
    ParticleEmitter() : Renderer(RendererKind::Particles) { castShadows = false; }

    // Emission.
    bool playOnEnable = true;
    bool looping = false;
    float duration = 1;                 // seconds of one cycle of emission
    float rate = 0;                     // particles per second while emitting
    std::vector<ParticleBurst> bursts;  // fired once per cycle
    int maxParticles = 64;              // more are not emitted

    // Start values: each drawn between the two numbers.
    Vector2 lifetime{1, 1};             // seconds
    Vector2 startSpeed{1, 1};           // metres per second
    Vector2 startSize{0.1f, 0.1f};      // metres
    Color startColor = Color::white;
    Vector3 direction{0, 1, 0};         // the cone's axis, in the emitter's space
    float coneAngle = 25;               // degrees from the axis
    float radius = 0;                   // metres: particles start inside this ball

    // Over a particle's life (0 at birth, 1 at death).
    ColorGradient colorOverLife;        // multiplies startColor; none: white
    AnimationCurve sizeOverLife;        // multiplies the start size; none: 1

    Vector3 gravity{0, 0, 0};           // metres per second squared, world
    float drag = 0;                     // share of the velocity lost per second (exponential)
    ParticleSpace space = ParticleSpace::World;  // Local: particles move with the emitter
    ParticleFacing facing = ParticleFacing::Camera;
    std::shared_ptr<const Sprite> sprite;        // null: the material's texture, else squares
    bool additive = false;              // without a material: light adds up (sparks, glitter)

    // Starts a new cycle at the next step (live particles stay).
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits count particles now, at the emitter's place.
    void Emit(int count);
    bool IsEmitting() const { return emitting || startPending; }
    // Emitting or still showing particles.
    bool IsAlive() const { return IsEmitting() || !particles.empty(); }
    int LiveCount() const { return static_cast<int>(particles.size()); }

    // Advances the simulation by dt seconds (AfterUpdate calls it with the frame's time).
    void Simulate(float dt);
    // What the last step left to draw, in world space.
    std::span<const ParticleInstance> Instances() const { return instances; }
    // The material drawn with: the renderer's, else a built-in unlit blended one.
    const Material& DrawMaterial() const;

    bf::Bounds Bounds() const override;
    void OnEnable() override;
    void OnDisable() override;
    void AfterUpdate() override;

    static void Describe(TypeBuilder<ParticleEmitter>& t);

private:
    struct Particle {
        Vector3 position;  // world, or the emitter's space when local
        float age;
        Vector3 velocity;
        float lifetime;
        float size;
    };
    void Restart();
    void Advance(float dt);
    // Bursts timed in (after, upTo] of the cycle.
    void FireBursts(float after, float upTo);
    void WriteInstances();

    std::vector<Particle> particles;
    std::vector<ParticleInstance> instances;
    RandomStream random;
    float cycleTime = 0;
    float pendingEmission = 0;  // fractions of a particle carried to the next step
    bool emitting = false;
    bool startPending = false;
    bf::Bounds bounds;
};

}  // namespace bf
