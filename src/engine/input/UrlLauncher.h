#pragma once
// Internal to the input module: hands a checked http(s) address to whatever shows web pages
// (the desktop's opener, or a new tab in the browser). False when that could not be started.
#include <string>

namespace bf {

bool LaunchUrl(const std::string& url);

}  // namespace bf
