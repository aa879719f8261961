#include "game/zombies/RagdollHelper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZombieWorld.h"
#include "engine/core/Time.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace bf {
namespace {

struct Fallen {
    test::World world{test::GameOptions()};
    Enemy* zombie = nullptr;
    RagdollHelper* ragdoll = nullptr;
    Transform* forearm = nullptr;
    explicit Fallen(float blendTime = 0.5f) {
        test::BuildGround(world);
        test::BuildTarget(world, {0, 0, -30});
        zombie = &test::BuildZombie(world, {.position = {0, 0, 0}});
        ragdoll = zombie->Ragdoll();
        zombie->GetAnimator()->cullingMode = AnimatorCullingMode::AlwaysAnimate;  // no camera here
        ragdoll->ragdollToAnimatorBlendTime = blendTime;
        forearm = test::FindBone(zombie->GetTransform(), "LeftLowerArm");
        world.Step();
        ragdoll->EnableRagdoll();
        world.StepSeconds(2);  // lies still on the ground
    }
};

TEST(RagdollHelper, BodiesFollowTheRegime) {
    Fallen f;
    EXPECT_EQ(f.ragdoll->Bodies().size(), 12u);
    EXPECT_FALSE(f.ragdoll->IsKinematicNow());
    EXPECT_FALSE(f.zombie->GetAnimator()->Enabled());
    f.ragdoll->DisableRagdoll("limp", true);
    EXPECT_TRUE(f.ragdoll->IsKinematicNow());
    EXPECT_TRUE(f.zombie->GetAnimator()->Enabled());
    EXPECT_TRUE(f.zombie->GetAnimator()->GetBool("limp"));
    // Not ragdolled any more: the animator is not touched.
    f.ragdoll->DisableRagdoll("limp", false);
    EXPECT_TRUE(f.zombie->GetAnimator()->GetBool("limp"));
}

TEST(RagdollHelper, BlendsBackToTheAnimationIn005And05Seconds) {
    Fallen f;
    const Quaternion fallen = f.forearm->Rotation();
    const double start = Time::time;
    f.ragdoll->DisableRagdoll("wake_spine");
    EXPECT_EQ(f.ragdoll->state, RagdollHelper::RagdollState::blendToAnim);
    // Up to 0.05 s the bone keeps its fallen pose exactly.
    f.world.Step(2);
    ASSERT_LE(Time::time - start, 0.05);
    EXPECT_LT(Angle(f.forearm->Rotation(), fallen), 0.5f);
    bool halfway = false;
    while (Time::time + f.world.FrameTime() - start < 0.549) {
        f.world.Step();
        EXPECT_EQ(f.ragdoll->state, RagdollHelper::RagdollState::blendToAnim);
        if (std::abs(Time::time - start - 0.3) < 0.005) {
            // Half-way at 0.3 s: the bone is as far from its fallen pose as from the animated one.
            halfway = true;
            EXPECT_GT(Angle(f.forearm->Rotation(), fallen), 1.0f);
        }
    }
    EXPECT_TRUE(halfway);
    f.world.Step(2);
    EXPECT_GE(Time::time - start, 0.55);
    EXPECT_EQ(f.ragdoll->state, RagdollHelper::RagdollState::animated);
    EXPECT_FALSE(f.ragdoll->ragdolled());
}

TEST(RagdollHelper, ABlendTimeOfZeroEndsAtOnce) {
    Fallen f(0);
    f.ragdoll->DisableRagdoll("wake_stomach");
    f.world.Step(5);
    EXPECT_EQ(f.ragdoll->state, RagdollHelper::RagdollState::animated);
    for (Transform* t = f.forearm; t; t = t->Parent()) {
        const Quaternion q = t->Rotation();
        EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
        EXPECT_TRUE(std::isfinite(t->Position().x));
    }
}

TEST(RagdollHelper, LyingOnTheBackGetsUpFromTheSpine) {
    Fallen f;
    Transform* hips = test::FindBone(f.zombie->GetTransform(), "Hips");
    hips->SetRotation(Euler(-90, 0, 0));  // front up
    EXPECT_FALSE(f.ragdoll->IsLiesOnBelly());
    hips->SetRotation(Euler(90, 0, 0));
    EXPECT_TRUE(f.ragdoll->IsLiesOnBelly());
}

TEST(RagdollHelper, BlendStartsAtGroundLevelOverAHole) {
    test::World world(test::GameOptions());
    SceneObject& pit = world.Create("pit floor");
    pit.SetLayer(LayerMask::NameToLayer("Ground"));
    auto& floor = pit.AddComponent<BoxCollider>();
    floor.SetSize({40, 1, 40});
    floor.SetCenter({0, -3.5f, 0});
    test::BuildTarget(world, {0, 0, -30});
    Enemy& z = test::BuildZombie(world, {.position = {0, 0, 0}});
    world.Step();
    z.Ragdoll()->EnableRagdoll();
    world.StepSeconds(0.3);
    z.Ragdoll()->DisableRagdoll("wake_spine");
    world.Step();
    EXPECT_NEAR(z.position().y, 0, 1e-4f);
}

// Most zombies fall and get up out of the camera's view, where the animator writes no bones.
// The body must still come back to the root, and the root go to where the body lies.
TEST(RagdollHelper, OffScreenTheRootGoesUnderTheFallenBodyAndTheBonesBackToTheAnimation) {
    test::World world(test::GameOptions());
    test::BuildGround(world);
    test::BuildTarget(world, {0, 0, -30});
    Enemy& z = test::BuildZombie(world, {.position = {0, 0, 0}});
    RagdollHelper& ragdoll = *z.Ragdoll();
    Animator& animator = *z.GetAnimator();
    animator.cullingMode = AnimatorCullingMode::CullUpdateTransforms;  // as while getting up
    Transform& hips = *test::FindBone(z.GetTransform(), "Hips");
    auto flatDistance = [](Vector3 a, Vector3 b) { return Magnitude(Vector3(a.x - b.x, 0, a.z - b.z)); };
    world.Step();
    ASSERT_FALSE(animator.IsVisible());  // no camera here
    ragdoll.EnableRagdoll();
    // Shot off its feet: the body slides away from where the zombie stood.
    for (const Ref<RigidBody>& b : ragdoll.Bodies()) b->SetVelocity({0, 1, -5});
    world.StepSeconds(2);
    const Vector3 fallenHips = hips.Position();
    ASSERT_GT(flatDistance(fallenHips, z.position()), 1.5f);

    ragdoll.DisableRagdoll(ragdoll.IsLiesOnBelly() ? "wake_stomach" : "wake_spine");
    world.StepSeconds(1);
    EXPECT_EQ(ragdoll.state, RagdollHelper::RagdollState::animated);
    EXPECT_LT(flatDistance(z.position(), fallenHips), 1.0f);
    EXPECT_LT(flatDistance(hips.Position(), z.position()), 0.5f);
    // Once it is blended the animator is spared off-screen again.
    for (SkinnedMeshRenderer* r : z.FindAllInChildren<SkinnedMeshRenderer>()) EXPECT_FALSE(r->updateWhenOffscreen);
    EXPECT_FALSE(animator.IsVisible());
}

}  // namespace
}  // namespace bf
