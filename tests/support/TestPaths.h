#pragma once
#include <filesystem>
#include <string>

namespace bf::test {

// The repository's assets folder.
std::filesystem::path AssetsDir();
// A fresh, empty folder under the system's temp folder, removed when the returned object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}  // namespace bf::test
