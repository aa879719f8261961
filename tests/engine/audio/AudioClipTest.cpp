/*
 * Checks how sound clips are built, from WAV files and from float samples in memory. Files are
 * written into a temporary folder and loaded back, so the expected length, rate and channel count
 * are known exactly. Failures must give a null clip along with a message, which goes into the
 * caller's string or, when none is passed, to the log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace bf {
namespace {

using test::WriteWav;

struct WavCase {
    int channels, rate, frames;
    float length;
};

TEST(AudioClip, LoadsWavWithItsLengthRateAndChannels) {
    test::TempDir dir;
    // The length is frames divided by rate: 11025 / 22050 = 0.5 and 66150 / 44100 = 1.5, where a
    // stereo frame counts once. A file without frames is still a valid clip, of length 0.
    for (const WavCase c :
         {WavCase{1, 22050, 11025, 0.5f}, WavCase{2, 44100, 66150, 1.5f}, WavCase{1, 8000, 0, 0}}) {
        const auto path = dir.Path() / "zombie_groan_1.wav";
        WriteWav(path, c.channels, c.rate, c.frames);
        std::string error;
        auto clip = AudioClip::Load(path, error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Name(), "zombie_groan_1");
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.rate);
        EXPECT_EQ(clip->Frames(), c.frames);
        EXPECT_FLOAT_EQ(clip->Length(), c.length);
        // An empty clip has no first sample to look at.
        if (c.frames > 0) {
            // The expected value is about -8192; the tolerance of 2 allows for different ways of
            // rounding to 16 bits.
            EXPECT_NEAR(clip->Samples()[0], -0.25 * 32767, 2);
        }
    }
}

TEST(AudioClip, UnreadableFilesFailWithTheirPath) {
    test::TempDir dir;
    const auto garbage = dir.Path() / "garbage.wav";
    std::ofstream(garbage) << "not a sound at all";
    const auto surround = dir.Path() / "surround.wav";
    // This is a proper sound file, so it has to be refused for its channel count and not as
    // unreadable.
    WriteWav(surround, 6, 44100, 100);

    for (const auto& [path, reason] :
         {std::pair{dir.Path() / "missing.wav", "cannot read sound"}, std::pair{garbage, "cannot read sound"},
          std::pair{surround, "has 6 channels"}}) {
        std::string error;
        EXPECT_EQ(AudioClip::Load(path, error), nullptr);
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    // The overload without an error string has to report through the log instead.
    LogCapture log;
    EXPECT_EQ(AudioClip::Load(garbage), nullptr);
    EXPECT_TRUE(log.Contains("garbage.wav"));
}

TEST(AudioClip, FromSamplesChecksItsArguments) {
    const std::vector<float> three{0.0f, 2.0f, -2.0f};
    auto mono = AudioClip::FromSamples("tone", three, 1, 100);
    ASSERT_NE(mono, nullptr);
    // Three mono frames at 100 per second last 0.03 seconds.
    EXPECT_FLOAT_EQ(mono->Length(), 0.03f);
    EXPECT_EQ(mono->Samples()[1], 32767);  // clipped, not wrapped
    EXPECT_EQ(mono->Samples()[2], -32767);
    // Serials tell clips apart even when name and contents are the same.
    EXPECT_NE(mono->Serial(), AudioClip::FromSamples("tone", three, 1, 100)->Serial());

    LogCapture log;
    EXPECT_EQ(AudioClip::FromSamples("odd", three, 2, 100), nullptr);  // half a stereo frame
    // Three samples would make one whole frame of three channels, so only the channel count can be
    // the reason for refusal here.
    EXPECT_EQ(AudioClip::FromSamples("many", three, 3, 100), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("rate", three, 1, 0), nullptr);
    // One error for each refused call.
    EXPECT_EQ(log.Errors().size(), 3u);
}

}  // namespace
}  // namespace bf
