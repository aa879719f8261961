/*
 * Finds the assets folder, where the BF_ASSETS environment variable overrides the compiled-in
 * path, and manages a temporary folder's lifetime.
 */
#include "TestPaths.h"

#include <cstdlib>
#include <random>
#include <system_error>

namespace bf::test {

std::filesystem::path AssetsDir() {
    if (const char* env = std::getenv("BF_ASSETS")) return env;
    return BF_ASSETS_DIR;
}

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        path = std::filesystem::temp_directory_path() / ("bowfront-test-" + std::to_string(rd()));
        std::error_code ec;
        // Also false when the name already exists, so another number is drawn.
        if (std::filesystem::create_directory(path, ec)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace bf::test
