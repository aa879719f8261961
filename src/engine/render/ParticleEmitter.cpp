/*
 * Simulates one emitter's particles on the CPU and turns them into instances and a bounding box
 * for drawing. AfterUpdate runs Simulate, which applies a pending start, ages and moves the live
 * particles, emits new ones and then rewrites the instances. Play and OnEnable only raise
 * startPending, so a start takes effect at the next step. New particles are added after the
 * movement loop, so they are first drawn at age zero where they were born. Positions stay in world
 * or emitter space as space says, and WriteInstances brings both to world space.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

namespace {

std::shared_ptr<Material> BuiltInMaterial(const char* name, BlendMode blend) {
    auto m = std::make_shared<Material>(name);
    m->lit = false;
    m->blend = blend;
    m->castShadows = false;
    m->receiveShadows = false;
    return m;
}

// Equal ends return at once without drawing from the stream, so a fixed range does not shift the
// random numbers that follow.
float Between(RandomStream& random, const Vector2& range) { return range.x == range.y ? range.x : random.Range(range.x, range.y); }

}  // namespace

// The two built-in materials are made on first use and shared by every emitter without a material
// of its own.
const Material& ParticleEmitter::DrawMaterial() const {
    if (material) return *material;
    static const std::shared_ptr<Material> blended = BuiltInMaterial("Particles", BlendMode::Transparent);
    static const std::shared_ptr<Material> added = BuiltInMaterial("Particles (additive)", BlendMode::Additive);
    return additive ? *added : *blended;
}

void ParticleEmitter::OnEnable() {
    Renderer::OnEnable();
    const size_t capacity = static_cast<size_t>(std::max(maxParticles, 0));
    particles.reserve(capacity);
    instances.reserve(capacity);
    Clear();
    if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
    Renderer::OnDisable();
    Clear();
    emitting = false;
    startPending = false;
}

void ParticleEmitter::Play() { startPending = true; }

// Clearing startPending too means that Play followed by Stop before the next step starts nothing.
void ParticleEmitter::Stop() {
    emitting = false;
    startPending = false;
}

// The bounds shrink to a point at the emitter, so culling does not test the box of particles that
// are gone.
void ParticleEmitter::Clear() {
    particles.clear();
    instances.clear();
    bounds = bf::Bounds{GetTransform().Position(), Vector3(0)};
}

void ParticleEmitter::Restart() {
    startPending = false;
    emitting = true;
    cycleTime = 0;
    pendingEmission = 0;
    random.Seed(static_cast<uint32_t>(Random::Range(0, INT_MAX)));
}

void ParticleEmitter::AfterUpdate() { Simulate(Time::deltaTime); }

void ParticleEmitter::Simulate(float dt) {
    dt = std::max(dt, 0.0f);
    // Remembered here because Restart clears startPending, and the first bursts must wait until
    // the old particles have moved.
    const bool fresh = startPending;
    if (fresh) Restart();

    // Age and move what is alive; the dead are swapped out.
    const float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
    Vector3 g = gravity;
    // Local particles store their velocity in the emitter's space, so world gravity is turned into
    // that space first.
    if (space == ParticleSpace::Local) g = glm::inverse(GetTransform().Rotation()) * gravity;
    const Vector3 dv = g * dt;
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        // The last particle fills the gap and i stays put, so the moved one is aged in this same
        // pass. Order is therefore not kept.
        if (p.age >= p.lifetime) {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        // Gravity goes in before drag, and the position uses the new velocity. With drag 1 and dt
        // 0.1, keep is about 0.905, so a speed of 10 falls to about 9.05 whatever came before.
        p.velocity = (p.velocity + dv) * keep;
        p.position += p.velocity * dt;
        ++i;
    }

    // A new cycle's first bursts come out where the emitter is now, not moved yet.
    if (fresh) FireBursts(-1, 0);
    if (emitting) Advance(dt);
    WriteInstances();
}

void ParticleEmitter::Advance(float dt) {
    const float length = std::max(duration, 1e-3f);
    const float t0 = cycleTime, t1 = cycleTime + dt;
    // The lower end is excluded, so a burst exactly on a step's edge fires once. Bursts timed
    // later than the cycle's length do not fire.
    FireBursts(t0, std::min(t1, length));
    // Whole particles are emitted and the fraction is carried over: at rate 30 and dt 0.05 the sum
    // is 1.5, so one comes out and 0.5 stays, and the next step reaches 2.0 and emits two.
    pendingEmission += std::max(rate, 0.0f) * dt;
    const int steady = static_cast<int>(pendingEmission);
    pendingEmission -= static_cast<float>(steady);
    Emit(steady);
    if (t1 < length) {
        cycleTime = t1;
        return;
    }
    if (!looping) {
        emitting = false;
        return;
    }
    // The overshoot carries into the next cycle: with length 1, a step of 0.3 from 0.9 reaches 1.2
    // and wraps to 0.2. The lower end of -1 lets bursts at time 0 fire again.
    cycleTime = std::fmod(t1 - length, length);
    FireBursts(-1, cycleTime);
}

void ParticleEmitter::FireBursts(float after, float upTo) {
    for (const ParticleBurst& b : bursts)
        if (b.time > after && b.time <= upTo) Emit(b.count);
}

// A request beyond the free room is cut short, and the rest is dropped rather than queued.
// Lowering maxParticles below the live count makes room negative, which emits nothing until enough
// have died.
void ParticleEmitter::Emit(int count) {
    const int room = std::max(maxParticles, 0) - static_cast<int>(particles.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = GetTransform();
    // World particles take the emitter's pose once, at birth. Local ones start from identity,
    // since WriteInstances applies the current transform at each step.
    const bool world = space == ParticleSpace::World;
    const Quaternion rotation = world ? t.Rotation() : QuaternionIdentity;
    const Vector3 origin = world ? t.Position() : Vector3(0);
    Vector3 axis = SqrMagnitude(direction) > 0 ? Normalized(direction) : Vector3Up;
    // The helper must not be nearly parallel to the axis, or the cross product would be close to
    // zero and could not be normalized.
    const Vector3 helper = std::fabs(axis.y) < 0.99f ? Vector3Up : Vector3Forward;
    const Vector3 side = Normalized(Cross(helper, axis));
    const Vector3 other = Cross(axis, side);
    // 0 degrees gives a cosine of 1, so every particle flies along the axis; 180 gives -1, the
    // whole sphere.
    const float cosCone = std::cos(Clamp(coneAngle, 0.0f, 180.0f) * Deg2Rad);
    for (int i = 0; i < count; ++i) {
        // Uniform over the cone's cap of the unit sphere.
        const float cosTheta = 1 - random.Value() * (1 - cosCone);
        // The max keeps a rounding error from putting a negative number under the root.
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = random.Value() * 2 * Pi;
        const Vector3 dir = axis * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
        Particle p;
        p.position = origin + rotation * (random.InsideUnitSphere() * radius);
        p.velocity = rotation * dir * Between(random, startSpeed);
        p.age = 0;
        // The floor keeps the division by lifetime in WriteInstances away from zero.
        p.lifetime = std::max(Between(random, lifetime), 1e-3f);
        p.size = std::max(Between(random, startSize), 0.0f);
        particles.push_back(p);
    }
}

void ParticleEmitter::WriteInstances() {
    instances.resize(particles.size());
    const Transform& t = GetTransform();
    const bool local = space == ParticleSpace::Local;
    const Matrix4& toWorld = t.LocalToWorld();
    const bool sized = sizeOverLife.KeyCount() > 0, coloured = !colorOverLife.Empty();
    Vector3 lo(0), hi(0);
    float largest = 0;
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        const float life = p.age / p.lifetime;
        ParticleInstance& out = instances[i];
        // Only the position goes through the emitter's matrix; the size is not scaled by it.
        out.position = local ? Vector3(toWorld * Vector4(p.position, 1)) : p.position;
        out.size = sized ? p.size * std::max(sizeOverLife.Evaluate(life), 0.0f) : p.size;
        out.color = Color32::FromColor(coloured ? startColor * colorOverLife.Evaluate(life) : startColor);
        // The box starts from the first particle, so the world origin is not drawn into it.
        if (i == 0) lo = hi = out.position;
        lo = glm::min(lo, out.position);
        hi = glm::max(hi, out.position);
        largest = std::max(largest, out.size);
    }
    if (particles.empty()) lo = hi = t.Position();
    bounds = bf::Bounds::FromMinMax(lo - Vector3(largest * 0.5f), hi + Vector3(largest * 0.5f));
}

bf::Bounds ParticleEmitter::Bounds() const { return bounds; }

// Registers the settings and the four control methods by name; running state such as cycleTime and
// emitting is left out.
void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
    t.Field("playOnEnable", &ParticleEmitter::playOnEnable)
        .Field("looping", &ParticleEmitter::looping)
        .Field("duration", &ParticleEmitter::duration)
        .Field("rate", &ParticleEmitter::rate)
        .Field("bursts", &ParticleEmitter::bursts)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("startSpeed", &ParticleEmitter::startSpeed)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("direction", &ParticleEmitter::direction)
        .Field("coneAngle", &ParticleEmitter::coneAngle)
        .Field("radius", &ParticleEmitter::radius)
        .Field("colorOverLife", &ParticleEmitter::colorOverLife)
        .Field("sizeOverLife", &ParticleEmitter::sizeOverLife)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("drag", &ParticleEmitter::drag)
        .Field("space", &ParticleEmitter::space)
        .Field("facing", &ParticleEmitter::facing)
        .Field("sprite", &ParticleEmitter::sprite)
        .Field("additive", &ParticleEmitter::additive)
        .Method("Play", &ParticleEmitter::Play)
        .Method("Stop", &ParticleEmitter::Stop)
        .Method("Clear", &ParticleEmitter::Clear)
        .Method("Emit", &ParticleEmitter::Emit);
}

}  // namespace bf
