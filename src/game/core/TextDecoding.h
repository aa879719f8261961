#pragma once
#include <string>

namespace bf {

// A downloaded body as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 (by its mark) converted.
std::string DecodeText(const std::string& bytes);

}  // namespace bf
