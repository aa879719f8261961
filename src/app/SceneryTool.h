#pragma once
// The level designer's command: loads a scene, runs one scenery operation on one of its objects
// and writes the scene back through the scene writer.
#include "app/ToolOptions.h"

namespace bf {

// Returns the process's exit status; messages go to stdout (what was done) and stderr (why not).
int RunSceneryTool(const ToolOptions& options);

}  // namespace bf
