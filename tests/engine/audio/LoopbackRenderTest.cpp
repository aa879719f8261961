// Real output: OpenAL's loopback device mixes into a buffer that the test reads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestSupport.h"

namespace bf {
namespace {

using test::AudioWorld;
using test::Tone;

// The buffer sizes count on this rate: kRate / 4 frames must be a quarter second for the measured
// frequency to come out right.
constexpr int kRate = 44100;

struct Rendered {
    double frequency = 0;  // from zero crossings of the left channel
    double rms = 0;
};

// Renders a quarter second after letting the first frames (gain ramps) pass.
Rendered Render(AudioSystem& audio) {
    // Two floats per frame, left then right. The first 1024 frames land in the same buffer and are
    // overwritten by the quarter second that is measured.
    std::vector<float> out(2 * kRate / 4);
    audio.RenderSamples(out.data(), 1024);
    audio.RenderSamples(out.data(), kRate / 4);
    Rendered r;
    int crossings = 0;
    double sum = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
        sum += out[i] * out[i];
        if (i >= 2 && (out[i - 2] < 0) != (out[i] < 0)) ++crossings;
    }
    // A cycle has two crossings: 440 Hz gives 110 cycles in 0.25 s, so 220 crossings, and 220 / 2
    // / 0.25 = 440. One crossing more or less shifts the result by 2 Hz.
    r.frequency = crossings / 2.0 / 0.25;
    r.rms = std::sqrt(sum / (out.size() / 2.0));
    return r;
}

TEST(LoopbackRender, PitchTwoDoublesTheFrequency) {
    AudioWorld w(AudioMode::Loopback);
    ASSERT_EQ(w.audio.Mode(), AudioMode::Loopback) << w.audio.BackendName();
    auto tone = Tone("a440", 440, 2);
    AudioSource& s = w.Source("s");

    s.PlayOneShot(tone.get());
    const Rendered normal = Render(w.audio);
    // Otherwise the first tone, 2 s long, would still sound in the second measurement.
    s.Stop();
    s.pitch = 2;
    s.PlayOneShot(tone.get());
    const Rendered doubled = Render(w.audio);

    EXPECT_NEAR(normal.frequency, 440, 10);
    EXPECT_NEAR(doubled.frequency / normal.frequency, 2.0, 0.04);
    EXPECT_GT(doubled.rms, 0.1);
}

TEST(LoopbackRender, LinearRolloffSilencesSoundsBeyondMaxDistance) {
    AudioWorld w(AudioMode::Loopback);
    auto tone = Tone("a440", 440, 2);
    w.world.Create("camera").AddComponent<AudioListener>().GetTransform().SetPosition(Vector3(0, 0, 100));
    AudioSource& near = w.Source("near");
    AudioSource& far = w.Source("far");
    for (AudioSource* s : {&near, &far}) {
        s->spatialBlend = 1;
        s->rolloffMode = RolloffMode::Linear;
        s->minDistance = 6;
        s->maxDistance = 12;
    }
    // The listener is at 100, so near is 3 away, inside minDistance, and far is 30 away, past the
    // 12 where linear gain reaches 0.
    near.GetTransform().SetPosition(Vector3(0, 0, 103));
    far.GetTransform().SetPosition(Vector3(0, 0, 130));

    far.PlayOneShot(tone.get());
    w.world.Step();
    EXPECT_TRUE(far.IsPlaying()) << "silent, yet playing";
    EXPECT_LT(Render(w.audio).rms, 1e-6);

    near.PlayOneShot(tone.get());
    w.world.Step();
    const Rendered heard = Render(w.audio);
    EXPECT_GT(heard.rms, 0.1);

    // The far one comes close while it plays; the master volume silences everything.
    far.GetTransform().SetPosition(Vector3(0, 0, 101));
    // far is now 1 away, also inside minDistance; with near stopped, it should be about as loud
    // alone as near was.
    near.Stop();
    w.world.Step();
    EXPECT_NEAR(Render(w.audio).rms, heard.rms, heard.rms * 0.2);
    w.audio.SetMasterVolume(0);
    w.world.Step();
    EXPECT_LT(Render(w.audio).rms, 1e-6);
}

TEST(LoopbackRender, GlobalPauseHoldsTheOutput) {
    AudioWorld w(AudioMode::Loopback);
    auto tone = Tone("a440", 440, 2);
    AudioSource& s = w.Source("s");
    s.PlayOneShot(tone.get());
    w.audio.SetPaused(true);
    // No Step comes between the pause and this, so the pause has to act on the output by itself.
    EXPECT_LT(Render(w.audio).rms, 1e-6);
    w.audio.SetPaused(false);
    EXPECT_GT(Render(w.audio).rms, 0.1);
}

}  // namespace
}  // namespace bf
