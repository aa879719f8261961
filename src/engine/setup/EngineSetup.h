#pragma once
// Puts the engine together: every module's types in the registry, and every system in the frame
// in its phase order, for a window, an off-screen run or a headless one.
namespace bf {

class Engine;
class TypeRegistry;

enum class RunMode { Window, Offscreen, Headless };

struct EngineSetup {
    RunMode mode = RunMode::Headless;
    int width = 1280;  // pixels; the virtual screen when headless
    int height = 720;
    bool touch = false;  // the mouse emulates touches
};

// Registers every engine type and resource loader (safe to call again).
void RegisterEngineTypes(TypeRegistry& registry);

// Adds the engine's systems. False, with the reason logged, when a window or an off-screen GL
// context was asked for and cannot be had.
bool InstallEngineSystems(Engine& engine, const EngineSetup& setup);

}  // namespace bf
