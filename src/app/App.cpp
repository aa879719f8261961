#include "app/App.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Scenes.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "engine/input/FramePacer.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Http.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameTypes.h"

namespace bf {
namespace {

// The game opens on the menu; until it exists, on the sandbox.
const char* FirstScene() {
    for (const char* name : {"Menu", "Sandbox"})
        if (SceneManager::SceneExists(name)) return name;
    return "Empty";
}

// Every blocking fetch of the game waits at most this long.
void ApplyHttpTimeouts() {
    const nlohmann::json& http = ProjectSettings::Value("/services/http");
    if (!http.is_object()) return;
    auto millis = [&](const char* key, long fallback) {
        const auto it = http.find(key);
        return it != http.end() && it->is_number_integer() ? it->get<long>() : fallback;
    };
    const long connect = millis("connectTimeoutMs", 3000), total = millis("totalTimeoutMs", 5000);
    if (connect > 0 && total > 0) Http::SetDefaultTimeouts(connect, total);
    else LogWarning("project.json: /services/http timeouts must be positive; keeping the defaults");
}

std::string NumberedPath(const std::string& path, int64_t frame) {
    std::filesystem::path p(path);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%04" PRId64, frame);
    return (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
}

}  // namespace

int RunApp(const AppOptions& options) {
    // Before any window: SDL then leaves these signals to us in every run mode.
    QuitSignals::Install();
    if (options.dataDir && !DataFolder::Set(*options.dataDir)) {
        LogError("cannot use the data folder {}", *options.dataDir);
        return 2;
    }
    LogToFile((DataFolder::Path() / "bowfront.log").string());
    ProjectSettings::EnsureLoaded();
    Application::SetVersion(ProjectSettings::Version());
    ApplyHttpTimeouts();
    LogInfo("Bowfront {}", ProjectSettings::Version());

    const uint32_t seed = options.seed.value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::InitState(seed);

    TypeRegistry& registry = TypeRegistry::Get();
    RegisterEngineTypes(registry);
    RegisterGameTypes(registry);
    Scenes::Install();
    SettingsStore::Open();

    EngineSetup setup;
    setup.mode = options.headless              ? RunMode::Headless
                 : !options.screenshot.empty() ? RunMode::Offscreen
                                               : RunMode::Window;
    setup.width = options.width;
    setup.height = options.height;
    setup.touch = options.touch;

    int exitCode = 0;
    {
        Engine engine;
        if (!InstallEngineSystems(engine, setup)) {
            LogError("no window or GL context could be created; run with --headless, or with "
                     "--screenshot FILE to render off-screen");
            SettingsStore::Close();
            return 3;
        }
        RenderSystem* render = engine.GetSystem<RenderSystem>();
        Window* window = render ? render->GetWindow() : nullptr;
        if (window && setup.mode == RunMode::Window) {
            window->onFocusChanged = [&engine](bool focused) {
                engine.SetPaused(!focused);
                if (AudioSystem* audio = AudioSystem::Instance()) audio->SetPaused(!focused);
            };
            window->onCloseRequested = [&engine] { engine.RequestQuit(); };
        }

        const std::string scene = options.scene.empty() ? FirstScene() : options.scene;
        if (!engine.LoadSceneNow(scene)) {
            LogError("cannot start: the scene '{}' does not load", scene);
            exitCode = 4;
        } else {
            LogInfo("playing the scene '{}'", scene);
        }

        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        const bool realTime = setup.mode == RunMode::Window;
        FramePacer pacer(window);
        bool screenshotsWritten = true;
        for (int64_t frame = 1; exitCode == 0 && !engine.QuitRequested(); ++frame) {
            float dt = options.dt;
            if (realTime) {
                const auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            engine.Frame(dt);
            if (realTime) pacer.Wait();
            if (render && options.screenshotEvery > 0 && frame % options.screenshotEvery == 0 &&
                !options.screenshot.empty())
                screenshotsWritten = render->CaptureScreenshot(NumberedPath(options.screenshot, frame)) && screenshotsWritten;
            if (QuitSignals::Received()) {
                LogInfo("signal {} received: quitting after this frame", QuitSignals::Received());
                break;
            }
            if (options.frames > 0 && frame >= options.frames) break;
        }
        if (!options.screenshot.empty() && exitCode == 0)
            screenshotsWritten = render && render->CaptureScreenshot(options.screenshot) && screenshotsWritten;
        if (!screenshotsWritten) {
            LogError("a screenshot asked for was not written (see above)");
            exitCode = 5;
        }

        // Owners save their progress when the app is paused, then the store is committed.
        engine.SetPaused(true);
        SettingsStore::Save();
    }
    SettingsStore::Close();
    LogInfo("Bowfront quits cleanly");
    if (exitCode == 0) exitCode = QuitSignals::ExitCode();
    return exitCode;
}

}  // namespace bf
