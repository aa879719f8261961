// Source behaviour, run on the null and the loopback backends: timing is the system's, so both
// must read the same.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/core/Scene.h"

namespace bf {
namespace {

using test::AudioWorld;
using test::Tone;

// The shared_ptrs here keep the clips alive while the sources work with plain pointers from get().
// Members are destroyed in reverse order, so the clips go first, while the world and its audio
// system still stand.
class AudioSourceModes : public testing::TestWithParam<AudioMode> {
protected:
    AudioWorld w{GetParam()};
    std::shared_ptr<AudioClip> music = Tone("music", 220, 2.0f);
    std::shared_ptr<AudioClip> groan = Tone("groan", 440, 0.5f);
};

TEST_P(AudioSourceModes, OneShotOverlapsTheMainClipAndStopEndsBoth) {
    ASSERT_EQ(w.audio.Mode(), GetParam());
    AudioSource& s = w.Source("zombie");
    s.clip = music.get();
    s.Play();
    // Set between the two starts, so the records show when the pitch is read: the main clip's
    // entry keeps the 1.0 it had at Play, the one-shot's has 1.5.
    s.pitch = 1.5f;
    s.PlayOneShot(groan.get(), 0.5f);
    // Three frames are 0.05 s, well within the one-shot's 0.5 / 1.5 = 0.33 s, so both voices are
    // still running.
    w.world.Step(3);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 2);

    const auto& plays = w.audio.Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].ClipName(), "music");
    EXPECT_EQ(plays[0].SourceName(), "zombie");
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.0f);
    EXPECT_FALSE(plays[0].oneShot);
    EXPECT_EQ(plays[1].ClipName(), "groan");
    EXPECT_FLOAT_EQ(plays[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    EXPECT_TRUE(plays[1].oneShot);

    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 0);
    w.audio.ClearPlays();
    EXPECT_TRUE(w.audio.Plays().empty());
}

struct TimingCase {
    float pitch;
    bool oneShot;
    float seconds;  // until silent: 0.5 s of clip at |pitch|
};

TEST_P(AudioSourceModes, SoundsEndAfterLengthOverPitch) {
    // The sign of the pitch does not change how long a sound lasts: -2 ends the 0.5 s clip after
    // 0.25 s, just as 2 does.
    for (const TimingCase c : {TimingCase{1, false, 0.5f}, TimingCase{2, false, 0.25f},
                               TimingCase{0.5f, true, 1.0f}, TimingCase{-2, true, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.oneShot ? " one-shot" : " main"));
        AudioSource& s = w.Source("s");
        s.pitch = c.pitch;
        if (c.oneShot) {
            s.PlayOneShot(groan.get());
        } else {
            s.clip = groan.get();
            s.Play();
        }
        // Looks 0.05 s before the expected end and, after the next step, 0.05 s past it: at pitch
        // 2 that is 0.20 s, still playing, then 0.30 s, silent.
        w.world.StepSeconds(c.seconds - 0.05);
        EXPECT_TRUE(s.IsPlaying());
        if (!c.oneShot) {
            // Time() counts seconds of the clip, not of the world, so 0.2 s at pitch 2 reads 0.4.
            EXPECT_NEAR(s.Time(), (c.seconds - 0.05) * std::fabs(c.pitch), 0.02);
        }
        w.world.StepSeconds(0.1);
        EXPECT_FALSE(s.IsPlaying());
        EXPECT_EQ(w.audio.ActiveVoiceCount(), 0) << "ended voices are reclaimed";
        // The cases share one world, so the object goes at once, before the next one is made under
        // the same name.
        DestroyNow(&s.Owner());
    }
}

TEST_P(AudioSourceModes, OneShotKeepsItsStartPitchWhileTheMainClipFollowsTheSource) {
    AudioSource& a = w.Source("a");
    AudioSource& b = w.Source("b");
    a.pitch = b.pitch = 1;
    a.PlayOneShot(groan.get());
    b.clip = groan.get();
    b.Play();
    a.pitch = b.pitch = 0.25f;  // from the next frame on
    // At pitch 0.25 the main clip needs 2 s to finish and has reached about 0.14 by now, while the
    // one-shot is past its end at 0.5 s.
    w.world.StepSeconds(0.55);
    EXPECT_FALSE(a.IsPlaying()) << "the one-shot ran at pitch 1";
    EXPECT_TRUE(b.IsPlaying()) << "the main clip slowed down";
    EXPECT_NEAR(b.Time(), 0.55 * 0.25, 0.02);
}

TEST_P(AudioSourceModes, PauseHoldsTheClockAndLoopWraps) {
    AudioSource& s = w.Source("s");
    s.clip = groan.get();
    s.loop = true;
    s.Play();
    w.world.StepSeconds(0.6);
    EXPECT_TRUE(s.IsPlaying());
    // 0.6 s into a 0.5 s loop is 0.1 s into the second pass.
    EXPECT_NEAR(s.Time(), 0.1, 0.02);

    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    w.world.StepSeconds(1.0);
    EXPECT_NEAR(s.Time(), 0.1, 0.02);
    // No frame runs between UnPause and the global pause, so the clock has no chance to move and
    // 0.1 still holds below.
    s.UnPause();
    w.audio.SetPaused(true);  // the global pause holds it too, though it still counts as playing
    w.world.StepSeconds(1.0);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.1, 0.02);
    w.audio.SetPaused(false);

    s.loop = false;  // the current pass is the last
    // From 0.1 this reaches 0.45, short of the clip's 0.5; the 0.1 s that follows crosses the end.
    w.world.StepSeconds(0.35);
    EXPECT_TRUE(s.IsPlaying());
    w.world.StepSeconds(0.1);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_P(AudioSourceModes, SetTimeSeeksAndPlayRestarts) {
    AudioSource& s = w.Source("s");
    s.clip = music.get();
    s.Play();
    s.SetTime(1.8f);
    w.world.StepSeconds(0.1);
    EXPECT_NEAR(s.Time(), 1.9, 0.02);
    s.Play();
    EXPECT_NEAR(s.Time(), 0, 1e-6);
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 1) << "a restart reuses the main voice";
    // Had the restart kept the old position of 1.9, the 2 s clip would have run out by now.
    w.world.StepSeconds(0.5);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_P(AudioSourceModes, DisablingOrDestroyingStopsAndEnablingPlaysOnAwake) {
    AudioSource& s = w.Source("s");
    s.clip = music.get();
    s.Play();
    s.PlayOneShot(groan.get());
    s.SetEnabled(false);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 0);
    s.Play();  // a disabled source stays silent
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 0);

    s.SetEnabled(true);  // playOnAwake
    EXPECT_TRUE(s.IsPlaying());
    s.playOnAwake = false;
    // The clip is still assigned, so the silence after switching the object off and on comes from
    // playOnAwake being false.
    s.Owner().SetActive(false);
    s.Owner().SetActive(true);
    EXPECT_FALSE(s.IsPlaying());

    s.PlayOneShot(groan.get());
    Destroy(&s.Owner());
    // Destroy, unlike DestroyNow above, is given a frame to take effect before the voices are
    // counted.
    w.world.Step();
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 0);
}

// BackendName supplies the last part of the test names, so a failure reads as ".../Null" or
// ".../Loopback" instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceModes, testing::Values(AudioMode::Null, AudioMode::Loopback),
                         test::BackendName<testing::TestParamInfo<AudioMode>>);

TEST(AudioSource, DistanceGainByRolloff) {
    struct Case {
        RolloffMode mode;
        float distance, gain;
    };
    // With a minimum of 6 and a maximum of 12, linear gain between them is (12 - d) / 6, so 9
    // gives 0.5. Logarithmic gain is 6 / d and stops falling at the maximum: 50 still gives 6 / 12
    // = 0.5. Closer than the minimum, both give 1.
    for (const Case c :
         {Case{RolloffMode::Linear, 0, 1}, Case{RolloffMode::Linear, 6, 1},
          Case{RolloffMode::Linear, 9, 0.5f}, Case{RolloffMode::Linear, 12, 0},
          Case{RolloffMode::Linear, 100, 0}, Case{RolloffMode::Logarithmic, 3, 1},
          Case{RolloffMode::Logarithmic, 9, 6.0f / 9}, Case{RolloffMode::Logarithmic, 50, 0.5f}})
        EXPECT_FLOAT_EQ(DistanceGain(c.mode, 6, 12, c.distance), c.gain)
            << (c.mode == RolloffMode::Linear ? "linear " : "log ") << c.distance;
}

TEST(AudioSource, BadUseWarnsAndPlaysNothing) {
    AudioWorld w(AudioMode::Null);
    AudioSource& s = w.Source("s");  // playOnAwake without a clip is quiet
    EXPECT_TRUE(w.world.Log().Records().empty());
    s.Play();
    s.PlayOneShot(nullptr);
    EXPECT_TRUE(w.world.Log().Contains("no clip"));
    EXPECT_TRUE(w.audio.Plays().empty());
    EXPECT_FALSE(s.IsPlaying());
}

}  // namespace
}  // namespace bf
