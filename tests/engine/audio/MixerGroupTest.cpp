// Mixer groups heard through OpenAL's loopback: the player's music and effects volumes, mute, the
// passing scale, and the hold that stops play's sounds behind a pause while the music goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestSupport.h"

namespace bf {
namespace {

using test::AudioWorld;
using test::Tone;

constexpr int kRate = 44100;

double Rms(AudioSystem& audio) {
    std::vector<float> out(2 * kRate / 8);
    audio.RenderSamples(out.data(), 1024);  // gain ramps pass
    audio.RenderSamples(out.data(), kRate / 8);
    double sum = 0;
    for (size_t i = 0; i < out.size(); i += 2) sum += out[i] * out[i];
    return std::sqrt(sum / (out.size() / 2.0));
}

struct Mixer : ::testing::Test {
    Mixer() {
        music.group = AudioGroup::Music;
        music.loop = true;
        music.playOnAwake = false;
        music.clip = tone.get();
        effects.loop = true;
        effects.playOnAwake = false;
        effects.clip = tone.get();
    }
    AudioWorld w{AudioMode::Loopback};
    std::shared_ptr<AudioClip> tone = Tone("a440", 440, 2);
    AudioSource& music = w.Source("music");
    AudioSource& effects = w.Source("effects");
};

TEST_F(Mixer, EachGroupsVolumeReachesTheOutputApart) {
    ASSERT_EQ(w.audio.Mode(), AudioMode::Loopback) << w.audio.BackendName();
    music.Play();
    w.world.Step();
    const double full = Rms(w.audio);
    ASSERT_GT(full, 0.1);

    // Only the music plays: the effects' volume does not touch it, its own halves it.
    w.audio.SetGroupVolume(AudioGroup::Effects, 0);
    w.world.Step();
    EXPECT_NEAR(Rms(w.audio), full, full * 0.05);
    w.audio.SetGroupVolume(AudioGroup::Music, 0.5f);
    w.world.Step();
    EXPECT_NEAR(Rms(w.audio), full * 0.5, full * 0.05);

    music.Stop();
    effects.Play();
    w.world.Step();
    EXPECT_LT(Rms(w.audio), 1e-6) << "effects at volume 0";
    w.audio.SetGroupVolume(AudioGroup::Effects, 1);
    w.world.Step();
    EXPECT_NEAR(Rms(w.audio), full, full * 0.05);

    // Mute silences all and keeps the volumes for afterwards.
    w.audio.SetMuted(true);
    w.world.Step();
    EXPECT_LT(Rms(w.audio), 1e-6);
    w.audio.SetMuted(false);
    w.world.Step();
    EXPECT_NEAR(Rms(w.audio), full, full * 0.05);
    EXPECT_FLOAT_EQ(w.audio.GroupVolume(AudioGroup::Music), 0.5f);
}

TEST_F(Mixer, AHeldGroupStopsItsVoicesAndTheirClocksWhileTheOtherSoundsOnSofter) {
    music.Play();
    effects.Play();
    w.world.Step(30);
    const float effectsAt = effects.Time();
    w.audio.SetGroupHeld(AudioGroup::Effects, true);
    w.audio.SetGroupScale(AudioGroup::Music, 0.25f);
    w.audio.SetGroupVolume(AudioGroup::Music, 0);  // so that only a held effect could be heard
    w.world.Step(30);
    EXPECT_LT(Rms(w.audio), 1e-6);
    EXPECT_FLOAT_EQ(effects.Time(), effectsAt) << "a held voice's clock stands still";
    EXPECT_TRUE(effects.IsPlaying()) << "held, not stopped: game code must not start it again";

    // A sound started in the held group waits; one of a source that ignores the hold is heard.
    AudioSource& click = w.Source("click");
    click.ignoreGroupHold = true;
    click.PlayOneShot(tone.get());
    w.world.Step();
    EXPECT_GT(Rms(w.audio), 0.1);
    click.Stop();

    w.audio.SetGroupVolume(AudioGroup::Music, 1);
    w.world.Step();
    const double soft = Rms(w.audio);
    w.audio.SetGroupScale(AudioGroup::Music, 1);
    w.world.Step();
    const double loud = Rms(w.audio);
    EXPECT_NEAR(soft, loud * 0.25, loud * 0.03) << "the music goes on, softer";

    w.audio.SetGroupHeld(AudioGroup::Effects, false);
    w.world.Step(2);
    EXPECT_GT(effects.Time(), effectsAt);
    EXPECT_GT(Rms(w.audio), loud * 1.2) << "both again";
}

TEST(MixerGroups, BadVolumesAreClampedAndTheGroupIsData) {
    AudioWorld w(AudioMode::Null);
    w.audio.SetGroupVolume(AudioGroup::Music, 3);
    EXPECT_FLOAT_EQ(w.audio.GroupVolume(AudioGroup::Music), 1);
    w.audio.SetGroupVolume(AudioGroup::Music, -1);
    EXPECT_FLOAT_EQ(w.audio.GroupVolume(AudioGroup::Music), 0);
    w.audio.SetGroupVolume(AudioGroup::Effects, std::nanf(""));
    EXPECT_FLOAT_EQ(w.audio.GroupVolume(AudioGroup::Effects), 1);
    w.audio.SetMasterVolume(0.5f);
    w.audio.SetGroupScale(AudioGroup::Effects, 0.5f);
    EXPECT_FLOAT_EQ(w.audio.GroupGain(AudioGroup::Effects), 0.25f);
}

}  // namespace
}  // namespace bf
