/*
 * Tests how Sound picks a clip and a pitch and plays it through an audio source, and how
 * AnimationSound limits how often its sounds may play. The fixture makes two short tones and a
 * speaker, and results are read back from the audio system's list of plays, so nothing has to be
 * heard. Random choices can draw from the game's shared stream or from one that the caller passes
 * in.
 */
#include "game/core/Sound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GameWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/AnimationSound.h"

namespace bf {
namespace {

// A mono sine at half volume: 4410 samples at 44100 a second make 0.1 s.
std::unique_ptr<AudioClip> Tone(const std::string& name) {
    std::vector<float> samples(4410);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(float(i) * 0.06f);
    return AudioClip::FromSamples(name, samples, 1, 44100);
}

struct SoundFixture {
    // The world has to stay the first member, because the speaker below is created in it and
    // members are initialized in the order they are declared.
    test::World world{test::GameOptions()};
    std::unique_ptr<AudioClip> a = Tone("a"), b = Tone("b");
    AudioSource& source = world.Create("speaker").AddComponent<AudioSource>();

    // Gives the names of the clips played so far, oldest first.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const auto& p : AudioSystem::Instance()->Plays()) out.emplace_back(p.ClipName());
        return out;
    }
};

TEST(Sound, TwoClipsAlternateStartingWithTheSecond) {
    SoundFixture f;
    Sound sound;
    sound.clips = {f.a.get(), f.b.get()};
    for (int i = 0; i < 4; ++i) sound.Play(f.source);
    EXPECT_EQ(f.Played(), (std::vector<std::string>{"b", "a", "b", "a"}));
}

TEST(Sound, OneClipAlwaysPlaysAndNoClipsPlayNothing) {
    SoundFixture f;
    Sound one;
    one.clips = {f.a.get()};
    EXPECT_EQ(one.Play(f.source), f.a.get());
    EXPECT_EQ(one.Play(f.source), f.a.get());
    Sound none;
    // With no clips the result is null and no play is recorded, so the total below stays at the
    // two from the single clip.
    EXPECT_EQ(none.Play(f.source), nullptr);
    EXPECT_EQ(f.Played().size(), 2u);
}

TEST(Sound, PitchValueMapsOntoTheRange) {
    SoundFixture f;
    Sound s;
    s.clips = {f.a.get()};
    s.minPitch = 0.9f;
    s.maxPitch = 1.1f;
    s.volume = 0.5f;
    struct Row {
        float value, pitch;
    };
    // The value is held within 0 to 1 and then mapped onto the range: 0.5 gives 0.9 + 0.5 * 0.2 =
    // 1.0, 2 counts as 1 and gives 1.1, and -1 counts as 0 and gives 0.9.
    for (Row row : {Row{0.5f, 1.0f}, Row{2, 1.1f}, Row{-1, 0.9f}, Row{0, 0.9f}}) {
        s.Play(f.source, row.value);
        EXPECT_NEAR(f.source.pitch, row.pitch, 1e-5f) << row.value;
        EXPECT_NEAR(AudioSystem::Instance()->Plays().back().pitch, row.pitch, 1e-5f);
    }
    EXPECT_FLOAT_EQ(AudioSystem::Instance()->Plays().back().volume, 0.5f);
    EXPECT_TRUE(AudioSystem::Instance()->Plays().back().oneShot);
}

TEST(Sound, AStreamOfItsOwnLeavesTheGameStreamAlone) {
    SoundFixture f;
    Sound s;
    s.clips = {f.a.get(), f.b.get(), f.a.get()};
    s.minPitch = 0.9f;
    s.maxPitch = 1.1f;
    RandomStream own(3);
    Random::InitState(5);
    // Taken after seeding and compared after six plays. A single draw from the shared stream, for
    // the clip or for the pitch, would change it.
    const RandomStream::State before = Random::GetState();
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(s.Play(f.source, own));
        EXPECT_GE(f.source.pitch, 0.9f);
        EXPECT_LE(f.source.pitch, 1.1f);
    }
    EXPECT_EQ(Random::GetState(), before);
    EXPECT_EQ(f.Played().size(), 6u);
}

TEST(AnimationSound, PlaysNoCloserThanTheMinimumPause) {
    SoundFixture f;
    Sound first, second;
    first.clips = {f.a.get()};
    second.clips = {f.b.get()};
    auto& animationSound = f.world.Create("zombie").AddComponent<AnimationSound>();
    animationSound.sounds = {&first, &second};
    animationSound.source = &f.source;
    animationSound.minPauseBetweenPlays = 0.5f;
    animationSound.Play(0);  // within the first pause after start-up: suppressed
    // 0.6 s is just over the minimum pause of 0.5 s, so the next call is allowed to play.
    f.world.StepSeconds(0.6);
    animationSound.Play(0);
    animationSound.Play(1);  // too close, even with another index
    f.world.StepSeconds(0.6);
    animationSound.Play(1);
    // Four calls but two plays: the first came too early after start-up, and the third too soon
    // after the second.
    EXPECT_EQ(f.Played(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace bf
