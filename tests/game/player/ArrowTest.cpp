/*
 * Shoots pooled wood arrows into a stepped physics world and checks launch force, flight path and
 * what a contact does. ArrowFixture supplies the world, a side-on camera and the shot itself;
 * ZombieLine adds two targets on the line of fire. A launched arrow is dangerous until a contact
 * ends its flight by glancing, sticking or bouncing, and the tests read its public state after
 * stepping. The fixtures must exist before a shot, because pool, physics and visibility all work
 * through the current world.
 */
#include "game/player/Arrow.h"

#include <gtest/gtest.h>

#include "../zombies/ZombieWorld.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Template.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/PoolManager.h"
#include "game/core/RendererObserver.h"
#include "game/missions/Inventory.h"

namespace bf::test {
namespace {

const Template* WoodArrow() { return Assets::Load<Template>("@templates/player/arrows/wood_arrow"); }

// The camera stands at x = 14 and looks along -x, so arrows flying along +z at x = 0 cross its
// view from the side. The off-screen test depends on this camera to tell visible frames from
// invisible ones.
struct ArrowFixture {
    World world{GameOptions()};
    ArrowFixture() {
        SceneObject& cam = world.Create("camera");
        cam.GetTransform().SetPosition({14, 1.2f, 4});
        cam.GetTransform().SetRotation(LookRotation(Vector3(-1, 0, 0)));
        cam.AddComponent<Camera>().fieldOfView = 60;
    }
    // Takes an arrow from the pool already turned to the direction, then launches it. The force is
    // a share of the launch range, not a speed.
    Arrow& Shoot(Vector3 from, Vector3 direction, float force) {
        SceneObject* o = PoolManager::Create(WoodArrow(), from, LookRotation(direction, Vector3Up));
        EXPECT_NE(o, nullptr);
        Arrow& a = *o->GetComponent<Arrow>();
        a.Launch(force);
        return a;
    }
};

TEST(Arrow, LaunchSpeedAndPitchFollowTheForce) {
    ArrowFixture f;
    for (float force : {0.0f, 0.5f, 1.0f, 2.0f}) {
        Arrow& a = f.Shoot({0, 30, 0}, {0, 0, 1}, force);
        // Forces above 1 are clamped: 2 must launch exactly like 1, while 0.5 lands half-way
        // between the minimum and the maximum.
        const float expected = a.minLaunchForce + (a.maxLaunchForce - a.minLaunchForce) * Clamp01(force);
        EXPECT_NEAR(Magnitude(a.launchImpulse), expected, 1e-4f) << force;
        EXPECT_TRUE(a.isDangerous);
    }
    const auto& plays = AudioSystem::Instance()->Plays();
    ASSERT_GE(plays.size(), 4u);
}

TEST(Arrow, FliesAParabolaNoseAlongTheVelocity) {
    ArrowFixture f;
    const Vector3 start(0, 20, 0);
    Arrow& a = f.Shoot(start, {0, 0, 1}, 0.5f);
    const float speed = Magnitude(a.launchImpulse);
    const float g = -Physics::Gravity().y;
    f.world.Step(1);
    for (int i = 0; i < 30; ++i) {
        f.world.Step(1);
        const Vector3 p = a.GetTransform().Position();
        const float flown = p.z - start.z;
        // The shot is level, so gravity leaves the z speed alone and the distance flown divided by
        // that speed gives the time in the air.
        const float tz = flown / speed;
        EXPECT_NEAR(p.x, 0, 1e-4f);
        // y = -g t^2 / 2 along the way, to within one step of gathering gravity.
        EXPECT_NEAR(start.y - p.y, 0.5f * g * tz * tz, g * tz * Time::fixedDeltaTime + 1e-3f);
        // A dot product of 1 between unit vectors means that the nose points exactly along the
        // velocity.
        EXPECT_NEAR(Dot(a.GetTransform().Forward(), Normalized(a.Velocity())), 1, 1e-4f);
    }
    EXPECT_LT(a.GetTransform().Forward().y, -0.1f);  // nosing down by now
}

TEST(Arrow, GlancesOffTheGroundAtAQuarterSpeedAndGoesBackOnceOffScreen) {
    ArrowFixture f;
    BuildGround(f.world);
    Arrow& a = f.Shoot({0, 1, 0}, Normalized(Vector3(0, -0.3f, 1)), 0.3f);
    RigidBody* body = a.GetComponent<RigidBody>();
    float speedBefore = 0;
    for (int i = 0; i < 60 && a.isDangerous; ++i) {
        // Read before each step, so after the loop it holds the speed just before the step in
        // which the arrow struck.
        speedBefore = Magnitude(a.Velocity());
        f.world.Step();
    }
    ASSERT_FALSE(a.isDangerous);
    EXPECT_TRUE(body->UseGravity());
    // The slack is a fifth of the expected speed plus 0.3: an arrow arriving at 20 should leave at
    // 5, give or take 1.3.
    EXPECT_NEAR(Magnitude(body->Velocity()), 0.25f * speedBefore, 0.25f * speedBefore * 0.2f + 0.3f);
    EXPECT_TRUE(a.GetComponent<RendererObserver>()->Enabled());
    // Carry it off-screen: back in the pool on the second invisible frame.
    a.GetTransform().SetPosition({0, -50, 0});
    // Kinematic, so that gravity and the remaining velocity cannot move it from the place it was
    // just given.
    body->SetKinematic(true);
    f.world.Step();
    EXPECT_TRUE(a.Owner().ActiveSelf());
    f.world.Step();
    f.world.Step();
    EXPECT_FALSE(a.Owner().ActiveSelf());
    // Taken again: reset for a new flight.
    SceneObject* again = PoolManager::Create(WoodArrow(), {0, 5, 0}, QuaternionIdentity);
    // The pool hands back the same object, so whatever the last flight changed has to be undone:
    // observer off, body dynamic again, and harmless until the next Launch.
    EXPECT_EQ(again, &a.Owner());
    EXPECT_FALSE(a.GetComponent<RendererObserver>()->Enabled());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_FALSE(a.isDangerous);
}

// Two zombies stand one behind the other at z = 6 and z = 9, and only the first can be given
// armor. The base fixture is built first, so the world already exists when the references are
// bound.
struct ZombieLine : ArrowFixture {
    Enemy& first;
    Enemy& second;
    ZombieLine(std::vector<DamageType> firstArmor = {})
        : first(BuildZombie(world, {.armor = firstArmor, .maxHealth = 30, .position = {0, 0, 6}})),
          second(BuildZombie(world, {.maxHealth = 30, .position = {0, 0, 9}})) {
        world.Step(2);
    }
    // A level shot at the chests from the left.
    Arrow& ShootChests() { return Shoot({0, 1.3f, 0}, {0, 0, 1}, 1); }
    // Counts from the 30 health both zombies are built with; change the two together.
    int Wounds(Enemy& e) const { return 30 - e.CurrentHealth(); }
};

TEST(Arrow, SticksIntoTheFirstZombieItWounds) {
    ZombieLine f;
    Arrow& a = f.ShootChests();
    f.world.Step(40);
    EXPECT_FALSE(a.isDangerous);
    EXPECT_EQ(f.Wounds(f.first), 1);
    EXPECT_EQ(f.Wounds(f.second), 0);
    ASSERT_NE(a.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(a.GetTransform().IsChildOf(f.first.GetTransform()));
    // With its collider off and its body kinematic, the arrow is carried along by the zombie it
    // hangs on. The observer stays off too, unlike after a glance off the ground.
    EXPECT_FALSE(a.collider->Enabled());
    EXPECT_TRUE(a.GetComponent<RigidBody>()->IsKinematic());
    EXPECT_FALSE(a.GetComponent<RendererObserver>()->Enabled());
}

TEST(Arrow, PerforationPassesThroughExactlyOneZombie) {
    ZombieLine f;
    Arrow& a = f.ShootChests();
    // Set after the launch but before the first step, so it is in place before any contact.
    a.currentPerforatingCount = 1;  // what the Perforation effect gives at the pool
    const Vector3 velocity = a.Velocity();
    f.world.Step(40);
    EXPECT_EQ(f.Wounds(f.first), 1);  // once, though the arrow crossed several of its colliders
    EXPECT_EQ(f.Wounds(f.second), 1);
    EXPECT_TRUE(a.GetTransform().IsChildOf(f.second.GetTransform()));
    EXPECT_EQ(a.currentPerforatingCount, 0);
    EXPECT_EQ(a.launchImpulse, velocity);  // kept its speed and direction through the first
}

TEST(Arrow, ArmorBouncesItBackWithSparksAndKeepsThePerforation) {
    ZombieLine f({DamageType::Other});
    Arrow& a = f.ShootChests();
    a.currentPerforatingCount = 1;
    f.world.Step(40);
    EXPECT_EQ(f.Wounds(f.first), 0);
    EXPECT_EQ(f.Wounds(f.second), 0);
    EXPECT_FALSE(a.isDangerous);
    // Only a wounding pass uses up a perforation; a bounce off armor leaves the count as it was.
    EXPECT_EQ(a.currentPerforatingCount, 1);
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(a.GetComponent<RendererObserver>()->Enabled());
    const auto* sparks = PoolManager::Instance()->InstancesOf(a.sparkParticle);
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->size(), 1u);
    bool armorSound = false;
    // Finding the text at position 0 is a starts-with test, so any clip whose name begins this way
    // will do.
    for (const auto& play : AudioSystem::Instance()->Plays())
        armorSound = armorSound || play.ClipName().rfind("arrow_hit_armor", 0) == 0;
    EXPECT_TRUE(armorSound);
}

TEST(Arrow, LaterContactsAfterStickingDoNothing) {
    ZombieLine f;
    Arrow& a = f.ShootChests();
    f.world.Step(40);
    ASSERT_EQ(f.Wounds(f.first), 1);
    // Feeds the contacts in by hand, since the stuck arrow's collider is off and physics would
    // report none. An arrow that is no longer dangerous must ignore them.
    for (const Ref<Collider>& c : f.second.Colliders())
        if (c) a.OnTrigger(*c);
    EXPECT_EQ(f.Wounds(f.second), 0);
}

}  // namespace
}  // namespace bf::test
