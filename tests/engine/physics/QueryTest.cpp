/*
 * Sends rays and overlap shapes at boxes, spheres and limbs placed at known spots, mostly along
 * the z axis, so that each expected distance can be worked out by hand. The cases cover layer
 * masks, triggers, full result buffers and shapes that change between queries. Two tests at the
 * end do without the fixture: one queries a world with no PhysicsSystem, the other reads the
 * project's own settings.
 */
#include "PhysicsFixture.h"

namespace bf::test {
namespace {

using QueryTest = PhysicsTest;

TEST_F(QueryTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Corpse"), kCorpse);
    EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(3), "Arms");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // An unknown name adds no bit; its index of -1 must not be used as a shift.
    EXPECT_EQ(LayerMask::GetMask({"Corpse", "Arms", "Nothing"}), (1u << kCorpse) | (1u << 3));
}

TEST_F(QueryTest, RayOnTheCorpseMaskSkipsOtherLayersAndTriggersWhenTold) {
    // The boxes are 0.2 thick, so their near faces are at 1.9, 2.9 and 4.9. Each case below
    // filters out the box that was nearest in the case before.
    SceneObject& wall = StaticBox({0, 0, 2}, {1, 1, 0.2f}, 0);
    SceneObject& sensor = StaticBox({0, 0, 3}, {1, 1, 0.2f}, kCorpse, true);
    SceneObject& limb = StaticBox({0, 0, 5}, {1, 1, 0.2f}, kCorpse);
    const uint32_t corpse = LayerMask::GetMask({"Corpse"});
    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        SceneObject* expected;
        float distance;
    } cases[] = {
        {kAllLayers, QueryTriggers::Use, &wall, 1.9f},
        {corpse, QueryTriggers::Use, &sensor, 2.9f},
        {corpse, QueryTriggers::Ignore, &limb, 4.9f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(bf::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Infinity, c.mask, c.triggers));
        EXPECT_EQ(&hit.collider->Owner(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +z, so the hit's z equals its distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_LT(hit.normal.z, -0.99f);
    }
    // The sensor at 2.9 is ignored and the limb at 4.9 lies beyond the 4.0 limit.
    EXPECT_FALSE(bf::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, corpse, QueryTriggers::Ignore));
    EXPECT_FALSE(bf::Physics::Raycast({0, 0, 0}, {0, 0, -1}));

    RaycastHit hits[4];
    EXPECT_EQ(bf::Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, hits, 4, Infinity, corpse, QueryTriggers::Use), 2);
    ASSERT_EQ(bf::Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, hits, 4, Infinity, corpse, QueryTriggers::Ignore), 1);
    EXPECT_EQ(&hits[0].collider->Owner(), &limb);
}

TEST_F(QueryTest, BuffersAreNeverWrittenPastTheirCapacity) {
    for (int i = 0; i < 8; ++i) {
        // Box i has its near face at 0.75 + i, so the eight faces run from 0.75 to 7.75.
        SceneObject& o = StaticBox({0, 0, 1.0f + static_cast<float>(i)}, {0.5f, 0.5f, 0.5f});
        o.SetName("box" + std::to_string(i));
    }
    // Two entries more than the query is told about; -7 cannot be a real distance, so any write to
    // them shows.
    RaycastHit hits[3 + 2];
    hits[3].distance = hits[4].distance = -7;
    ASSERT_EQ(bf::Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, hits, 3), 3);
    EXPECT_EQ(hits[3].distance, -7);
    EXPECT_EQ(hits[4].distance, -7);
    std::vector<float> distances = {hits[0].distance, hits[1].distance, hits[2].distance};
    // Sorted first, so the test does not depend on the order in which hits are returned.
    std::sort(distances.begin(), distances.end());
    EXPECT_NEAR(distances[0], 0.75f, 1e-3f);  // the closest three are kept
    EXPECT_NEAR(distances[2], 2.75f, 1e-3f);

    // Only compared, never dereferenced.
    Collider* guard = reinterpret_cast<Collider*>(0x1234);
    Collider* found[5 + 3];
    std::fill(std::begin(found), std::end(found), guard);
    // The shape touches all eight boxes, but the result is the number written, not the number
    // found.
    EXPECT_EQ(bf::Physics::OverlapCapsule({0, 0, 0}, {0, 0, 9}, 0.3f, found, 5), 5);
    EXPECT_EQ(bf::Physics::OverlapSphere({0, 0, 4.5f}, 10, found, 5), 5);
    for (int i = 0; i < 5; ++i) EXPECT_NE(found[i], guard);
    for (int i = 5; i < 8; ++i) EXPECT_EQ(found[i], guard);
    EXPECT_EQ(bf::Physics::OverlapCapsule({0, 0, 0}, {0, 0, 9}, 0.3f, found, 8), 8);
    // The sphere reaches down to y = 2.5, while the boxes end at 0.25.
    EXPECT_EQ(bf::Physics::OverlapSphere({0, 3, 0}, 0.5f, found, 8), 0);
}

TEST_F(QueryTest, QueriesSeeShapesAsTheyAreNow) {
    SceneObject& head = world.Create("head");
    head.GetTransform().SetPosition({0, 0, 5});
    auto& sphere = head.AddComponent<SphereCollider>();
    sphere.SetRadius(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(bf::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // No step comes between this and the next ray: a new radius counts at once (5 - 0.15 = 4.85),
    // as does enabling or disabling the collider further down. Only the move needs a step.
    sphere.SetRadius(0.15f);
    ASSERT_TRUE(bf::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.85f, 1e-3f);
    head.GetTransform().SetPosition({0, 2, 5});  // static colliders follow their transform in the next step
    world.Step();
    EXPECT_FALSE(bf::Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    sphere.SetEnabled(false);
    EXPECT_FALSE(bf::Physics::Raycast({0, 2, 0}, {0, 0, 1}));
    sphere.SetEnabled(true);
    EXPECT_TRUE(bf::Physics::Raycast({0, 2, 0}, {0, 0, 1}));
}

// Kinematic limbs sit apart from everything else in the broadphase: every query still finds
// them, also far from all else and after they moved.
TEST_F(QueryTest, KinematicLimbsAreFoundByEveryQuery) {
    SceneObject& limb = KinematicLimb({0, 1, 40});
    auto& capsule = *limb.GetComponent<CapsuleCollider>();
    world.Step();
    const uint32_t corpse = LayerMask::GetMask({"Corpse"});
    for (float z : {40.0f, 55.0f}) {
        limb.GetTransform().SetPosition({0, 1, z});
        world.Step();
        RaycastHit hit;
        ASSERT_TRUE(bf::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, Infinity, corpse)) << z;
        EXPECT_EQ(hit.collider, &capsule);
        // The ray meets the side of the capsule, one radius of 0.08 before its centre.
        EXPECT_NEAR(hit.distance, z - 0.08f, 1e-3f);
        // There is room for two, so a limb reported twice would be noticed.
        RaycastHit hits[2];
        EXPECT_EQ(bf::Physics::RaycastAll(Ray{{0, 1, 0}, {0, 0, 1}}, hits, 2, Infinity, corpse), 1);
        Collider* found[2] = {};
        ASSERT_EQ(bf::Physics::OverlapSphere({0, 1, z + 0.1f}, 0.1f, found, 2, corpse), 1);
        EXPECT_EQ(found[0], &capsule);
        EXPECT_EQ(bf::Physics::OverlapCapsule({-1, 1, z}, {1, 1, z}, 0.05f, found, 2), 1);
        // 95 - z is the other of the two places: 55 while the limb is at 40, and 40 once it has
        // moved to 55. The second round shows that nothing is left behind.
        EXPECT_EQ(bf::Physics::OverlapSphere({0, 1, 40.0f + 55.0f - z}, 0.3f, found, 2), 0);
    }
}

TEST(QueryWithoutWorld, AnswersNothing) {
    World world;
    // The box lies right in the ray's path and around the sphere's centre, so the empty answers
    // come from the absent physics system and not from a miss.
    world.Create("box").AddComponent<BoxCollider>();
    RaycastHit hit;
    Collider* found[2];
    EXPECT_FALSE(bf::Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(bf::Physics::OverlapSphere({0, 0, 0}, 1, found, 2), 0);
}

}  // namespace
}  // namespace bf::test

namespace bf::test {
namespace {

TEST(PhysicsSettingsTest, ComeFromTheProject) {
    const PhysicsSettings s = PhysicsSettings::FromProject();
    const int corpse = s.NameToLayer("Corpse");
    // Stops the test on -1, since the index is passed to LayersCollide below.
    ASSERT_GE(corpse, 0);
    // The project's name for layer 3 differs from the fixture's "Arms", so a name that works in
    // one need not work in the other.
    EXPECT_EQ(s.layerNames[3], "Arm");
    EXPECT_FALSE(s.LayersCollide(corpse, corpse));  // a ragdoll's limbs pass through each other
    EXPECT_TRUE(s.LayersCollide(corpse, 0));
    EXPECT_FLOAT_EQ(s.fixedDeltaTime, 0.02f);
    EXPECT_FLOAT_EQ(s.gravity.y, -9.81f);
}

}  // namespace
}  // namespace bf::test
