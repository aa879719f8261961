// The browser build ships its sounds as Ogg Vorbis and decodes them with stb_vorbis (compiled
// into the web build's copy of the stb libraries).
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <spdlog/fmt/fmt.h>

#include <memory>

#include "engine/audio/SoundDecoder.h"

namespace bf {
namespace {

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

// Defines the same function as the libsndfile decoder, so a build must link just one of the two.
bool DecodeSoundFile(const std::filesystem::path& path, int64_t maxSamples, DecodedSound& out, std::string& error) {
    int status = 0;
    // The null last argument lets stb_vorbis allocate its own memory. The file is closed on every
    // return path by the unique_ptr.
    std::unique_ptr<stb_vorbis, VorbisCloser> file(stb_vorbis_open_filename(path.c_str(), &status, nullptr));
    if (!file) {
        error = fmt::format("cannot read sound '{}': not an Ogg Vorbis file (error {})", path.string(), status);
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(file.get());
    if (info.channels < 1 || info.channels > 2) {
        error = fmt::format("sound '{}' has {} channels; only mono and stereo are supported", path.string(),
                            info.channels);
        return false;
    }
    if (info.sample_rate == 0) {
        error = fmt::format("sound '{}' has no valid sample rate", path.string());
        return false;
    }
    const int channels = info.channels;
    out.samples.clear();
    constexpr int kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * channels));
    for (;;) {
        // The size passed in counts floats, but the result counts frames: a stereo chunk has room
        // for 8192 floats and yields at most 4096 frames. That is why got is multiplied by the
        // channels below.
        const int got = stb_vorbis_get_samples_float_interleaved(file.get(), channels, chunk.data(),
                                                                 kChunkFrames * channels);
        if (got <= 0) break;
        const size_t count = static_cast<size_t>(got) * static_cast<size_t>(channels);
        // The length is not known beforehand, so the limit is tested before each append. With a
        // limit of 10000, a full stereo chunk of 8192 fits and a second one fails.
        if (static_cast<int64_t>(out.samples.size() + count) > maxSamples) {
            error = fmt::format("sound '{}' is too long", path.string());
            return false;
        }
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    out.channels = channels;
    out.frequency = static_cast<int>(info.sample_rate);
    return true;
}

}  // namespace bf
