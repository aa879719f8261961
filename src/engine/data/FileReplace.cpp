/*
 * Fills a temporary file next to the target, then renames it over the target, passing failures
 * back as false with a message.
 */
#include "engine/data/FileReplace.h"

#include <unistd.h>

#include <fstream>

namespace bf {

bool ReplaceFile(const std::filesystem::path& file, const std::function<bool(const std::filesystem::path&)>& write,
                 std::string& error) {
    std::filesystem::path temp = file;
    // The process id keeps two processes apart: "a.json" in process 42 goes to "a.json.tmp-42".
    temp += ".tmp-" + std::to_string(::getpid());
    std::error_code ec;
    if (!write(temp)) {
        error = file.string() + ": cannot write the file";
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is built before remove reuses ec.
        error = file.string() + ": cannot replace the file (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool ReplaceFileText(const std::filesystem::path& file, std::string_view text, std::string& error) {
    return ReplaceFile(
        file,
        [&](const std::filesystem::path& temp) {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            // Flushing first lets a failed write show in the stream state returned below.
            out.flush();
            return static_cast<bool>(out);
        },
        error);
}

}  // namespace bf
