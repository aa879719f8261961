#pragma once
// Private to the physics module: the Bullet world behind a PhysicsWorld.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/BulletNodes.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/SplitBroadphase.h"

namespace bf {
class Scene;
class Behaviour;
}  // namespace bf

namespace bf::physics {

// Solver settings shared with the benchmark's plain Bullet world.
inline constexpr int kSolverIterations = 20;
inline constexpr float kJointErp = 0.5f;
inline constexpr float kLimitSoftness = 0.8f;  // share of a joint's range that is free
inline constexpr float kLimitBias = 0.6f;      // how hard a joint pushes back past its limit

// Pairs are made in the broadphase only when the layers collide and something can come of it:
// a simulated body on one side, or a trigger with something that moves. The broadphase relies on
// two kinematic bodies without a trigger never pairing (IsQuiet).
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Two colliders touching in this step.
struct TouchRecord {
    uint64_t key = 0;
    ColliderNode* a = nullptr;
    ColliderNode* b = nullptr;
    bool trigger = false;
    Vector3 relativeVelocity{0};  // a's minus b's
    int pointCount = 0;
    ContactPoint points[4];  // normals point from b towards a
};

// Something a moving collider's sweep met.
struct SweepHit {
    ColliderNode* mine;
    ColliderNode* other;
    float fraction;
    btVector3 point;
    btVector3 normal;  // from the other towards the mover
};

// A begun touch, kept by handles so that callbacks may destroy anything.
struct EnterEvent {
    Collider* a;
    Collider* b;
    Handle ha, hb;
    RigidBody* bodyA;  // a's body when the touch began
    RigidBody* bodyB;
    Handle hBodyA, hBodyB;
    bool trigger;
    Vector3 relativeVelocity;
    int pointCount;
    ContactPoint points[4];
};

class WorldImpl {
public:
    explicit WorldImpl(const PhysicsSettings& settings);
    ~WorldImpl();

    // Membership, from the components' hooks.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    // reshape: the centre of mass or the parts changed, not only the dynamics settings.
    void BodyChanged(RigidBody& b, bool reshape);
    void AddJoint(ConeTwistJoint& j);
    void RemoveJoint(ConeTwistJoint& j);
    void RebuildJoint(ConeTwistJoint& j);
    static BodyNode* NodeOf(RigidBody& rb);
    void Adopt(Scene& scene);

    // Drops a node whose component dies without leaving (never touches scene objects).
    void Forget(ColliderNode& n);
    void Forget(BodyNode& n);
    void Forget(JointNode& n);

    void Step(float dt);
    void SetGravity(const Vector3& g);
    void SetLayersCollide(int a, int b, bool collide);

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t mask, QueryTriggers triggers);
    int RaycastAll(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance, uint32_t mask,
                   QueryTriggers triggers);
    int OverlapShape(btConvexShape& shape, const btTransform& pose, Collider** buffer, int capacity, uint32_t mask,
                     QueryTriggers triggers);
    int OverlapSphere(const Vector3& c, float r, Collider** buffer, int capacity, uint32_t mask, QueryTriggers t);
    int OverlapCapsule(const Vector3& p0, const Vector3& p1, float r, Collider** buffer, int capacity, uint32_t mask,
                       QueryTriggers t);

    // The collider a Bullet object (and compound child) stands for.
    static ColliderNode* ColliderOf(const btCollisionObject* o, int childIndex);

    PhysicsSettings settings;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    SplitBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<BodyNode*> bodies;
    std::vector<BodyNode*> simulated;       // in the world and not kinematic
    std::vector<BodyNode*> movedKinematic;  // moved by MovePosition in this step
    std::vector<ColliderNode*> statics;
    std::vector<JointNode*> joints;
    std::vector<BodyNode*> writeBack;  // scratch: simulated bodies to write back, parents first

    std::vector<TouchRecord> touching;     // this step, then sorted by key
    std::vector<uint64_t> touchedBefore;   // keys of the last step, sorted
    std::vector<uint64_t> touchedScratch;
    std::vector<EnterEvent> enters;
    std::vector<std::pair<Behaviour*, Handle>> receivers;  // scratch while dispatching
    std::vector<Collider*> colliderScratch;
    std::vector<ColliderNode*> nodeScratch;
    std::vector<SweepHit> sweepHits;
    bool dispatching = false;
    uint32_t seenScaleEpoch = 0;  // Transform::ScaleEpoch() at the last step

    btSphereShape querySphere{1};
    btCapsuleShape queryCapsule{1, 1};
    btCollisionObject queryObject;

private:
    // Body building.
    BodyNode& EnsureNode(RigidBody& b);
    ColliderNode& EnsureNode(Collider& c);
    RigidBody* LiveBodyFor(const Collider& c) const;
    void AttachCollider(ColliderNode& n);
    void DetachCollider(ColliderNode& n);
    void AddStatic(ColliderNode& n);
    void RemoveStatic(ColliderNode& n);
    void AddFollower(ColliderNode& n);
    void RemoveFollower(ColliderNode& n);
    void RebuildBody(BodyNode& b);
    void ApplyDynamics(BodyNode& b);
    void InsertBody(BodyNode& b);
    void ExtractBody(BodyNode& b);
    void RefilterAll();
    void BuildJoint(JointNode& j);
    void DropJoint(JointNode& j);
    void DropJointsOf(BodyNode& b);
    void ForgetTouches(uint32_t colliderId);

    // Stepping.
    void SyncJoints();
    void SyncStatics();
    void SyncBodies(float dt);
    void SyncFollowers(BodyNode& b, bool updateBoxes);
    void SyncParts(BodyNode& b, const btTransform& pose);
    // Sweeps the body's colliders from one pose to the other; returns where it may go.
    btTransform SweepMove(BodyNode& b, const btTransform& from, const btTransform& to, bool stopAtSolids, float dt);
    void SweepContinuous(float dt);
    void CollectManifolds();
    void CorrectFlight(float dt);
    void WriteBack();
    void FindEnters();
    void Dispatch();
    // Records that a touches b; normalOnB points from b towards a. Records from `start` on are
    // searched for the same pair.
    void AddTouch(ColliderNode* a, ColliderNode* b, bool trigger, const btVector3& point, const btVector3& normalOnB,
                  float separation, const Vector3& relativeVelocity, size_t start);
    Vector3 VelocityOf(const ColliderNode* n) const;
    void SendTo(Collider& self, Collider& other, const EnterEvent& e, bool sideA);
};

// Layer group and mask bits of a layer as Bullet filters take them.
int GroupOf(int layer);
int MaskOf(const PhysicsSettings& s, int layer);

}  // namespace bf::physics

namespace bf::physics {
// The world of the scene the component is in, or null when the scene has none.
WorldImpl* WorldFor(const Component& c);
// How many parents a transform has.
inline int HierarchyDepth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
    return d;
}
// Whether the transform and all its parents scale alike along every axis.
inline bool UniformScaleChain(const Transform& t) {
    for (const Transform* p = &t; p; p = p->Parent()) {
        const Vector3& s = p->LocalScale();
        if (s.x != s.y || s.y != s.z) return false;
    }
    return true;
}
// The nearest enabled body on the component's object or its parents.
RigidBody* NearestLiveBody(const Component& c);
}  // namespace bf::physics
