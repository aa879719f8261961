/*
 * Writes interleaved floats through libsndfile, which converts them to 16-bit samples, and throws
 * GenError if opening, writing or closing fails.
 */
#include "common/WavFile.h"

#include "common/Error.h"

#include <sndfile.h>

namespace bf::assetgen {

void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) throw GenError(file.string() + ": cannot write: " + sf_strerror(nullptr));
    // Without clipping, a sample beyond full scale could wrap round to the opposite sign.
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    sf_count_t written = sf_writef_float(out, samples.data(), frames);
    // Closed before either result is tested, so that the throw below can't leak the handle.
    int closeResult = sf_close(out);
    if (written != frames || closeResult != 0) throw GenError(file.string() + ": write failed");
}

}  // namespace bf::assetgen
