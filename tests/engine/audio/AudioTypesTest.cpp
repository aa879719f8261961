/*
 * Builds scenes from JSON text and checks the audio components that come out. The fixture writes
 * sound files to a temporary folder, points Assets at it and rescans; Build then parses the text
 * and runs SceneBuilder on the world's scene, and the tests read the outcome from the components,
 * the play record and the world's log. The type registry and the asset root are shared by the
 * whole process, so the fixture puts the root back. The last test does without the fixture and
 * loads the sounds of the root then in force.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AudioTestSupport.h"
#include "engine/audio/AudioTypes.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TypeRegistry.h"

namespace bf {
namespace {

using test::AudioWorld;

// Sounds in a generated folder of the test's own, restored afterwards.
class AudioTypes : public testing::Test {
protected:
    void SetUp() override {
        RegisterAudioTypes(TypeRegistry::Get());
        std::filesystem::create_directories(generated.Path() / "sounds");
        // 11025 frames at 22050 Hz make 0.5 s, the length the first test expects.
        test::WriteWav(generated.Path() / "sounds/groan_test.wav", 1, 22050, 11025);
        std::ofstream(generated.Path() / "sounds/broken_test.wav") << "RIFF and nothing else";
        Assets::SetGeneratedRoot(generated.Path());
        // Comes after the files are written and the root is set, so that the scan finds them.
        Assets::Rescan();
    }
    void TearDown() override {
        Assets::SetGeneratedRoot(oldRoot);
        Assets::Rescan();
    }

    void Build(std::string_view text) {
        std::string error;
        auto json = ParseJson(text, "inline.scene.json", error);
        // A failed ASSERT leaves Build, not the test that called it, so the test goes on to its
        // own checks.
        ASSERT_TRUE(json) << error;
        SceneBuilder builder(w.world.GetScene());
        builder.AddSceneFile(*json, "inline.scene.json");
        builder.Finish();
    }

    // Read while the fixture is constructed, before SetUp changes the root.
    std::filesystem::path oldRoot = Assets::GeneratedRoot();
    test::TempDir generated;
    AudioWorld w{AudioMode::Null};
};

TEST_F(AudioTypes, SourcesAndTheirClipsComeFromData) {
    Build(R"({"objects": [
        {"name": "Camera", "components": [{"type": "AudioListener"}]},
        {"name": "Zombie", "components": [{"type": "AudioSource", "clip": "@sounds/groan_test",
            "pitch": 1.25, "volume": 0.5, "loop": true, "mute": true, "spatialBlend": 1, "dopplerLevel": 0,
            "spread": 30, "rolloffMode": "Linear", "minDistance": 6, "maxDistance": 12}]}]})");
    // Comparing with an empty list makes a failure print the messages themselves.
    ASSERT_EQ(w.world.Log().Errors(), std::vector<std::string>{});
    auto* s = w.world.GetScene().Find("Zombie")->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip, Assets::Load<AudioClip>("groan_test")) << "loaded once and shared";
    EXPECT_FLOAT_EQ(s->clip->Length(), 0.5f);
    EXPECT_EQ(s->rolloffMode, RolloffMode::Linear);
    EXPECT_FLOAT_EQ(s->maxDistance, 12);
    EXPECT_TRUE(s->loop && s->mute);
    EXPECT_NE(AudioListener::Active(), nullptr);

    // playOnAwake started it once its fields were set.
    ASSERT_EQ(w.audio.Plays().size(), 1u);
    // The source is mute, yet its start is in the record.
    EXPECT_EQ(w.audio.Plays()[0].ClipName(), "groan_test");
    EXPECT_EQ(w.audio.Plays()[0].SourceName(), "Zombie");
    EXPECT_FLOAT_EQ(w.audio.Plays()[0].pitch, 1.25f);
    // Stop is reached by its name through the registry; the next line shows that the call took
    // effect.
    EXPECT_TRUE(TypeRegistry::Get().Call(*s, "Stop"));
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTypes, MissingOrBrokenSoundsAreErrorsThatNameThem) {
    Build(R"({"objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": "@sounds/nope_test"}]},
        {"name": "B", "components": [{"type": "AudioSource", "clip": "@sounds/broken_test"}]}]})");
    // Both bad clips come from one Build, so the error in A must not keep B from being read.
    const auto errors = w.world.Log().Errors();
    ASSERT_FALSE(errors.empty());
    auto mentions = [&](const char* text) {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("nope_test"));
    EXPECT_TRUE(mentions("broken_test"));
    for (const char* name : {"A", "B"})
        EXPECT_EQ(w.world.GetScene().Find(name)->GetComponent<AudioSource>()->clip, nullptr);
    EXPECT_TRUE(w.audio.Plays().empty());
}

}  // namespace
}  // namespace bf

namespace bf {
namespace {

TEST(GeneratedSounds, EveryOneLoadsAsAClipByName) {
    RegisterAudioTypes(TypeRegistry::Get());
    // Has to exist before the loads whose errors it collects.
    LogCapture log;
    const AudioClip* groan = Assets::Load<AudioClip>("@sounds/zombie_groan_1");
    ASSERT_NE(groan, nullptr);
    EXPECT_EQ(Assets::Load<AudioClip>("zombie_groan_1"), groan);
    EXPECT_EQ(groan->Name(), "zombie_groan_1");
    const std::vector<std::string> names = Assets::Names(SoundAssetKind());
    // Without a lower bound, an empty list would pass through the loop below unnoticed.
    EXPECT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        const AudioClip* clip = Assets::Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Frames(), 0) << name;
    }
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf
