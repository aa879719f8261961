/*
 * Checks what the sources share: the choice of backend, the limited pool of voices, the capped
 * record of plays and the tie between a clip and its voices. The global operator new and delete
 * are replaced for the whole test program, but they add to the count just while the steady-state
 * test has `counting` set. The flag and the counter belong to the thread that runs the test. That
 * test warms the system up first, then expects further frames to allocate nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "AudioTestSupport.h"
#include "engine/core/Log.h"

// Counts this thread's heap allocations while `counting` is set (OpenAL's mixer thread aside).
namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
// Returns null on failure, as the nothrow forms need; Allocate turns that into bad_alloc. A size
// of 0 asks for 1 byte, since malloc(0) may return null, which would look like a failure.
void* Counted(std::size_t n) noexcept {
    if (counting) ++allocations;
    return std::malloc(n ? n : 1);
}
void* Allocate(std::size_t n) {
    if (void* p = Counted(n)) return p;
    throw std::bad_alloc();
}
}  // namespace
// clang-format off
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
// The forms of new above take their memory from malloc, so the matching deletes have to hand it to
// free; the library's own delete must not get such a pointer.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// clang-format on

namespace bf {
namespace {

using test::AudioWorld;
using test::Tone;

TEST(AudioSystem, MissingDeviceFallsBackToNullWithOneWarning) {
    AudioWorld w(AudioMode::Auto, {.device = "Bowfront Speakers That Do Not Exist"});
    EXPECT_EQ(w.audio.Mode(), AudioMode::Null);
    EXPECT_EQ(w.audio.BackendName(), "null");
    auto clip = Tone("arrow", 440, 0.2f);
    AudioSource& s = w.Source("bow");
    s.PlayOneShot(clip.get());
    // Five frames are about 0.08 s, less than the 0.2 s clip, so the null backend must still
    // report it as playing.
    w.world.Step(5);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(w.audio.Plays().size(), 1u) << "plays are recorded without a device too";

    int warnings = 0;
    for (const auto& r : w.world.Log().Records()) warnings += r.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(w.world.Log().Contains("Bowfront Speakers That Do Not Exist"));
}

TEST(AudioSystem, AllVoicesBusyCutsTheOldestOneShotAndWarnsOnce) {
    AudioWorld w(AudioMode::Null, {.voices = 3});
    auto music = Tone("music", 220, 5);
    auto shot = Tone("shot", 440, 1);
    AudioSource& bed = w.Source("bed");
    bed.clip = music.get();
    bed.Play();
    AudioSource& a = w.Source("a");
    AudioSource& b = w.Source("b");
    a.PlayOneShot(shot.get());
    // The steps put the first two one-shots in different frames, which makes a's the oldest. The
    // shots last 1 s, so none ends by itself here. What remains is the music and b's last two
    // shots: three voices, the size of the pool.
    w.world.Step();
    b.PlayOneShot(shot.get());  // the pool is full now
    w.world.Step();
    b.PlayOneShot(shot.get());  // cuts a's one-shot, not the music
    b.PlayOneShot(shot.get());  // cuts b's first
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_TRUE(bed.IsPlaying());
    EXPECT_EQ(w.audio.ActiveVoiceCount(), 3);
    // Two cuts, one log entry.
    EXPECT_EQ(w.world.Log().Records().size(), 1u);
}

TEST(AudioSystem, PlayRecordKeepsTheNewestWhenFull) {
    AudioWorld w(AudioMode::Null, {.playRecordCapacity = 4});
    auto clip = Tone("a_very_long_clip_name_that_goes_on_and_on_beyond_the_record", 440, 0.1f);
    AudioSource& s = w.Source("s");
    for (int i = 0; i < 5; ++i) {
        s.pitch = static_cast<float>(i + 1);
        s.PlayOneShot(clip.get());
    }
    const auto& plays = w.audio.Plays();
    // Five plays into a record of four leave three, with pitches 3, 4 and 5: making room drops
    // more than one old entry at a time.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_FLOAT_EQ(plays.front().pitch, 3);
    EXPECT_FLOAT_EQ(plays.back().pitch, 5);
    EXPECT_EQ(plays.back().ClipName().size(), PlayRecord::kNameSize - 1);
}

TEST(AudioSystem, DestroyingAClipEndsItsVoices) {
    AudioWorld w(AudioMode::Loopback);
    auto clip = Tone("short_lived", 440, 1);
    AudioSource& s = w.Source("s");
    s.PlayOneShot(clip.get());
    w.world.Step();
    // Drops the test's hold on the clip while its one-shot runs. The source has to read as silent
    // at once, before the next Step, and rendering must still succeed afterwards.
    clip.reset();
    EXPECT_FALSE(s.IsPlaying());
    w.world.Step();
    std::vector<float> out(2 * 512);
    EXPECT_TRUE(w.audio.RenderSamples(out.data(), 512));
}

class AudioSteadyState : public testing::TestWithParam<AudioMode> {};

TEST_P(AudioSteadyState, FramesAndOneShotsDoNotAllocateOnceWarm) {
    AudioWorld w(GetParam(), {.voices = 8});
    auto music = Tone("music", 220, 1);
    auto shot = Tone("shot", 440, 0.1f);
    auto& listener = w.world.Create("camera").AddComponent<AudioListener>();
    AudioSource& bed = w.Source("bed");
    bed.clip = music.get();
    bed.loop = true;
    bed.spatialBlend = 1;
    bed.Play();
    AudioSource& zombie = w.Source("zombie");
    zombie.spatialBlend = 1;
    // One video frame of sound: 44100 / 60 = 735 sample frames of two floats. The buffer is made
    // outside the counted part and reused.
    std::vector<float> out(2 * 735);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            zombie.pitch = 0.9f + 0.01f * static_cast<float>(i % 20);
            zombie.PlayOneShot(shot.get(), 0.8f);  // more than the pool holds: voices are cut and reused
            zombie.GetTransform().SetPosition(Vector3(0, 0, static_cast<float>(i % 30)));
            listener.GetTransform().SetPosition(Vector3(0, 0, -static_cast<float>(i % 7)));
            w.world.Step();
            w.audio.RenderSamples(out.data(), 735);
        }
    };
    frames(300);  // warm: the record fills and sheds once, buffers are made
    counting = true;
    allocations = 0;
    // i starts from 0 again, so the pitches and positions are values that the warm-up has already
    // used.
    frames(600);
    // Switched off before the check, so that nothing gtest allocates is counted.
    counting = false;
    EXPECT_EQ(allocations, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSteadyState, testing::Values(AudioMode::Null, AudioMode::Loopback),
                         test::BackendName<testing::TestParamInfo<AudioMode>>);

}  // namespace
}  // namespace bf
