/*
 * Carries one run of the game from parsed options to the process's exit code. StartApp sets up the
 * data folder, log, settings, types, store and engine, then loads the first scene; StepApp plays
 * one frame and says whether to go on; FinishApp saves and tears down. RunApp chains them in a
 * plain loop, or hands them to the browser as callbacks. What they share is the heap-held AppRun,
 * and the settings store must be open before the engine is built and closed only after it is gone.
 */
#include "app/App.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>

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
#include "game/bot/Autoplay.h"
#include "game/core/PlayerSettings.h"
#include "game/core/ProgressFile.h"
#include "game/bot/StateDump.h"
#include "game/missions/StoredProgressCheck.h"

#ifdef __EMSCRIPTEN__
#include "app/web/BrowserLoop.h"
#endif

namespace bf {
namespace {

// The game opens on the menu; until it exists, on the sandbox.
const char* FirstScene() {
    // The order is the preference: the first name that exists wins.
    for (const char* name : {"Menu", "Sandbox"})
        if (SceneManager::SceneExists(name)) return name;
    // Returned without a check; if it does not load either, StartApp sets exit code 4.
    return "Empty";
}

// Every blocking fetch of the game waits at most this long.
void ApplyHttpTimeouts() {
    // Without this section the built-in timeouts of Http stay in force.
    const nlohmann::json& http = ProjectSettings::Value("/services/http");
    if (!http.is_object()) return;
    // A key that is absent or not a whole number (2.5, "3000") takes its fallback: with only
    // totalTimeoutMs 8000 set, the pair is 3000 and 8000.
    auto millis = [&](const char* key, long fallback) {
        const auto it = http.find(key);
        return it != http.end() && it->is_number_integer() ? it->get<long>() : fallback;
    };
    const long connect = millis("connectTimeoutMs", 3000), total = millis("totalTimeoutMs", 5000);
    // Both are set or neither: a connect time of 0 also discards a good total.
    if (connect > 0 && total > 0) Http::SetDefaultTimeouts(connect, total);
    else LogWarning("project.json: /services/http timeouts must be positive; keeping the defaults");
}

// Frame 60 of "shots/run.png" gives "shots/run_0060.png". Four digits is a minimum, so frame 12345
// gives "_12345"; the buffer holds any int64_t.
std::string NumberedPath(const std::string& path, int64_t frame) {
    std::filesystem::path p(path);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%04" PRId64, frame);
    return (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
}

// --export-progress / --import-progress: the whole run. 0, or 7 with the reason logged.
int RunProgressFile(const AppOptions& options) {
    std::string error;
    // StartApp calls this only with at least one of the two names set, so an empty export name
    // means import.
    const bool exporting = !options.exportProgress.empty();
    const bool done = exporting ? ProgressFile::Export(options.exportProgress, error)
                                : ProgressFile::Import(options.importProgress, error);
    if (done) return 0;
    LogError("{}: {}", exporting ? "the progress was not exported" : "the progress was not imported; nothing was changed", error);
    return 7;
}

// Everything a running game needs between frames, on the heap: in the browser the frames are
// called by the page after RunApp's own stack is gone.
struct AppRun {
    // Copies the options, so the run does not depend on the caller's object staying alive.
    explicit AppRun(const AppOptions& o) : options(o) {}
    AppOptions options;
    EngineSetup setup;
    Engine engine;
    RenderSystem* render = nullptr;
    // Declared after the engine, so it is destroyed first: it is built from the window that the
    // render system hands out.
    FramePacer pacer;
    bool paceFrames = true;  // false where the caller of the frames paces them (the browser)
    // Frames completed; the first one counts as 1.
    int64_t frame = 0;
    // Non-zero once the first scene failed to load; StepApp then refuses to play even one frame.
    int exitCode = 0;
    // Turns false at the first failed capture and stays so; FinishApp makes it exit code 5.
    bool screenshotsWritten = true;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

// Everything up to the first scene; null with the exit code set when the game cannot start.
std::unique_ptr<AppRun> StartApp(const AppOptions& options, int& exitCode) {
    exitCode = 0;
    // Before any window: SDL then leaves these signals to us in every run mode.
    QuitSignals::Install();
    // Must come before the log file is opened, since that lives in the data folder.
    if (options.dataDir && !DataFolder::Set(*options.dataDir)) {
        LogError("cannot use the data folder {}", *options.dataDir);
        exitCode = 2;
        return nullptr;
    }
    LogToFile((DataFolder::Path() / "bowfront.log").string());
    ProjectSettings::EnsureLoaded();
    Application::SetVersion(ProjectSettings::Version());
    ApplyHttpTimeouts();
    LogInfo("Bowfront {}", ProjectSettings::Version());

    // Without --seed, the low 32 bits of the clock. The bot below gets the same number.
    const uint32_t seed = options.seed.value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::InitState(seed);

    TypeRegistry& registry = TypeRegistry::Get();
    RegisterEngineTypes(registry);
    RegisterGameTypes(registry);
    Scenes::Install();
    SettingsStore::Open();
    // An export or import needs the store but no engine or scene. The null result here may carry
    // exit code 0, so callers must not read null as failure.
    if (!options.exportProgress.empty() || !options.importProgress.empty()) {
        exitCode = RunProgressFile(options);
        SettingsStore::Close();
        return nullptr;
    }
    // Both run before any engine or scene exists, so no game object can hold progress read
    // earlier.
    ProgressFile::ImportStaged();
    StoredProgressCheck::Run();

    auto run = std::make_unique<AppRun>(options);
    EngineSetup& setup = run->setup;
    // --headless wins over --screenshot when both are given.
    setup.mode = options.headless              ? RunMode::Headless
                 : !options.screenshot.empty() ? RunMode::Offscreen
                                               : RunMode::Window;
    setup.width = options.width;
    setup.height = options.height;
    setup.touch = options.touch;

    Engine& engine = run->engine;
    if (!InstallEngineSystems(engine, setup)) {
        LogError("no window or GL context could be created; run with --headless, or with "
                 "--screenshot FILE to render off-screen");
        // The engine goes before the store closes, the same order as in FinishApp.
        run.reset();
        SettingsStore::Close();
        exitCode = 3;
        return nullptr;
    }
    run->render = engine.GetSystem<RenderSystem>();
    PlayerSettings::Reload();  // the player's volumes, frame rate, shadows and text size
    Window* window = run->render ? run->render->GetWindow() : nullptr;
    run->pacer = FramePacer(window);
    if (window && setup.mode == RunMode::Window) {
        // Capturing the engine by reference works because it sits inside the heap-held AppRun,
        // whose address does not change when its unique_ptr is moved.
        window->onFocusChanged = [&engine](bool focused) {
            engine.SetPaused(!focused);
            if (AudioSystem* audio = AudioSystem::Instance()) audio->SetPaused(!focused);
        };
        window->onCloseRequested = [&engine] { engine.RequestQuit(); };
    }

    if (options.autoplay) {
        Autoplay::Settings bot;
        bot.quest = options.autoplayQuest;
        bot.die = options.autoplayDie;
        bot.seed = seed;
        bot.picturesDir = options.autoplayPictures;
        engine.AddSystem(std::make_unique<Autoplay>(bot));
    }

    const std::string scene = options.scene.empty() ? FirstScene() : options.scene;
    // A failed load still returns the run: StepApp stops at once on the exit code, and FinishApp
    // shuts down the usual way.
    if (!engine.LoadSceneNow(scene)) {
        LogError("cannot start: the scene '{}' does not load", scene);
        run->exitCode = 4;
    } else {
        LogInfo("playing the scene '{}'", scene);
    }
    return run;
}

// One frame; false when the game should stop.
bool StepApp(AppRun& run) {
    if (run.exitCode != 0 || run.engine.QuitRequested()) return false;
    const AppOptions& options = run.options;
    float dt = options.dt;
    // Only a window plays in real time. Headless and off-screen runs advance by the fixed --dt,
    // however long a frame takes to compute.
    if (run.setup.mode == RunMode::Window) {
        const auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - run.last).count();
        run.last = now;
    }
    run.engine.Frame(dt);
    if (run.setup.mode == RunMode::Window && run.paceFrames) run.pacer.Wait();
    ++run.frame;
    // Tested after the count goes up, so K = 30 pictures frames 30, 60 and so on. The capture
    // stands left of the && so that it is still tried after an earlier one failed.
    if (run.render && options.screenshotEvery > 0 && run.frame % options.screenshotEvery == 0 &&
        !options.screenshot.empty())
        run.screenshotsWritten =
            run.render->CaptureScreenshot(NumberedPath(options.screenshot, run.frame)) && run.screenshotsWritten;
    if (QuitSignals::Received()) {
        LogInfo("signal {} received: quitting after this frame", QuitSignals::Received());
        return false;
    }
    // The limit of -1 fails the "> 0" test and so never stops the run; a limit of 1 stops it after
    // the first frame.
    return !(options.frames > 0 && run.frame >= options.frames) && !run.engine.QuitRequested();
}

// Saves, shuts down, and gives the process's exit code.
int FinishApp(std::unique_ptr<AppRun> run) {
    int exitCode = run->exitCode;
    // A missing render system counts as a failed picture. After a failed start no picture is
    // tried, so code 4 is never replaced by 5.
    if (!run->options.screenshot.empty() && exitCode == 0)
        run->screenshotsWritten =
            run->render && run->render->CaptureScreenshot(run->options.screenshot) && run->screenshotsWritten;
    if (!run->screenshotsWritten) {
        LogError("a screenshot asked for was not written (see above)");
        exitCode = 5;
    }
    // Owners save their progress when the app is paused, then the store is committed.
    run->engine.SetPaused(true);
    SettingsStore::Save();
    // Written after the save above, and before the run is reset, because it reads the active
    // scene. An earlier exit code is kept over 6.
    if (!run->options.dumpState.empty()) {
        std::string error;
        if (!WriteStateDump(run->options.dumpState, run->engine.ActiveScene(), error)) {
            LogError("cannot write the state to {}: {}", run->options.dumpState, error);
            if (exitCode == 0) exitCode = 6;
        }
    }
    // The store is still open while the engine and its objects are destroyed.
    run.reset();
    SettingsStore::Close();
    LogInfo("Bowfront quits cleanly");
    // A signal's code counts only when nothing else went wrong.
    if (exitCode == 0) exitCode = QuitSignals::ExitCode();
    return exitCode;
}

}  // namespace

int RunApp(const AppOptions& options) {
    int exitCode = 0;
    std::unique_ptr<AppRun> run = StartApp(options, exitCode);
    if (!run) return exitCode;
#ifdef __EMSCRIPTEN__
    run->paceFrames = false;  // the page's animation frames pace the game
    BrowserLoop loop;
    // Ownership leaves the unique_ptr here; the finish callback wraps the pointer again, so it
    // must run at most once.
    loop.state = run.release();
    loop.step = [](void* r) { return StepApp(*static_cast<AppRun*>(r)); };
    loop.finish = [](void* r) { FinishApp(std::unique_ptr<AppRun>(static_cast<AppRun*>(r))); };
    // Hiding the page saves at once, since a browser may discard a hidden page without running
    // finish.
    loop.hidden = [](void* r, bool hidden) {
        Engine& engine = static_cast<AppRun*>(r)->engine;
        engine.SetPaused(hidden);
        if (AudioSystem* audio = AudioSystem::Instance()) audio->SetPaused(hidden);
        if (hidden) SettingsStore::Save();
    };
    RunInBrowser(loop);
#else
    while (StepApp(*run)) {
    }
    return FinishApp(std::move(run));
#endif
}

}  // namespace bf
