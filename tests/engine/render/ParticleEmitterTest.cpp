/*
 * Exercises a particle emitter by simulation and by what reaches the renderer. Most tests share a
 * fixture with its own test world: they add an emitter in code or instantiate one from JSON, set
 * its fields, advance it by world steps or direct Simulate calls, and read the live count and
 * instances. One test goes on to the order of particles in a built frame, another to draw calls
 * and pixels of an off-screen renderer. Engine types have to be registered before a template is
 * instantiated, and a test sets the emitter's fields before the step whose emission should use
 * them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RenderTestSupport.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/setup/EngineSetup.h"

namespace bf {
namespace {

// A blood-burst-like effect: 30 droplets at once, half a second each, falling.
const char* kBurst = R"({
  "name": "burst",
  "components": [{
    "type": "ParticleEmitter",
    "bursts": [{"time": 0, "count": 30}],
    "lifetime": [0.5, 0.5], "startSpeed": [1, 2], "startSize": [0.05, 0.1],
    "coneAngle": 30, "gravity": [0, -9.8, 0], "drag": 0.5,
    "startColor": "#8a0b0b",
    "colorOverLife": [[0, "#ffffffff"], [1, "#ffffff00"]],
    "sizeOverLife": {"keys": [[0, 1], [1, 0.5]]}
  }]
})";

class Particles : public ::testing::Test {
protected:
    // Runs again for every test in the fixture, so RegisterEngineTypes has to accept being called
    // repeatedly within one process.
    void SetUp() override { RegisterEngineTypes(TypeRegistry::Get()); }

    // The emitter is already attached to a placed object when it is returned, so callers change
    // its fields afterwards; the next Step or Simulate is the first to emit with them.
    ParticleEmitter& AddEmitter(Vector3 position = {0, 1, 0}) {
        SceneObject& o = world.Create("Emitter");
        o.GetTransform().SetPosition(position);
        return o.AddComponent<ParticleEmitter>();
    }
    // Frames of the world's fixed frame time covering `seconds`.
    int Frames(float seconds) const { return static_cast<int>(seconds / world.FrameTime() + 0.5f); }

    test::World world;
};

TEST_F(Particles, BurstFromDataLivesItsLifetimeAndComesBackWithItsObject) {
    const Template burst("burst", "templates/test/burst.template.json", nlohmann::json::parse(kBurst));
    SceneObject* made = Instantiate(burst, world.GetScene());
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(world.Log().Errors().empty()) << world.Log().Errors().front();
    // Placed after activation, as the pool places a new instance: it still bursts there.
    made->GetTransform().SetPosition({0, 2, 5});
    auto* emitter = made->GetComponent<ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);

    // Each round steps one frame, then about 0.45 s, 0.1 s and 0.5 s. With a fixed lifetime of 0.5
    // s all 30 droplets are alive near 0.45 s and gone near 0.55 s. Repeating it shows that an
    // instance can be reused more than once.
    for (int use = 0; use < 3; ++use) {
        world.Step();
        ASSERT_EQ(emitter->LiveCount(), 30) << "use " << use;
        // At 2 units per second at most, a droplet covers far less than 0.1 in a short frame. A
        // burst left at the origin would be about 5.4 away, so this tells the two places apart.
        for (const ParticleInstance& p : emitter->Instances()) EXPECT_LT(Distance(p.position, {0, 2, 5}), 0.1f);
        world.Step(Frames(0.45f));
        EXPECT_EQ(emitter->LiveCount(), 30) << "use " << use;
        world.Step(Frames(0.1f));
        EXPECT_EQ(emitter->LiveCount(), 0) << "use " << use;
        world.Step(Frames(0.5f));  // the one-second cycle is over too
        EXPECT_FALSE(emitter->IsAlive());
        EXPECT_EQ(emitter->LiveCount(), 0);
        // Back to the pool, out again: a new burst.
        made->SetActive(false);
        // A frame passes while the object is inactive, so a round covers a stay in the pool and
        // not just an off-and-on between two steps.
        world.Step();
        made->SetActive(true);
    }

    // A copy of a live instance bursts on its own.
    SceneObject* copy = Instantiate(*made);
    // The source was switched on at the end of the last round and has not stepped since. The 30
    // expected below are the copy's own droplets.
    world.Step();
    EXPECT_EQ(copy->GetComponent<ParticleEmitter>()->LiveCount(), 30);
}

TEST_F(Particles, ReturnedMidFlightComesBackWithoutItsOldParticles) {
    ParticleEmitter& e = AddEmitter();
    e.bursts = {{0, 10}};
    // Two seconds outlast the three steps, so the particles are still in flight when the object is
    // switched off.
    e.lifetime = {2, 2};
    world.Step(3);
    ASSERT_EQ(e.LiveCount(), 10);
    e.Owner().SetActive(false);
    // No step lies in between, so deactivation itself has to empty the emitter. Finding 20 after
    // the restart would mean the old ten had survived.
    EXPECT_EQ(e.LiveCount(), 0);
    e.Owner().SetActive(true);
    world.Step();
    EXPECT_EQ(e.LiveCount(), 10);
}

TEST_F(Particles, SteadyRateStopAndClear) {
    ParticleEmitter& e = AddEmitter();
    e.rate = 60;
    e.looping = true;
    e.lifetime = {1, 1};
    // Well above the 60 particles expected at once, so the cap does not shape the counts.
    e.maxParticles = 200;
    world.Step(Frames(2));
    // A steady count is rate times lifetime: 60 per second for 1 s gives 60. The tolerance of 2
    // absorbs particles born or expiring on a frame boundary.
    EXPECT_NEAR(e.LiveCount(), 60, 2);
    e.Stop();
    EXPECT_FALSE(e.IsEmitting());
    world.Step(Frames(0.5f));
    // Stop ends emission but lets living particles age out. After half of their one-second
    // lifetime, half of the 60 are left.
    EXPECT_NEAR(e.LiveCount(), 30, 2);
    // The extra frame carries the youngest particles past the end of their lifetime despite
    // rounding in Frames.
    world.Step(Frames(0.5f) + 1);
    EXPECT_EQ(e.LiveCount(), 0);

    e.Play();
    world.Step(Frames(0.5f));
    EXPECT_NEAR(e.LiveCount(), 30, 2);
    e.Clear();
    EXPECT_EQ(e.LiveCount(), 0);
    // Clear drops the particles without stopping the emitter, the reverse of Stop.
    EXPECT_TRUE(e.IsEmitting());
}

TEST_F(Particles, LoopingBurstsRepeatOncePerCycleAndTheCapHolds) {
    ParticleEmitter& e = AddEmitter();
    e.looping = true;
    e.duration = 0.5f;
    e.bursts = {{0, 5}, {0.25f, 5}};
    // Longer than the whole run, so nothing expires and the live count equals the number emitted.
    e.lifetime = {10, 10};
    e.maxParticles = 1000;
    // Two seconds hold four cycles of 0.5 s with 5 + 5 particles each, hence 40. Stopping one
    // frame early keeps out the fifth cycle, whose burst at time 0 would make it 45.
    world.Step(Frames(2) - 1);  // four cycles
    EXPECT_EQ(e.LiveCount(), 40);

    ParticleEmitter& capped = AddEmitter();
    capped.bursts = {{0, 100}};
    capped.maxParticles = 16;
    world.Step();
    EXPECT_EQ(capped.LiveCount(), 16);
}

TEST_F(Particles, NotPlayingOnEnableWaitsForPlay) {
    ParticleEmitter& e = AddEmitter();
    e.playOnEnable = false;
    e.bursts = {{0, 7}};
    // The flag was changed after the component had been added, so the object is switched off and
    // on to get an enable that sees it as false.
    e.Owner().SetActive(false);
    e.Owner().SetActive(true);
    world.Step(3);
    EXPECT_EQ(e.LiveCount(), 0);
    e.Play();
    world.Step();
    EXPECT_EQ(e.LiveCount(), 7);
}

TEST_F(Particles, ConeGravityAndDrag) {
    ParticleEmitter& e = AddEmitter({0, 10, 0});
    e.bursts = {{0, 200}};
    e.maxParticles = 200;
    e.lifetime = {5, 5};
    e.startSpeed = {1, 1};
    e.coneAngle = 20;
    e.direction = {0, 0, 1};
    e.Simulate(0);  // emitted at the origin, not moved yet
    e.Simulate(0.1f);
    for (const ParticleInstance& p : e.Instances()) {
        const Vector3 d = Normalized(p.position - Vector3(0, 10, 0));
        // Without gravity the offset from the emitter is the direction of travel, and its z is the
        // cosine of the angle to the emission axis. Half a degree of slack lowers the limit from
        // about 0.940 to 0.937.
        EXPECT_GE(d.z, std::cos(20.5f * Deg2Rad));
    }

    // Falling from rest: half g t squared, to within the integration step.
    ParticleEmitter& drop = AddEmitter({0, 10, 0});
    drop.bursts = {{0, 1}};
    drop.startSpeed = {0, 0};
    drop.lifetime = {5, 5};
    drop.gravity = {0, -10, 0};
    drop.Simulate(0);
    // A hundred steps of 0.01 s make one second, so the ideal fall is 5. Stepwise integration
    // gives 5.05 or 4.95, depending on whether velocity or position is updated first; both fit the
    // tolerance of 0.06.
    for (int i = 0; i < 100; ++i) drop.Simulate(0.01f);
    EXPECT_NEAR(drop.Instances()[0].position.y, 10 - 5.0f, 0.06f);

    // Drag alone: the speed falls by e^-drag per second, so a particle coasts (1 - e^-1) metres.
    ParticleEmitter& coast = AddEmitter({0, 0, 0});
    coast.bursts = {{0, 1}};
    coast.direction = {0, 0, 1};
    coast.coneAngle = 0;
    coast.lifetime = {5, 5};
    coast.drag = 1;
    coast.Simulate(0);
    // A thousand steps of 0.001 s make one second, and the expected distance is about 0.632. The
    // start speed is left at its default, so the figure relies on that being 1.
    for (int i = 0; i < 1000; ++i) coast.Simulate(0.001f);
    EXPECT_NEAR(coast.Instances()[0].position.z, 1 - std::exp(-1.0f), 0.01f);
}

TEST_F(Particles, ColourAndSizeFollowTheirCurves) {
    ParticleEmitter& e = AddEmitter();
    e.bursts = {{0, 1}};
    e.lifetime = {1, 1};
    e.startSize = {0.4f, 0.4f};
    e.startColor = Color{1, 0, 0, 1};
    e.colorOverLife = ColorGradient::Linear(Color::white, Color{0, 0, 0, 0});
    e.sizeOverLife = AnimationCurve::Linear(0, 1, 1, 0);
    e.Simulate(0);
    EXPECT_EQ(e.Instances()[0].color, (Color32{255, 0, 0, 255}));
    EXPECT_FLOAT_EQ(e.Instances()[0].size, 0.4f);
    // Half the lifetime puts both curves at 0.5. They multiply the start values: red and alpha
    // become 127.5, which may round either way, and size becomes 0.4 * 0.5 = 0.2.
    e.Simulate(0.5f);
    EXPECT_NEAR(e.Instances()[0].color.r, 128, 1);
    EXPECT_NEAR(e.Instances()[0].color.a, 128, 1);
    EXPECT_NEAR(e.Instances()[0].size, 0.2f, 1e-5f);
}

TEST_F(Particles, LocalSpaceParticlesMoveWithTheEmitter) {
    ParticleEmitter& local = AddEmitter();
    ParticleEmitter& free = AddEmitter();
    for (ParticleEmitter* e : {&local, &free}) {
        e->bursts = {{0, 5}};
        e->startSpeed = {0, 0};
        e->lifetime = {5, 5};
    }
    local.space = ParticleSpace::Local;
    world.Step();
    local.GetTransform().SetPosition({0, 1, 3});
    free.GetTransform().SetPosition({0, 1, 3});
    world.Step();
    // Instances gives world positions in both spaces. Start speed is zero, so a change in z can
    // only come from moving the emitter: local particles follow to 3, free ones stay at 0.
    for (const ParticleInstance& p : local.Instances()) EXPECT_NEAR(p.position.z, 3, 1e-4f);
    for (const ParticleInstance& p : free.Instances()) EXPECT_NEAR(p.position.z, 0, 1e-4f);
    EXPECT_TRUE(local.Bounds().Contains({0, 1, 3}));
}

TEST_F(Particles, BadGradientIsALoadErrorWithItsPlace) {
    nlohmann::json j = nlohmann::json::parse(kBurst);
    // The first key is valid and the second is not, so the message has to point at index 1 as well
    // as at the file and field.
    j["components"][0]["colorOverLife"] = nlohmann::json::parse(R"([[0, "#ff0000"], [1, "red"]])");
    const Template bad("bad", "templates/test/bad.template.json", j);
    Instantiate(bad, world.GetScene());
    const std::vector<std::string> errors = world.Log().Errors();
    ASSERT_FALSE(errors.empty());
    const std::string& error = errors.front();
    EXPECT_NE(error.find("bad.template.json"), std::string::npos) << error;
    EXPECT_NE(error.find("colorOverLife"), std::string::npos) << error;
    EXPECT_NE(error.find("[1]"), std::string::npos) << error;
}

TEST_F(Particles, BlendedParticlesAreListedFarToNearAddedOnesAsTheyAre) {
    test::AddGameCamera(world, {10, 1, 0});  // looking along -x
    ParticleEmitter& e = AddEmitter({0, 1, 0});
    e.bursts = {{0, 20}};
    e.maxParticles = 20;
    e.lifetime = {5, 5};
    e.startSpeed = {0, 0};
    // The particles do not move, so the radius is what spreads them over different distances from
    // the camera.
    e.radius = 3;
    world.Step();
    RenderFrame frame;
    FrameBuilder::Build(&RenderWorld::Of(world.GetScene()), FrameBuilder::Settings{}, frame);
    ASSERT_EQ(frame.particles.size(), 20u);
    for (size_t i = 1; i < frame.particles.size(); ++i) EXPECT_GE(frame.particles[i].position.x, frame.particles[i - 1].position.x);  // far (low x) first

    e.additive = true;
    FrameBuilder::Build(&RenderWorld::Of(world.GetScene()), FrameBuilder::Settings{}, frame);
    // Adding colours gives the same sum in any order, so no sorting is needed. The world has not
    // stepped since, so the instances can be compared index by index.
    for (size_t i = 0; i < frame.particles.size(); ++i) EXPECT_EQ(frame.particles[i].position, e.Instances()[i].position);
}

// One emitter is one draw call, its particles drawn as camera-facing quads.
TEST(ParticlesOffscreen, DrawnInOneCallAsSoftRedDroplets) {
    test::World world;
    RegisterEngineTypes(TypeRegistry::Get());
    RenderSystem* render = test::AddOffscreenRenderer(world, 320, 180);
    if (!render) GTEST_SKIP() << "no GL context here";
    test::AddGameCamera(world, {10, 1, 0});
    SceneObject& o = world.Create("Burst");
    o.GetTransform().SetPosition({0, 1, 0});
    ParticleEmitter& e = o.AddComponent<ParticleEmitter>();
    e.bursts = {{0, 30}};
    e.lifetime = {5, 5};
    e.startSpeed = {0, 0};
    e.radius = 0.5f;
    e.startSize = {0.4f, 0.4f};
    e.startColor = Color{0.55f, 0.02f, 0.02f, 1};
    world.Step();
    EXPECT_EQ(render->Stats().drawCalls, 1);
    EXPECT_EQ(render->Stats().instances, 30);
    // Counts strongly red pixels in the last rendered picture. The camera clears to black, so the
    // background never adds to the count.
    auto redPixels = [&] {
        std::vector<Color32> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(render->ReadPixels(pixels, w, h));
        int red = 0;
        for (const Color32& p : pixels)
            if (p.r > 100 && p.g < 20 && p.b < 20) ++red;
        return red;
    };
    EXPECT_GT(redPixels(), 200);

    // Lying flat at the camera's height they are seen edge on: almost nothing shows.
    e.facing = ParticleFacing::Ground;
    // Every particle now starts at y = 1, exactly the camera's height; a spread would put some
    // above or below it, where their flat faces show.
    e.radius = 0;
    // The first burst lives for 5 s and was spread over the old radius, so it is removed before
    // Play starts another.
    e.Clear();
    e.Play();
    world.Step();
    EXPECT_LT(redPixels(), 20);
    // Seen from above they are whole squares again.
    Camera::Main()->GetTransform().SetPosition({0, 4, 0});
    // The view direction is vertical, so the forward axis serves as the up hint; world up would be
    // parallel to the view and define no roll.
    Camera::Main()->GetTransform().SetRotation(LookRotation(Vector3Down, Vector3Forward));
    world.Step();
    EXPECT_GT(redPixels(), 100);
}

}  // namespace
}  // namespace bf
