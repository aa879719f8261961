#pragma once
#include <stdexcept>
#include <string>

namespace bf::assetgen {

// Any fault in a source file or while writing an output; the message names the file and place.
struct GenError : std::runtime_error {
    explicit GenError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace bf::assetgen
