/*
 * Decodes a sound file through libsndfile in three stages: the header is checked first, then the
 * samples are read in chunks, and finally the stream is asked whether it ended cleanly. The
 * channel count and frequency are filled in only on success, so after a failure out may hold part
 * of the samples.
 */
#include <sndfile.h>

#include <spdlog/fmt/fmt.h>

#include <memory>

#include "engine/audio/SoundDecoder.h"

namespace bf {
namespace {

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

bool DecodeSoundFile(const std::filesystem::path& path, int64_t maxSamples, DecodedSound& out, std::string& error) {
    // libsndfile requires the format field to be zero when opening a file for reading.
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        error = fmt::format("cannot read sound '{}': {}", path.string(), sf_strerror(nullptr));
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = fmt::format("sound '{}' has {} channels; only mono and stereo are supported", path.string(),
                            info.channels);
        return false;
    }
    if (info.samplerate <= 0) {
        error = fmt::format("sound '{}' has no valid sample rate", path.string());
        return false;
    }
    // Dividing the limit avoids overflow in frames times channels. With a limit of 10, a stereo
    // file may have 5 frames but not 6.
    if (info.frames > maxSamples / info.channels) {
        error = fmt::format("sound '{}' is too long ({} frames)", path.string(),
                            static_cast<long long>(info.frames));
        return false;
    }

    out.samples.clear();
    if (info.frames > 0) out.samples.reserve(static_cast<size_t>(info.frames * info.channels));
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0) break;
        const size_t count = static_cast<size_t>(got * info.channels);
        // Counts what was really decoded, in case the header understates the length.
        if (static_cast<int64_t>(out.samples.size() + count) > maxSamples) {
            error = fmt::format("sound '{}' is too long", path.string());
            return false;
        }
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // A read returns 0 both at the end and on an error, and only this tells them apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = fmt::format("cannot read sound '{}': {}", path.string(), sf_strerror(file.get()));
        return false;
    }
    out.channels = info.channels;
    out.frequency = info.samplerate;
    return true;
}

}  // namespace bf
