/*
 * Tests how a forest is scattered, thinned and cleared, and how a single tree is varied. A tree is
 * recognised by its TreeRandomizer, and clearing also depends on a collider on the same object, so
 * the helper Tree gives both. Spawner sets up a working spawner that tests then spoil or adjust
 * field by field. Where an operation can be refused, the tests pass a string and check that the
 * reason is written there.
 */
#include <gtest/gtest.h>

#include "../core/GameWorld.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/physics/BoxCollider.h"
#include "game/scenery/TreeRandomizer.h"
#include "game/scenery/TreeSpawner.h"

namespace bf::test {
namespace {

SceneObject& Tree(World& w, Vector3 at, Transform* parent = nullptr) {
    SceneObject& t = w.Create("Tree", parent);
    t.GetTransform().SetPosition(at);
    t.AddComponent<TreeRandomizer>();
    t.AddComponent<BoxCollider>().SetSize(Vector3(0.5f, 3, 0.5f));
    return t;
}

TreeSpawner& Spawner(World& w) {
    auto& s = w.Create("Forest").AddComponent<TreeSpawner>();
    s.treeTemplates = {Assets::Load<Template>("@templates/scenery/pine"), Assets::Load<Template>("@templates/scenery/bush")};
    s.radius = 12;
    s.minDistanceBetweenTrees = 3;
    return s;
}

TEST(TreeSpawner, ReduceRemovesOneTreeInFrequencyRoundedDown) {
    // The number removed is trees / frequency in whole numbers: 10 / 3 gives 3 and 2 / 3 gives 0.
    // A frequency of zero or less removes nothing and is the case in which a problem is reported.
    struct Case {
        int trees, frequency, removed;
    } cases[] = {{10, 3, 3}, {10, 1, 10}, {2, 3, 0}, {9, 3, 3}, {5, 0, 0}, {5, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trees << " by " << c.frequency);
        World w(GameOptions());
        for (int i = 0; i < c.trees; ++i) Tree(w, {float(i) * 2, 0, 0});
        TreeSpawner& s = Spawner(w);
        s.reduceTreeFrequency = c.frequency;
        std::string problem;
        EXPECT_EQ(s.ReduceTrees(&problem), c.removed);
        std::vector<TreeRandomizer*> left;
        w.GetScene().FindAll(left);
        // Counted without a step in between, so the removed trees must be out of the scene as soon
        // as ReduceTrees returns.
        EXPECT_EQ(left.size(), size_t(c.trees - c.removed));
        EXPECT_EQ(problem.empty(), c.frequency > 0) << problem;
    }
}

TEST(TreeSpawner, TreesExactlyAtTheLeastDistanceBothStay) {
    // The limit itself is allowed: at a spacing of 3 a tree 3 away passes, one 2.999 away does
    // not.
    const Vector3 placed[] = {{0, 0, 0}};
    EXPECT_TRUE(TreeSpawner::FarEnough(placed, {3, 0, 0}, 3));
    EXPECT_TRUE(TreeSpawner::FarEnough(placed, {0, 0, -3}, 3));
    EXPECT_FALSE(TreeSpawner::FarEnough(placed, {2.999f, 0, 0}, 3));
}

TEST(TreeSpawner, ScattersSpacedRandomizedTreesUnderItselfAndRepeatsWithASeed) {
    std::vector<Vector3> first;
    for (int run = 0; run < 2; ++run) {
        World w(GameOptions({.seed = 7}));
        // Seeding right before the spawner's work makes both runs draw the same numbers, so the
        // positions can be compared exactly below.
        Random::InitState(7);
        TreeSpawner& s = Spawner(w);
        s.GetTransform().SetPosition({0, 0, 20});
        std::vector<TreeSpawner::PlacedTree> trees = s.SpawnTrees();
        // With few or no trees the checks in the loop would prove little or nothing, so a minimum
        // is demanded first.
        ASSERT_GT(trees.size(), 8u);
        std::vector<Vector3> at;
        for (const auto& t : trees) {
            const Vector3 p = t.tree->GetTransform().Position();
            EXPECT_EQ(t.tree->GetTransform().Parent(), &s.GetTransform());
            // Height is dropped because the radius limits the distance over the ground. The extra
            // 0.001 absorbs rounding at the rim.
            EXPECT_LE(Distance(Vector3(p.x, 0, p.z), Vector3(0, 0, 20)), 12.001f);
            for (const Vector3& q : at) EXPECT_GE(Distance(p, q), 3.0f);
            const auto* r = t.tree->GetComponent<TreeRandomizer>();
            const float scale = t.tree->GetTransform().LocalScale().x;
            EXPECT_GE(scale, r->minScale);
            EXPECT_LE(scale, r->maxScale);
            at.push_back(p);
        }
        if (run == 0) first = at;
        else EXPECT_EQ(at, first);
    }
}

TEST(TreeSpawner, ScatteringClearsTheTreesThereFirstEachOnceButNotTreePartsOrOthers) {
    World w(GameOptions());
    TreeSpawner& s = Spawner(w);
    // This tree is inside the radius of 12 and has two colliders, yet Clear must count it once and
    // return 1.
    SceneObject& twoColliders = Tree(w, {1, 0, 1});
    twoColliders.AddComponent<BoxCollider>().SetCenter({0, 4, 0});
    // A Ref turns false once its object is destroyed, so it can be tested after Clear where a
    // plain reference would dangle.
    Ref<SceneObject> doubled(&twoColliders);
    Ref<SceneObject> far(&Tree(w, {40, 0, 0}));
    SceneObject& holder = w.Create("Holder");
    // The holder has the randomizer and its child has the collider. Neither object has both, so
    // the trunk must stay, as must the rock, which has a collider alone.
    holder.AddComponent<TreeRandomizer>();
    SceneObject& part = w.Create("Trunk", &holder.GetTransform());
    part.AddComponent<BoxCollider>();
    Ref<SceneObject> rock(&w.Create("Rock"));
    rock->AddComponent<BoxCollider>();
    w.Step();

    EXPECT_EQ(s.Clear(), 1);
    EXPECT_FALSE(doubled);
    EXPECT_TRUE(far && rock);
    EXPECT_NE(holder.GetTransform().Find("Trunk"), nullptr);
    EXPECT_EQ(w.Log().Errors(), std::vector<std::string>{});
}

TEST(TreeSpawner, NoSpacingOrNoTemplatesPlacesNothingAndSaysSo) {
    // The first two spacings are invalid in themselves. The third is valid, and there the
    // templates are emptied instead, so each pass has exactly one cause, and the message must name
    // the field at fault.
    for (float spacing : {0.0f, -1.0f, 3.0f}) {
        World w(GameOptions());
        TreeSpawner& s = Spawner(w);
        Ref<SceneObject> standing(&Tree(w, {1, 0, 1}));
        w.Step();
        s.minDistanceBetweenTrees = spacing;
        if (spacing > 0) s.treeTemplates.clear();
        std::string problem;
        EXPECT_TRUE(s.SpawnTrees(&problem).empty());
        EXPECT_NE(problem.find(spacing > 0 ? "treeTemplates" : "minDistanceBetweenTrees"), std::string::npos) << problem;
        EXPECT_TRUE(standing) << "nothing is cleared either";
        EXPECT_TRUE(w.Log().Contains("TreeSpawner: "));
    }
}

TEST(TreeRandomizer, TurnsByWholeDegreesAboutTheWorldUpAndScalesInRange) {
    World w(GameOptions());
    SceneObject& tree = w.Create("Tree");
    auto& r = tree.AddComponent<TreeRandomizer>();
    r.minScale = 0.5f;
    r.maxScale = 0.75f;
    for (int i = 0; i < 20; ++i) {
        // Starts each round unturned, so the angle read back belongs to this round and does not
        // pile up over the twenty.
        tree.GetTransform().SetLocalRotation(QuaternionIdentity);
        r.Randomize();
        const Vector3 e = EulerAngles(tree.GetTransform().LocalRotation());
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
        // The angle is a whole number of degrees, but it has passed through a quaternion and back,
        // hence the wider tolerance.
        EXPECT_NEAR(e.y, std::round(e.y), 2e-3f);
        const Vector3 s = tree.GetTransform().LocalScale();
        // Exact equality is meant here: one factor is used for all three axes, so the tree keeps
        // its proportions.
        EXPECT_TRUE(s.x >= 0.5f && s.x <= 0.75f && s.x == s.y && s.y == s.z);
    }
}

}  // namespace
}  // namespace bf::test
