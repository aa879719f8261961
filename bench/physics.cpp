// One physics step of a crowd: 100 walking zombies (12 kinematic capsule limbs each), 2 falling
// ragdolls and 50 arrows swept at 1.2 m per step, through the engine's physics and through plain
// Bullet on the same bodies. Reports the time per step, the ratio of the two and the heap
// allocations per step (ours and Bullet's).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SplitBroadphase.h"

#include "FrameAllocations.h"

namespace {
// Bullet allocates through its own hooks: counted with ours.
void* CountedAlloc(size_t n) {
    // Relaxed order is enough here: the counter is just a sum, and no other data is published
    // through it.
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which a caller would take for a failed allocation, so a request
    // for 0 bytes becomes one for 1.
    return std::malloc(n ? n : 1);
}
// Takes back what CountedAlloc got from malloc. Frees do not change the count.
void CountedFree(void* p) { std::free(p); }
}  // namespace

namespace {

using namespace bf;

constexpr float kStep = 0.02f;        // seconds
constexpr int kZombies = 100;
constexpr int kRagdolls = 2;
constexpr int kArrows = 50;
// At 0.02 s per step this is 60 m/s, twice the arrow's own length of 0.6 m, so testing the end
// positions alone would pass over limbs in between.
constexpr float kArrowStep = 1.2f;    // metres per step
constexpr float kLimbRadius = 0.08f;  // metres
constexpr int kResetRagdollEvery = 150;  // steps: ragdolls are lifted again so that they keep falling

// Group turns these numbers into mask bits: the corpse layer 8 becomes 1 << 8 = 256.
constexpr int kDefault = 0, kCorpse = 8, kArrow = 9, kArrowSolid = 11;

// Splits an arrow over two layers: the tip (kArrow) meets limbs and nothing else, the shaft
// (kArrowSolid) meets the default layer and nothing else. Both runs take their filters from here,
// so a change reaches both.
PhysicsSettings BenchSettings() {
    PhysicsSettings s;
    s.layerNames[kCorpse] = "Corpse";
    s.layerNames[kArrow] = "Arrow";
    s.layerNames[kArrowSolid] = "ArrowSolid";
    for (int i = 0; i < kLayerCount; ++i) {
        // For i = 8 this pairs the tip with corpses and the next line keeps the shaft off them.
        // For i = 9 and i = 11 both lines write false, so the two layers agree about each other.
        s.SetLayersCollide(kArrow, i, i == kCorpse);
        s.SetLayersCollide(kArrowSolid, i, i == kDefault);
    }
    return s;
}

// A humanoid's limbs: parent index, local position, capsule axis, capsule height.
struct LimbSpec {
    // Index into kLimbs, or -1 for a limb that hangs directly under the humanoid's root.
    int parent;
    Vector3 local;
    // 1 is y, as in the whole table. RawBullet::Capsule builds along y without reading this field,
    // so another axis would make the two runs differ.
    int axis;
    // Full height with both round ends; the plain run subtracts them for Bullet.
    float height;
};
// Parents must come before their children, because the limbs are built in this order and look
// their parent up among those already made. Animate also addresses limbs by their index here: 4
// and 6 are upper arms, 8 and 10 thighs, 9 and 11 shins.
constexpr LimbSpec kLimbs[12] = {
    {-1, {0, 1.0f, 0}, 1, 0.30f},     // hips
    {0, {0, 0.22f, 0}, 1, 0.25f},     // spine
    {1, {0, 0.22f, 0}, 1, 0.25f},     // chest
    {2, {0, 0.28f, 0}, 1, 0.24f},     // head
    {2, {0.25f, 0, 0}, 1, 0.30f},     // upper arm
    {4, {0, -0.3f, 0}, 1, 0.28f},     // forearm
    {2, {-0.25f, 0, 0}, 1, 0.30f},    // upper arm
    {6, {0, -0.3f, 0}, 1, 0.28f},     // forearm
    {0, {0.1f, -0.25f, 0}, 1, 0.42f}, // thigh
    {8, {0, -0.45f, 0}, 1, 0.40f},    // shin
    {0, {-0.1f, -0.25f, 0}, 1, 0.42f},// thigh
    {10, {0, -0.45f, 0}, 1, 0.40f},   // shin
};

struct Humanoid {
    SceneObject* root = nullptr;
    Transform* limbs[12] = {};
};

// Builds the limb hierarchy in one of three forms: bare transforms for plain Bullet (physics
// false), kinematic bodies that follow the walk, or dynamic bodies held together by joints
// (simulated true). Without physics the last flag has no effect.
Humanoid MakeHumanoid(Scene& scene, const Vector3& at, bool physics, bool simulated) {
    Humanoid h;
    h.root = &scene.CreateObject("humanoid");
    h.root->GetTransform().SetPosition(at);
    for (int i = 0; i < 12; ++i) {
        const LimbSpec& part = kLimbs[i];
        // The parent's slot is already filled, since its index is lower: the forearm at 5 finds
        // the upper arm at 4.
        Transform* parent = part.parent < 0 ? &h.root->GetTransform() : h.limbs[part.parent];
        SceneObject& limb = scene.CreateObject("limb", parent);
        limb.SetLayer(kCorpse);
        limb.GetTransform().SetLocalPosition(part.local);
        h.limbs[i] = &limb.GetTransform();
        if (!physics) continue;
        auto& capsule = limb.AddComponent<CapsuleCollider>();
        capsule.SetRadius(kLimbRadius);
        capsule.SetHeight(part.height);
        capsule.SetDirection(part.axis);
        auto& body = limb.AddComponent<RigidBody>();
        body.SetKinematic(!simulated);
        // The hips have no parent limb and so get no joint, which leaves 11 joints for 12 limbs.
        if (simulated && part.parent >= 0) {
            auto& joint = limb.AddComponent<ConeTwistJoint>();
            // The parent's body was added in an earlier pass of this loop, so it can be looked up
            // here.
            joint.connectedBody = h.limbs[part.parent]->Owner().GetComponent<RigidBody>();
            joint.axis = {0, 1, 0};
            joint.swingAxis = {1, 0, 0};
            joint.anchor = {0, 0, 0};  // where the limb meets its parent
            // Degrees. RawBullet sets the same 35 and 15 on its own joints, converted to radians;
            // keep the two in step.
            joint.swingLimit1 = joint.swingLimit2 = 35;
            joint.twistLimit = 15;
        }
    }
    return h;
}

// The walk: every zombie moves forward and swings its legs and arms.
void Animate(std::vector<Humanoid>& crowd, int step) {
    // The pose follows from the step number, not from a clock, so both crowds make the same
    // movements however fast the machine is.
    const float t = static_cast<float>(step) * kStep;
    for (size_t i = 0; i < crowd.size(); ++i) {
        Humanoid& h = crowd[i];
        Vector3 p = h.root->GetTransform().Position();
        p.z += 1.0f * kStep;
        // Wraps the walker round a 10 m track and keeps the overshoot: 5.01 becomes -4.99. The
        // crowd thus stays in the arrows' path however long the run lasts.
        if (p.z > 5) p.z -= 10;
        h.root->GetTransform().SetPosition(p);
        // Swings between -30 and 30 with a period of 2 pi / 4, about 1.6 s. Adding i shifts the
        // phase, so that neighbours do not move in unison.
        const float swing = 30 * std::sin(4 * t + static_cast<float>(i));
        h.limbs[8]->SetLocalRotation(Euler(swing, 0, 0));
        h.limbs[10]->SetLocalRotation(Euler(-swing, 0, 0));
        // The absolute value bends the knees to one side only, while the thighs swing both ways.
        h.limbs[9]->SetLocalRotation(Euler(std::fabs(swing), 0, 0));
        h.limbs[11]->SetLocalRotation(Euler(std::fabs(swing), 0, 0));
        // Arms swing against the leg on their own side: limbs 4 and 8 are both at positive x and
        // get opposite signs.
        h.limbs[4]->SetLocalRotation(Euler(-swing, 0, 0));
        h.limbs[6]->SetLocalRotation(Euler(swing, 0, 0));
    }
}

// A 10 by 10 grid with 1 m spacing, centred on the origin: i = 37 gives x = 7 - 4.5 = 2.5 and z =
// 3 - 4.5 = -1.5.
Vector3 ZombieStart(int i) { return {static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10) - 4.5f}; }
// Five rows of ten, at the x positions of the zombie columns and at heights from 1.0 to 1.6 m: i =
// 23 gives x = -1.5, y = 1.3. They start 7 m before the walkers' track.
Vector3 ArrowStart(int i) { return {static_cast<float>(i % 10) - 4.5f, 1.0f + 0.15f * static_cast<float>(i / 10), -12}; }
// At x = 8 and 10, beside the crowd, and lifted by 0.6 m so that they have some way to fall.
Vector3 RagdollStart(int i) { return {8.0f + 2.0f * static_cast<float>(i), 0.6f, 0}; }

struct ArrowProbe : Behaviour {
    // A running total over the life of the shared scene, warm-up steps included.
    long hits = 0;
    void OnTrigger(Collider&) override { ++hits; }
};

// The scene that both runs animate: the engine's physics owns its bodies; plain Bullet gets
// copies of the same shapes and writes into objects of its own.
struct BenchScene {
    Engine engine;
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    std::vector<Humanoid> crowd;
    std::vector<Humanoid> ragdolls;
    // Indexed by ragdoll, then by limb in kLimbs order.
    std::vector<std::vector<std::pair<Vector3, Quaternion>>> ragdollRest;  // local poses
    std::vector<RigidBody*> arrows;
    std::vector<Humanoid> rawCrowd;      // walked for plain Bullet
    std::vector<Humanoid> rawRagdolls;   // written by plain Bullet
    std::vector<Transform*> rawArrows;   // written by plain Bullet
    // Drives both the walk and the lifting of the ragdolls. RawBullet counts its own steps.
    int step = 0;

    // Builds everything twice at the same places: once with colliders and bodies for the engine,
    // once as bare transforms. The bare ones carry no physics components, so they add no bodies to
    // the engine's world.
    BenchScene() {
        scene = &engine.NewEmptyScene("Bench");
        engine.AddSystem(std::make_unique<PhysicsSystem>(BenchSettings()));
        world = scene->Service<PhysicsWorld>();
        SceneObject& ground = scene->CreateObject("ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, where the zombies'
        // roots stand.
        ground.AddComponent<BoxCollider>().SetSize({60, 1, 60});
        for (int i = 0; i < kZombies; ++i) {
            crowd.push_back(MakeHumanoid(*scene, ZombieStart(i), true, false));
            rawCrowd.push_back(MakeHumanoid(*scene, ZombieStart(i), false, false));
        }
        for (int i = 0; i < kRagdolls; ++i) {
            ragdolls.push_back(MakeHumanoid(*scene, RagdollStart(i), true, true));
            rawRagdolls.push_back(MakeHumanoid(*scene, RagdollStart(i), false, false));
            std::vector<std::pair<Vector3, Quaternion>> rest;
            // The rest poses must be taken before the first step, while the limbs still have the
            // layout of the table; StepWrapper restores them from here.
            for (Transform* t : ragdolls.back().limbs) rest.emplace_back(t->LocalPosition(), t->LocalRotation());
            ragdollRest.push_back(rest);
        }
        for (int i = 0; i < kArrows; ++i) {
            SceneObject& a = scene->CreateObject("arrow");
            a.SetLayer(kArrowSolid);
            a.GetTransform().SetPosition(ArrowStart(i));
            a.AddComponent<BoxCollider>().SetSize({0.02f, 0.02f, 0.6f});
            SceneObject& tip = scene->CreateObject("tip", &a.GetTransform());
            tip.SetLayer(kArrow);
            // Half of the 0.6 m shaft, so the trigger sits at the front end in the direction of
            // flight, +z.
            tip.GetTransform().SetLocalPosition({0, 0, 0.3f});
            auto& trigger = tip.AddComponent<SphereCollider>();
            trigger.SetRadius(0.02f);
            trigger.SetTrigger(true);
            auto& body = a.AddComponent<RigidBody>();
            // Without gravity an arrow keeps its height, so the same arrows go on crossing the
            // crowd at the same level.
            body.SetUseGravity(false);
            a.AddComponent<ArrowProbe>();
            arrows.push_back(&body);
            SceneObject& plain = scene->CreateObject("rawArrow");
            plain.GetTransform().SetPosition(ArrowStart(i));
            rawArrows.push_back(&plain.GetTransform());
        }
    }

    // True at steps 0, 150, 300 and so on, so the very first step also sets the ragdolls up.
    bool ResetRagdolls() const { return step % kResetRagdollEvery == 0; }

    // One step in the order of a game tick: walk, lift the ragdolls if due, move the arrows, then
    // simulate. RawBullet::Step follows the same order with the same numbers; change both together
    // or the ratio compares different work.
    void StepWrapper() {
        Animate(crowd, step);
        if (ResetRagdolls()) {
            for (size_t r = 0; r < ragdolls.size(); ++r) {
                // The root goes first because the saved limb poses are local: together they put
                // the whole body back at its start.
                ragdolls[r].root->GetTransform().SetPosition(RagdollStart(static_cast<int>(r)));
                for (int i = 0; i < 12; ++i) {
                    ragdolls[r].limbs[i]->SetLocalPositionAndRotation(ragdollRest[r][static_cast<size_t>(i)].first,
                                                                      ragdollRest[r][static_cast<size_t>(i)].second);
                    auto* body = ragdolls[r].limbs[i]->Owner().GetComponent<RigidBody>();
                    // Otherwise the speed of the last fall would carry over into the new one.
                    body->SetVelocity(Vector3(0));
                    body->SetAngularVelocity(Vector3(0));
                }
            }
        }
        for (size_t i = 0; i < arrows.size(); ++i) {
            Transform& t = arrows[i]->GetTransform();
            // An arrow past the crowd is set back directly rather than moved there, so the 24 m
            // way back is not treated as flight. From -12 it takes about 20 moves of 1.2 m to get
            // there.
            if (t.Position().z > 12) t.SetPosition(ArrowStart(static_cast<int>(i)));
            else arrows[i]->MovePosition(t.Position() + Vector3(0, 0, kArrowStep));
        }
        world->Step(kStep);
        ++step;
    }
};

// Built on first use and shared by the benchmarks, which therefore continue from the state the
// previous one left: walker positions, step number and trigger counts.
BenchScene& Shared() {
    static BenchScene* s = new BenchScene();  // lives for the whole run
    return *s;
}

// ---- the same bodies in plain Bullet

btTransform PoseOf(const Transform& t) {
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    // Bullet's quaternion takes x, y, z, w; the engine's constructor, used in SetPose, takes w
    // first. Swapping them gives wrong rotations without an error.
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// The reverse of PoseOf: writes a world pose, whatever the transform's parent is.
void SetPose(Transform& t, const btTransform& pose) {
    const btQuaternion q = pose.getRotation();
    const btVector3& p = pose.getOrigin();
    t.SetPositionAndRotation({p.x(), p.y(), p.z()}, Quaternion(q.w(), q.x(), q.y(), q.z()));
}

// The same pairing rule as the engine's: kinematic and static things pair only through triggers.
struct RawFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // A filter callback takes the place of Bullet's own group and mask test, so it is repeated
        // here. Both sides must accept the other.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // An arrow's shaft and tip share an index and must not pair. The ground has -1, which the
        // first test keeps out of this rule.
        if (o0->getUserIndex() >= 0 && o0->getUserIndex() == o1->getUserIndex()) return false;
        if (!o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject()) return true;
        // Two walking limbs end here with no flag set and make no pair, which spares the tightly
        // packed crowd its own contacts. A limb and an arrow tip do pair, as the tip has the flag.
        return (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
};

struct RawSweep : btCollisionWorld::ConvexResultCallback {
    // User index of the arrow being swept. It has no default, so it must be set before the sweep.
    int self;
    int hits = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->getUserIndex() != self && ConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
        ++hits;
        // The closest fraction stays at 1, so a near hit does not cut the sweep short and farther
        // objects are counted too.
        return 1;
    }
};

int Group(int layer) { return 1 << layer; }
int Mask(const PhysicsSettings& s, int layer) { return static_cast<int>(s.collisionMatrix[static_cast<size_t>(layer)]); }

// The bodies of BenchScene once more, in a bare Bullet world. Member order matters: the world is
// built from the dispatcher, broadphase, solver and config above it, and members are destroyed in
// reverse, so joints go before bodies and bodies before the shapes they point to.
struct RawBullet {
    BenchScene& bench;
    PhysicsSettings settings = BenchSettings();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    bf::physics::SplitBroadphase broadphase;  // the same broadphase as the wrapper, for a fair ratio
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    RawFilter filter;
    // Owned through pointers, so the raw addresses handed to bodies stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<std::pair<btRigidBody*, Transform*>> limbs;       // kinematic, follow their transforms
    std::vector<std::pair<btRigidBody*, Transform*>> ragdollBodies;
    // World poses, with the same index as ragdollBodies.
    std::vector<btTransform> ragdollStart;
    std::vector<btRigidBody*> arrowBodies;
    std::vector<btCollisionObject*> arrowTips;
    // Sums the hits of both sweeps of an arrow. The shaft's sweep looks for the default layer,
    // which is the ground 1 m or more below, so the tip's sweep supplies the hits.
    long tipHits = 0;
    long touching = 0;
    int step = 0;

    // Mass 0 makes a kinematic body that the caller moves; a positive mass makes a dynamic one.
    // There is no motion state, so poses go in and out through the world transform. The returned
    // pointer is owned by objects.
    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& pose, int layer, int owner) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        body->setWorldTransform(pose);
        body->setUserIndex(owner);
        body->setSleepingThresholds(0.1f, 0.15f);
        if (mass == 0) {
            // Bullet marks a massless body as static. This must change before the body is added,
            // because the world puts static bodies to sleep on adding them.
            body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        world.addRigidBody(body.get(), Group(layer), Mask(settings, layer));
        // Walkers are moved by hand and have no velocity of their own to keep them awake. Asleep,
        // their broadphase boxes would no longer follow them.
        if (mass == 0) body->forceActivationState(DISABLE_DEACTIVATION);
        btRigidBody* raw = body.get();
        objects.push_back(std::move(body));
        return raw;
    }

    btCollisionShape* Capsule(const LimbSpec& part) {
        // Bullet wants the distance between the centres of the round ends: the hips' 0.30 becomes
        // 0.30 - 0.16 = 0.14.
        shapes.push_back(std::make_unique<btCapsuleShape>(kLimbRadius, part.height - 2 * kLimbRadius));
        return shapes.back().get();
    }

    explicit RawBullet(BenchScene& b) : bench(b) {
        // Set before the first object is added, so that no pair is formed under Bullet's default
        // rule.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Bullet then refreshes the boxes of active objects only. This saves time, but whatever is
        // moved by hand has to be kept awake.
        world.setForceUpdateAllAabbs(false);
        // Solver time grows with this count, so changing it shifts the measured ratio.
        world.getSolverInfo().m_numIterations = 20;
        world.getSolverInfo().m_erp = 0.5f;
        // Running owner index: a limb gets one to itself, an arrow's shaft and tip share one.
        int owner = 0;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30)));
        auto ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(shapes.back().get());
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground->setUserIndex(-1);
        ground->forceActivationState(ISLAND_SLEEPING);  // as Bullet does for static rigid bodies
        world.addCollisionObject(ground.get(), Group(kDefault), Mask(settings, kDefault));
        objects.push_back(std::move(ground));
        for (Humanoid& h : bench.rawCrowd)
            for (int i = 0; i < 12; ++i)
                limbs.emplace_back(AddBody(Capsule(kLimbs[i]), 0, PoseOf(*h.limbs[i]), kCorpse, owner++), h.limbs[i]);
        for (Humanoid& h : bench.rawRagdolls) {
            // Bodies of this ragdoll by limb index, so that a joint can find the parent made
            // before it.
            btRigidBody* parts[12];
            for (int i = 0; i < 12; ++i) {
                parts[i] = AddBody(Capsule(kLimbs[i]), 1, PoseOf(*h.limbs[i]), kCorpse, owner++);
                ragdollBodies.emplace_back(parts[i], h.limbs[i]);
                ragdollStart.push_back(PoseOf(*h.limbs[i]));
                if (kLimbs[i].parent < 0) continue;
                btRigidBody* parent = parts[kLimbs[i].parent];
                const btTransform frame = parts[i]->getWorldTransform();  // at the limb's origin, twist along y
                btMatrix3x3 basis(0, 1, 0, 1, 0, 0, 0, 0, -1);          // x = up, y = right, z = x cross y
                const btTransform jointFrame(frame.getBasis() * basis, frame.getOrigin());
                // Both frames describe the same point and axes in the world, seen from the two
                // bodies, so the joint starts at rest with no error to correct.
                auto joint = std::make_unique<btConeTwistConstraint>(*parts[i], *parent, frame.inverse() * jointFrame,
                                                                      parent->getWorldTransform().inverse() * jointFrame);
                joint->setLimit(35 * SIMD_RADS_PER_DEG, 35 * SIMD_RADS_PER_DEG, 15 * SIMD_RADS_PER_DEG, 0.8f, 0.6f);
                // True turns off contacts between the two linked bodies. They overlap by design:
                // the hips reach up 0.15 and the spine down 0.125, yet their centres are 0.22
                // apart.
                world.addConstraint(joint.get(), true);
                joints.push_back(std::move(joint));
            }
        }
        for (int i = 0; i < kArrows; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.01f, 0.01f, 0.3f)));
            // The margin has to stay below the shaft's half width of 0.01.
            static_cast<btBoxShape*>(shapes.back().get())->setMargin(0.002f);
            btRigidBody* body = AddBody(shapes.back().get(), 1, PoseOf(*bench.rawArrows[static_cast<size_t>(i)]), kArrowSolid, owner);
            // After AddBody, because adding a body gives it the world's gravity. The flag on the
            // next line keeps the world from setting it again.
            body->setGravity(btVector3(0, 0, 0));
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            arrowBodies.push_back(body);
            shapes.push_back(std::make_unique<btSphereShape>(0.02f));
            auto tip = std::make_unique<btCollisionObject>();
            tip->setCollisionShape(shapes.back().get());
            tip->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            tip->forceActivationState(DISABLE_DEACTIVATION);
            tip->setUserIndex(owner++);
            tip->setWorldTransform(body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0.3f)));
            world.addCollisionObject(tip.get(), Group(kArrow), Mask(settings, kArrow));
            arrowTips.push_back(tip.get());
            objects.push_back(std::move(tip));
        }
    }

    // The world outlives these vectors and must not keep pointers into them. Joints leave first,
    // since they refer to the bodies.
    ~RawBullet() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Sweep(btConvexShape* shape, const btTransform& from, const btTransform& to, int self, int layer) {
        RawSweep sweep;
        sweep.self = self;
        sweep.m_collisionFilterGroup = Group(layer);
        sweep.m_collisionFilterMask = Mask(settings, layer);
        world.convexSweepTest(shape, from, to, sweep, 0);
        tipHits += sweep.hits;
    }

    void Step() {
        Animate(bench.rawCrowd, step);
        // With no motion state Bullet cannot fetch the walk itself, so the poses are copied in
        // before the step.
        for (auto& [body, t] : limbs) body->setWorldTransform(PoseOf(*t));
        if (step % kResetRagdollEvery == 0) {
            for (size_t i = 0; i < ragdollBodies.size(); ++i) {
                btRigidBody* b = ragdollBodies[i].first;
                b->setWorldTransform(ragdollStart[i]);
                // Bullet keeps this second pose for interpolation; left alone it would still hold
                // the place where the body lay.
                b->setInterpolationWorldTransform(ragdollStart[i]);
                b->setLinearVelocity(btVector3(0, 0, 0));
                b->setAngularVelocity(btVector3(0, 0, 0));
                // After 3 s a ragdoll may have come to rest and fallen asleep, and a sleeping body
                // would hang in the air.
                b->activate(true);
            }
        }
        const btTransform tipOffset(btQuaternion::getIdentity(), btVector3(0, 0, 0.3f));
        for (size_t i = 0; i < arrowBodies.size(); ++i) {
            btRigidBody* body = arrowBodies[i];
            btTransform from = body->getWorldTransform();
            btTransform to = from;
            if (from.getOrigin().z() > 12) {
                const Vector3 s = ArrowStart(static_cast<int>(i));
                to.setOrigin(btVector3(s.x, s.y, s.z));
            } else {
                to.setOrigin(from.getOrigin() + btVector3(0, 0, kArrowStep));
                // Swept before the move, over the full 1.2 m. The tip's index equals the shaft's,
                // so the arrow finds neither part of itself.
                Sweep(static_cast<btConvexShape*>(body->getCollisionShape()), from, to, arrowTips[i]->getUserIndex(), kArrowSolid);
                Sweep(static_cast<btConvexShape*>(arrowTips[i]->getCollisionShape()), from * tipOffset, to * tipOffset,
                      arrowTips[i]->getUserIndex(), kArrow);
            }
            body->setWorldTransform(to);
            body->setInterpolationWorldTransform(to);
            body->activate(true);  // a moved body must not sleep: its box would stay behind
            arrowTips[i]->setWorldTransform(to * tipOffset);
            world.updateSingleAabb(arrowTips[i]);
        }
        // With 0 substeps Bullet makes exactly one step of the given length. Otherwise it would
        // cut the time into its own fixed steps and do a different amount of work.
        world.stepSimulation(kStep, 0);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        // Parents come first in this list. Setting a parent's world pose carries its children
        // along, and their own poses then put them right. Sleeping limbs have not moved and are
        // skipped.
        for (auto& [body, t] : ragdollBodies)
            if (body->isActive()) SetPose(*t, body->getWorldTransform());
        for (size_t i = 0; i < arrowBodies.size(); ++i) SetPose(*bench.rawArrows[i], arrowBodies[i]->getWorldTransform());
        ++step;
    }
};

RawBullet& SharedRaw() {
    static RawBullet* r = new RawBullet(Shared());
    return *r;
}

// Microseconds per step by benchmark name. A later run under the same name replaces the value;
// main reads the final ones.
std::map<std::string, double> stepMicros;

template <class F>
void Measure(benchmark::State& state, const char* name, F&& step) {
    // The library may call a benchmark several times to find its iteration count, and this warm-up
    // runs again on each call.
    for (int i = 0; i < 300; ++i) step();  // warm up: pools and arrays reach their size
    const auto start = std::chrono::steady_clock::now();
    const long steps = bench::RunCountingAllocations(state, step, "allocs_per_iteration");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound of 1 avoids a division by zero.
    stepMicros[name] = seconds * 1e6 / static_cast<double>(std::max(steps, 1L));
}

void BM_PhysicsStep(benchmark::State& state) {
    BenchScene& s = Shared();
    Measure(state, "engine", [&] { s.StepWrapper(); });
    long hits = 0;
    for (RigidBody* a : s.arrows) hits += a->Owner().GetComponent<ArrowProbe>()->hits;
    state.counters["trigger_enters"] = static_cast<double>(hits);
    state.counters["touching_pairs"] = s.world->TouchingPairCount();

}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawBulletStep(benchmark::State& state) {
    RawBullet& raw = SharedRaw();
    Measure(state, "raw", [&] { raw.Step(); });
    state.counters["sweep_hits"] = static_cast<double>(raw.tipHits);

}
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Both runs in alternating blocks of steps, so that the load of the machine weighs on both alike.
void BM_Ratio(benchmark::State& state) {
    BenchScene& s = Shared();
    RawBullet& raw = SharedRaw();
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, rawSeconds = 0;
    long blocks = 0;
    constexpr int kBlock = 25;  // steps
    for (auto _ : state) {
        const auto a = Clock::now();
        for (int i = 0; i < kBlock; ++i) s.StepWrapper();
        const auto b = Clock::now();
        for (int i = 0; i < kBlock; ++i) raw.Step();
        const auto c = Clock::now();
        engineSeconds += std::chrono::duration<double>(b - a).count();
        rawSeconds += std::chrono::duration<double>(c - b).count();
        ++blocks;
    }
    // Counted in steps, not blocks: 10 blocks are 250 steps for either side.
    const double steps = static_cast<double>(blocks * kBlock);
    state.counters["engine_us"] = engineSeconds * 1e6 / steps;
    state.counters["bullet_us"] = rawSeconds * 1e6 / steps;
    // A ratio of total times, so a single disturbed block weighs no more than its duration.
    state.counters["ratio"] = engineSeconds / rawSeconds;
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// Queries into fixed buffers in the middle of the crowd: a ray, all hits of a ray, a capsule.
void BM_Queries(benchmark::State& state) {
    BenchScene& s = Shared();
    RaycastHit hits[12];
    Collider* found[5];
    const uint32_t corpse = 1u << kCorpse;
    long hitCount = 0;
    Measure(state, "queries", [&] {
        RaycastHit hit;
        hitCount += s.world->Raycast({0.5f, 3, 0}, {0, -1, 0}, hit) ? 1 : 0;
        // Runs from z = -6 to 6 through the zombie column at x = 0.5. At a height of 1.2 it meets
        // the spines, which span 1.095 to 1.345; the ten walkers fit the buffer of 12.
        hitCount += s.world->RaycastAll(Ray{{0.5f, 1.2f, -6}, {0, 0, 1}}, hits, 12, 12, corpse, QueryTriggers::Ignore);
        // The capsule's lower end is at 0.5 - 0.6 = -0.1, so it reaches into the ground. The
        // inverted mask leaves out the limbs.
        hitCount += s.world->OverlapCapsule({0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, 0.6f, found, 5, ~corpse);
    });
    benchmark::DoNotOptimize(hitCount);
}
BENCHMARK(BM_Queries)->Unit(benchmark::kMicrosecond);

// The walk alone, which both of the above include.
void BM_AnimationOnly(benchmark::State& state) {
    BenchScene& s = Shared();
    Measure(state, "animation", [&] {
        Animate(s.crowd, s.step++);
        // Both physics runs need the limbs' world poses, so reading them here counts that cost as
        // part of the walk.
        for (Humanoid& h : s.crowd)
            for (Transform* t : h.limbs) benchmark::DoNotOptimize(t->Position());
    });
}
BENCHMARK(BM_AnimationOnly)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // Must come before Bullet's first allocation, or the early ones escape the count. The scenes
    // are built later, inside the benchmarks.
    btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // A command-line filter can leave benchmarks out, and the comparison needs both figures.
    if (stepMicros.count("engine") && stepMicros.count("raw")) {
        // Taking the shared walk off both sides makes the ratio stricter: 900 and 800 us give
        // 1.125, but with a walk of 100 us it is 800 / 700 = 1.143.
        const double anim = stepMicros.count("animation") ? stepMicros["animation"] : 0;
        std::printf("physics step: engine %.1f us, plain Bullet %.1f us, ratio %.3f (budget 1.15); "
                    "without the shared walk: %.1f vs %.1f us, ratio %.3f\n",
                    stepMicros["engine"], stepMicros["raw"], stepMicros["engine"] / stepMicros["raw"],
                    stepMicros["engine"] - anim, stepMicros["raw"] - anim,
                    (stepMicros["engine"] - anim) / (stepMicros["raw"] - anim));
    }
    benchmark::Shutdown();
    return 0;
}
