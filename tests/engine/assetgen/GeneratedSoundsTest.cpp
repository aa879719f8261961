// The sound set the game refers to by name: every clip is there, decodes, is loud but not
// clipped, lasts as long as its role needs, and sounds like what it is named.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSounds = std::filesystem::path(BF_GENERATED_DIR) / "sounds";

// A decoded clip. The samples of a stereo clip alternate left and right, so their number is frames
// times channels.
struct Wav {
    int rate = 0, channels = 0, format = 0;
    std::vector<float> samples;  // interleaved
    // Dividing by the channels first turns samples into frames: 88200 stereo samples at 44100 Hz
    // last one second. A clip that was not loaded has no channels and gives 0 instead of a
    // division by zero.
    double Seconds() const { return channels ? static_cast<double>(samples.size()) / channels / rate : 0; }
    // Starts at the channel's own offset and strides over the others: channel 1 of a stereo clip
    // takes samples 1, 3, 5 and so on.
    std::vector<float> Channel(int c) const {
        std::vector<float> out;
        for (size_t i = static_cast<size_t>(c); i < samples.size(); i += static_cast<size_t>(channels))
            out.push_back(samples[i]);
        return out;
    }
};

bool Load(const std::string& name, Wav& wav) {
    // libsndfile expects the info zeroed before a file is opened for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open((kSounds / (name + ".wav")).c_str(), SFM_READ, &info);
    if (!file) return false;
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.format = info.format;
    wav.samples.resize(static_cast<size_t>(info.frames * info.channels));
    // This call counts frames, not samples, so its result compares directly with info.frames; a
    // file cut short makes Load return false.
    sf_count_t read = sf_readf_float(file, wav.samples.data(), info.frames);
    sf_close(file);
    return read == info.frames;
}

struct Group {
    const char* name;
    int variants;  // 0: one clip named like the group
    double minSeconds, maxSeconds;
    int channels;
};

// The expected set, with length limits in seconds and the channel count. The index test below also
// counts its clips from this table, so a new sound needs a row here.
const Group kGroups[] = {
    {"zombie_groan", 5, 1.0, 3.5, 1},   {"zombie_attack", 3, 0.5, 2.0, 1},   {"zombie_hit", 3, 0.15, 1.0, 1},
    {"zombie_death", 3, 1.0, 3.5, 1},   {"zombie_eat", 3, 0.3, 1.0, 1},      {"zombie_step", 4, 0.1, 0.5, 1},
    {"headshot", 2, 0.15, 1.0, 1},      {"bow_draw", 0, 0.4, 1.5, 1},
    {"bow_release", 0, 0.15, 1.0, 1},   {"arrow_launch", 0, 0.2, 1.0, 1},    {"arrow_hit_flesh", 2, 0.1, 0.8, 1},
    {"arrow_hit_armor", 2, 0.3, 1.5, 1}, {"coin_pickup", 0, 0.2, 1.0, 1},    {"xp_pickup", 0, 0.2, 1.0, 1},
    {"level_up", 0, 1.2, 3.0, 1},       {"mission_complete", 0, 1.8, 4.0, 1}, {"mission_fail", 0, 1.8, 4.0, 1},
    {"announcer_impact", 0, 1.0, 3.0, 1}, {"curtain_whoosh", 0, 0.5, 1.5, 1}, {"button_click", 2, 0.02, 0.15, 1},
    {"player_hurt", 2, 0.2, 1.0, 1},    {"player_death", 0, 0.8, 2.5, 1},    {"survivor_death", 0, 0.8, 2.5, 1},
    {"purchase", 0, 0.5, 1.5, 1},       {"music_menu", 0, 40, 70, 2},        {"music_mission", 0, 16, 30, 2},
    {"footstep", 4, 0.05, 0.4, 1},
    {"music_farm", 0, 16, 30, 2},       {"music_road", 0, 16, 30, 2},        {"music_ruins", 0, 16, 30, 2},
};

std::vector<std::string> Names(const Group& group) {
    // Groups without variants use the bare name. Otherwise numbering starts at 1: headshot with 2
    // variants gives headshot_1 and headshot_2.
    if (group.variants == 0) return {group.name};
    std::vector<std::string> names;
    for (int i = 1; i <= group.variants; ++i) names.push_back(std::string(group.name) + "_" + std::to_string(i));
    return names;
}

// The floor keeps log10 away from zero, so pure silence reads as -240 dB instead of minus
// infinity.
double Db(double linear) { return 20 * std::log10(std::max(linear, 1e-12)); }

// The strongest of a log-spaced set of frequencies (Goertzel over the whole clip).
double DominantFrequency(const std::vector<float>& x, int rate) {
    double best = 0, bestPower = -1;
    // Steps of 5 percent give 123 candidates from 30 Hz to just under 12 kHz. The result is a
    // point of this grid and not an exact pitch, so callers should compare it with wide limits.
    for (double f = 30; f < 12000; f *= 1.05) {
        // The state starts at zero for each frequency. The loop runs a resonator tuned to f over
        // the clip, keeping its last two outputs in s1 and s2.
        double k = 2 * std::cos(2 * std::numbers::pi * f / rate), s1 = 0, s2 = 0;
        for (float v : x) {
            double s = v + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        // The squared strength at f follows from the last two outputs alone. It is not scaled by
        // length, which does no harm because the candidates share the same samples.
        double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        if (power > bestPower) bestPower = power, best = f;
    }
    return best;
}

TEST(GeneratedSounds, EveryClipDecodesLoudAndUnclippedWithItsLength) {
    for (const Group& group : kGroups)
        for (const std::string& name : Names(group)) {
            SCOPED_TRACE(name);
            Wav wav;
            ASSERT_TRUE(Load(name, wav)) << "missing or unreadable";
            EXPECT_EQ(wav.rate, 44100);
            EXPECT_EQ(wav.channels, group.channels);
            // The format field also holds the container type; the mask leaves just the sample
            // encoding.
            EXPECT_EQ(wav.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
            EXPECT_GE(wav.Seconds(), group.minSeconds);
            EXPECT_LE(wav.Seconds(), group.maxSeconds);

            double peak = 0, sum = 0, squares = 0;
            size_t fullScale = 0;
            for (float s : wav.samples) {
                peak = std::max(peak, static_cast<double>(std::abs(s)));
                // The largest positive 16-bit sample decodes to 32767/32768. Samples at or beyond
                // that on either side count as clipped.
                fullScale += std::abs(s) >= 32767.0f / 32768.0f;
                sum += s;
                squares += static_cast<double>(s) * s;
            }
            auto n = static_cast<double>(wav.samples.size());
            // The peak has to lie between about 0.63 and 0.94 of full scale.
            EXPECT_GT(Db(peak), -4.0) << "not normalized";
            EXPECT_LT(Db(peak), -0.5) << "no headroom";
            EXPECT_EQ(fullScale, 0u) << "clipped";
            // The average of a centred wave is near zero; a larger one means the whole clip is
            // shifted.
            EXPECT_LT(std::abs(sum / n), 0.002) << "DC offset";
            // The root mean square catches a clip that passes the peak check through one spike but
            // is otherwise quiet; -35 dB is about 0.018.
            EXPECT_GT(Db(std::sqrt(squares / n)), -35.0) << "nearly silent";
        }
}

TEST(GeneratedSounds, VariantsOfOneSoundDiffer) {
    Wav a, b;
    ASSERT_TRUE(Load("zombie_groan_1", a));
    ASSERT_TRUE(Load("zombie_groan_2", b));
    EXPECT_NE(a.samples, b.samples);
}

TEST(GeneratedSounds, CoinRingsHighAndTheAnnouncerBoomIsDeep) {
    Wav coin, boom;
    ASSERT_TRUE(Load("coin_pickup", coin));
    ASSERT_TRUE(Load("announcer_impact", boom));
    // The limits lie far apart, so the coarse frequency grid can't blur the difference. Both clips
    // are mono, as the first test checks, so their samples can be passed without splitting
    // channels.
    EXPECT_GT(DominantFrequency(coin.samples, coin.rate), 1500);
    EXPECT_LT(DominantFrequency(boom.samples, boom.rate), 150);
}

TEST(GeneratedSounds, MusicLoopsJoinWithoutAClick) {
    for (const char* name : {"music_menu", "music_mission", "music_farm", "music_road", "music_ruins"}) {
        SCOPED_TRACE(name);
        Wav wav;
        ASSERT_TRUE(Load(name, wav));
        // Channels are checked separately, since neighbouring interleaved samples belong to
        // different sides.
        for (int c = 0; c < wav.channels; ++c) {
            std::vector<float> x = wav.Channel(c);
            std::vector<float> steps;
            for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
            // The element at this rank has 99.9 percent of the steps at or below it: for 1,000,000
            // steps it is number 999,000. Using the rank instead of the maximum keeps a single
            // jump inside the clip from loosening the limit.
            auto rank = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
            std::nth_element(steps.begin(), rank, steps.end());
            float typicalLargeStep = *rank;
            // On repeat the last sample is followed by the first, so that jump must be no larger
            // than the steps the music itself makes.
            EXPECT_LE(std::abs(x.front() - x.back()), typicalLargeStep);
        }
    }
}

TEST(GeneratedSounds, IndexListsEveryClipWithItsLength) {
    std::ifstream in(kSounds / "index.json");
    ASSERT_TRUE(in);
    nlohmann::json index = nlohmann::json::parse(in);
    EXPECT_EQ(index["sampleRate"], 44100);
    size_t expected = 0;
    for (const Group& group : kGroups) expected += Names(group).size();
    // Compares just the count; the loop below then shows that the listed names can be loaded.
    EXPECT_EQ(index["clips"].size(), expected);
    for (const auto& clip : index["clips"]) {
        Wav wav;
        ASSERT_TRUE(Load(clip["name"].get<std::string>(), wav)) << clip["name"];
        EXPECT_NEAR(clip["seconds"].get<double>(), wav.Seconds(), 0.001) << clip["name"];
        // The loop flag must be set for the music clips and clear for the rest.
        EXPECT_EQ(clip["loop"].get<bool>(), clip["name"].get<std::string>().starts_with("music_")) << clip["name"];
    }
}

}  // namespace
