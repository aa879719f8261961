/*
 * Parses the command line, runs the scenery tool and returns its exit status.
 */
#include "app/SceneryTool.h"
#include "app/ToolOptions.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = bf::ParseToolOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    return bf::RunSceneryTool(*options);
}
