// Renders the game's sound set from the recipes in the sound sources folder:
//   bf_soundgen <sources folder> <output folder>
// Every *.json in the sources folder is read; each clip becomes <name>.wav in the output folder,
// and index.json lists them with their lengths.
#include "common/Error.h"
#include "common/WavFile.h"
#include "sounds/Recipe.h"
#include "sounds/Synth.h"

#include <cstdio>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using namespace bf::assetgen;

namespace {

// Carries one rendered result from a worker task to the loop that writes files. `channels` must
// hold at least one entry and all must be equally long, because the frame count is read from the
// first.
struct Clip {
    std::string name;
    std::string sound;  // the recipe it is a variant of
    std::vector<Channel> channels;
    bool loop = false;
};

// Orders samples frame by frame, as the WAV data needs: left {1, 2} and right {3, 4} become 1, 3,
// 2, 4.
std::vector<float> Interleave(const std::vector<Channel>& channels) {
    const size_t frames = channels.front().size();
    std::vector<float> out(frames * channels.size());
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels.size(); ++c) out[i * channels.size() + c] = channels[c][i];
    return out;
}

int Run(const fs::path& sources, const fs::path& output) {
    const std::vector<fs::path> files = JsonFilesIn(sources);

    SoundSources recipes;
    // All files add to one `recipes`, which must be complete before the tasks start: they keep
    // references into its vectors, so growing those later would leave the references dangling.
    for (const auto& file : files) ReadSoundSources(JsonNode::Load(file), recipes);

    // Clips are independent: render them side by side.
    std::vector<std::future<Clip>> jobs;
    for (const auto& sound : recipes.sounds) {
        std::vector<std::string> names = ClipNames(sound);
        // `v` and the name are captured by value because both end with the loop, while the task
        // may still be running.
        for (int v = 0; v < sound.variants; ++v)
            jobs.push_back(std::async(std::launch::async, [&sound, v, name = names[static_cast<size_t>(v)]] {
                try {
                    return Clip{name, sound.name, {RenderSound(sound, v)}, false};
                } catch (const GenError& e) {
                    // The exception surfaces later in `job.get()`, where nothing else tells which
                    // clip failed, so the name is added here.
                    throw GenError(name + ": " + e.what());
                }
            }));
    }
    for (const auto& music : recipes.music)
        jobs.push_back(std::async(std::launch::async, [&music] {
            try {
                return Clip{music.name, music.name, RenderMusic(music), true};
            } catch (const GenError& e) {
                throw GenError(music.name + ": " + e.what());
            }
        }));

    fs::create_directories(output);
    nlohmann::json index = {{"sampleRate", kSampleRate}, {"clips", nlohmann::json::array()}};
    // Collecting in launch order keeps the index order the same whichever task ends first. `get()`
    // rethrows a task's error, which ends the run before index.json is written, though earlier
    // clips are already on disk.
    for (auto& job : jobs) {
        Clip clip = job.get();
        WriteWav(output / (clip.name + ".wav"), Interleave(clip.channels), static_cast<int>(clip.channels.size()),
                 kSampleRate);
        double seconds = static_cast<double>(clip.channels.front().size()) / kSampleRate;
        // The length is rounded to milliseconds: 1000 frames last 0.02268 s and are listed as
        // 0.023.
        index["clips"].push_back({{"name", clip.name},
                                  {"file", clip.name + ".wav"},
                                  {"sound", clip.sound},
                                  {"seconds", std::round(seconds * 1000) / 1000},
                                  {"channels", clip.channels.size()},
                                  {"loop", clip.loop}});
    }
    WriteTextFile(output / "index.json", index.dump(2) + "\n");
    std::printf("bf_soundgen: %zu clips written to %s\n", jobs.size(), output.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bf_soundgen <sources folder> <output folder>\n");
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bf_soundgen: error: %s\n", e.what());
        return 1;
    }
}
