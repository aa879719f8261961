/*
 * Runs the app with the parsed options, or exits with the parser's code.
 */
#include "app/App.h"
#include "app/AppOptions.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = bf::ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    return bf::RunApp(*options);
}
