#pragma once
#include "app/AppOptions.h"

namespace bf {

// Runs the game until it quits or the frames run out; the process's exit code.
int RunApp(const AppOptions& options);

}  // namespace bf
