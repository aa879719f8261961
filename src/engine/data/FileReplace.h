#pragma once
// Replacing a file so that a reader never sees half of it and a failure leaves the old one:
// the new content goes to a temporary file beside it, which is renamed over it on success.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace bf {

// write fills the temporary file it is given and says whether it succeeded. False, with the
// reason in error and the temporary file removed, when writing or renaming failed.
bool ReplaceFile(const std::filesystem::path& file, const std::function<bool(const std::filesystem::path& temp)>& write,
                 std::string& error);
bool ReplaceFileText(const std::filesystem::path& file, std::string_view text, std::string& error);

}  // namespace bf
