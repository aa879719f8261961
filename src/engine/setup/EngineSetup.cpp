/*
 * Assembles the engine in two independent steps: one fills the type registry, the other creates
 * the systems and gives them to the engine. InstallEngineSystems does not register types, so a
 * caller that needs both must call both.
 */
#include "engine/setup/EngineSetup.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/HttpSystem.h"
#include "engine/platform/ads/AdNetworks.h"
#include "engine/platform/analytics/Analytics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace bf {

// Each module registers its own types; the render module adds its asset loaders in the same call.
void RegisterEngineTypes(TypeRegistry& registry) {
    RegisterPhysicsTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterRenderTypes(registry);
    RegisterAudioTypes(registry);
    RegisterInputTypes(registry);
    RegisterUiTypes(registry);
}

bool InstallEngineSystems(Engine& engine, const EngineSetup& setup) {
    ProjectSettings::EnsureLoaded();
    // RunMode is the engine-wide choice and RenderMode the renderer's; a value that is neither
    // Window nor Offscreen falls through to Headless.
    const RenderMode renderMode = setup.mode == RunMode::Window      ? RenderMode::Window
                                  : setup.mode == RunMode::Offscreen ? RenderMode::Offscreen
                                                                     : RenderMode::Headless;
    // The renderer is the one system whose failure is checked, and it is created before anything
    // is added, so a false return leaves the engine without any of these systems.
    auto render = RenderSystem::Create(renderMode, setup.width, setup.height);
    if (!render) return false;
    // The window has to be fetched before render is moved into the engine, since the local pointer
    // is null afterwards. InputSystem receives this raw pointer and does not own the window.
    Window* window = render->GetWindow();
    // Phase order inside the frame: input, UI routing, physics, animation, visibility and
    // drawing (the UI draws as the renderer's overlay), then audio at the frame's end.
    engine.AddSystem(std::move(render));
    engine.AddSystem(std::make_unique<HttpSystem>());
    engine.AddSystem(std::make_unique<AnalyticsSystem>());
    engine.AddSystem(std::make_unique<AdSystem>());
    engine.AddSystem(std::make_unique<InputSystem>(window));
    Input::SetTouchEmulation(setup.touch);
    engine.AddSystem(std::make_unique<UiSystem>());
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<AnimationSystem>());
    // Only a headless run asks for the null audio mode; an off-screen run gets Auto, just like a
    // window.
    engine.AddSystem(AudioSystem::Create(setup.mode == RunMode::Headless ? AudioMode::Null : AudioMode::Auto));
    return true;
}

}  // namespace bf
