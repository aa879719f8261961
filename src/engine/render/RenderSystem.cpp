/*
 * Runs the visibility pass and the drawing of a frame over a backend chosen once in Create.
 * UpdateVisibility tests the scene's renderers against its cameras and reports changes; Render
 * then builds a RenderFrame and has the backend draw it, lay the overlays over it and present it.
 * Both reach the scene's cameras and renderers through its RenderWorld, which SceneCreated fills
 * with objects that are already enabled. Headless mode has no window and a NullBackend, so
 * visibility still runs while Render returns at once.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"

namespace bf {

// Sizes of zero or less fall back to 1280 x 720. A window passed in is used but not owned; one
// made here belongs to the system and is released again if the backend cannot be made.
std::unique_ptr<RenderSystem> RenderSystem::Create(RenderMode mode, int width, int height, Window* window) {
    width = width > 0 ? width : 1280;
    height = height > 0 ? height : 720;
    if (mode == RenderMode::Headless) {
        Screen::SetSize(width, height);
        return std::unique_ptr<RenderSystem>(new RenderSystem(mode, nullptr, nullptr, std::make_unique<NullBackend>()));
    }
    std::unique_ptr<Window> own;
    if (!window) {
        WindowDef def;
        def.width = width;
        def.height = height;
        def.offscreen = mode == RenderMode::Offscreen;
        def.resizable = mode == RenderMode::Window;
        own = Window::Create(def);
        if (!own) return nullptr;
        window = own.get();
    }
    // The context has to be current before the backend creates its GL objects.
    window->MakeCurrent();
    auto backend = CreateGlBackend(*window, 2048);
    if (!backend) return nullptr;
    // The size is read back from the window, which may differ from the one asked for.
    Screen::SetSize(window->Width(), window->Height());
    Screen::SetDpi(window->Dpi());
    return std::unique_ptr<RenderSystem>(new RenderSystem(mode, std::move(own), window, std::move(backend)));
}

RenderSystem::RenderSystem(RenderMode m, std::unique_ptr<Window> own, Window* w, std::unique_ptr<RenderBackend> b)
    : mode(m), ownWindow(std::move(own)), window(w), backend(std::move(b)), frame(std::make_unique<RenderFrame>()) {
    changed.reserve(256);
}

RenderSystem::~RenderSystem() {
    // GL objects go before the context that owns them.
    if (window) window->MakeCurrent();
    backend.reset();
}

void RenderSystem::SceneCreated(Scene& scene) {
    // Objects kept across a scene load arrive already enabled: enrol them in the new scene.
    RenderWorld& world = RenderWorld::Of(scene);
    scene.ForEachObject([&world](SceneObject& o) {
        for (const auto& c : o.Components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // Disabled behaviours are left out here; a volume, for one, enrols itself in OnEnable.
            if (!b || !b->IsActiveAndEnabled()) continue;
            if (auto* r = dynamic_cast<Renderer*>(b)) world.Add(*r);
            else if (auto* cam = dynamic_cast<Camera*>(b)) RenderWorld::AddTo(world.cameras, *cam);
            else if (auto* l = dynamic_cast<Light*>(b)) RenderWorld::AddTo(world.lights, *l);
            else if (auto* v = dynamic_cast<PostProcessVolume*>(b)) RenderWorld::AddTo(world.volumes, *v);
        }
    });
}

void RenderSystem::SceneUnloading(Scene& scene) {
    if (RenderWorld* world = scene.Service<RenderWorld>()) world->ForgetAll();
}

void RenderSystem::UpdateVisibility(Scene& scene) {
    RenderWorld* world = scene.Service<RenderWorld>();
    if (!world) return;
    // A resized window is picked up before the cameras are read.
    if (window && (window->Width() != Screen::Width() || window->Height() != Screen::Height()))
        Screen::SetSize(window->Width(), window->Height());

    FrameBuilder::CameraCull culls[32];
    int cullCount = 0;
    for (Camera* c : world->cameras) {
        // cameraMask has one bit per camera, so at most 32 take part in culling.
        if (cullCount == 32) break;
        PlanesFromMatrix(c->ViewProjection(), culls[cullCount].planes);
        culls[cullCount].mask = c->cullingMask;
        ++cullCount;
    }

    changed.clear();
    int visibleCount = 0;
    for (Renderer* r : world->Renderers()) {
        r->cachedBounds = r->Bounds();
        r->boundsFrame = Time::frameCount;
        // Masking with 31 keeps the shift within the 32 bits. Layer 3 gives bit value 8, which a
        // camera's cullingMask must contain.
        const uint32_t layerBit = 1u << (static_cast<uint32_t>(r->Owner().Layer()) & 31u);
        // Bit i is set when camera i sees the renderer: seen by cameras 0 and 2, the mask is 5.
        uint32_t mask = 0;
        for (int i = 0; i < cullCount; ++i)
            if ((culls[i].mask & layerBit) && BoundsInPlanes(culls[i].planes, r->cachedBounds)) mask |= 1u << i;
        r->cameraMask = mask;
        const bool seen = mask != 0;
        visibleCount += seen ? 1 : 0;
        // Only changes are queued, as Refs, because a callback may destroy a renderer that is
        // still waiting its turn.
        if (seen != r->visible) {
            r->visible = seen;
            changed.emplace_back(r);
        }
    }
    stats.visibleRenderers = visibleCount;
    // Callbacks may enable, disable or destroy renderers: the list above is done with by now.
    for (const Ref<Renderer>& ref : changed) {
        Renderer* r = ref.Get();
        // A negative worldIndex means an earlier callback took the renderer out of the world, so
        // it is no longer told.
        if (!r || r->worldIndex < 0) continue;
        NotifyVisibility(*r, r->visible);
    }
    changed.clear();
}

// A handler may add or remove components or destroy the object. The loop therefore goes by index,
// reads the size afresh each time, and checks that the renderer is alive before touching its
// owner.
void RenderSystem::NotifyVisibility(Renderer& renderer, bool seen) {
    const Ref<Renderer> alive(&renderer);
    SceneObject& owner = renderer.Owner();
    for (size_t i = 0; alive && i < owner.Components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(owner.Components()[i].get());
        // The type's hook bits skip behaviours that do not handle this callback.
        if (!b || !(b->Type().hooks & kHookOnVisibilityChanged) || !b->IsActiveAndEnabled()) continue;
        CallGuarded(*b, "OnVisibilityChanged", [b, seen] { b->OnVisibilityChanged(seen); });
    }
    if (alive) renderer.VisibilityChanged.Invoke(seen);
}

// The public settings are copied for each frame, so a change to them shows in the next one drawn.
void RenderSystem::BuildFrame(Scene& scene) {
    FrameBuilder::Settings settings;
    settings.shadows = shadowsEnabled;
    settings.shadowMapSize = shadowMapSize;
    settings.renderScale = renderScale;
    FrameBuilder::Build(scene.Service<RenderWorld>(), settings, *frame);
}

void RenderSystem::Render(Scene& scene) {
    if (mode == RenderMode::Headless) return;
    if (window) window->MakeCurrent();
    // The visible count comes from UpdateVisibility, so it is carried over the reset of the
    // drawing counters.
    const int visibleCount = stats.visibleRenderers;
    stats = RenderStats{};
    stats.visibleRenderers = visibleCount;
    BuildFrame(scene);
    backend->DrawFrame(*frame, stats);
    backend->DrawOverlays(overlayList, stats);
    backend->Present();
}

// Headless returns at once, since NullBackend's Finish is empty.
void RenderSystem::WaitForGpu() {
    if (window) window->MakeCurrent();
    backend->Finish();
}

bool RenderSystem::ReadPixels(std::vector<Color32>& out, int& width, int& height) {
    if (!backend->HasGpu()) return false;
    if (window) window->MakeCurrent();
    return backend->ReadPixels(out, width, height);
}

bool RenderSystem::CaptureScreenshot(const std::string& path) {
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    if (!ReadPixels(pixels, w, h)) {
        LogWarning("Screenshot: nothing to capture ({})", backend->HasGpu() ? "no frame drawn yet" : "headless");
        return false;
    }
    // Alpha is made opaque so that the PNG is not see-through where blending left a lower value.
    for (Color32& p : pixels) p.a = 255;
    // Cleared first so that a value found after a failed write is not left from an earlier call;
    // if it is still zero, the encoder is named instead.
    errno = 0;
    // Rows are tightly packed at four bytes per pixel: a width of 640 gives a stride of 2560
    // bytes.
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        LogError("Screenshot: cannot write {}: {}", path, errno ? std::strerror(errno) : "the PNG encoder failed");
        return false;
    }
    return true;
}

// Adding an overlay again moves it to the new order instead of drawing it twice. The stable sort
// keeps equal orders in the order they were added: with orders 0 and 10 present, another 0 lands
// between them.
void RenderSystem::AddOverlay(IRenderOverlay* overlay, int order) {
    if (!overlay) return;
    RemoveOverlay(overlay);
    overlays.push_back({overlay, order});
    std::stable_sort(overlays.begin(), overlays.end(), [](const OverlayEntry& a, const OverlayEntry& b) { return a.order < b.order; });
    // The backend takes bare pointers, so the sorted entries are mirrored into overlayList.
    overlayList.clear();
    for (const OverlayEntry& e : overlays) overlayList.push_back(e.overlay);
}

// Both lists drop the pointer, so the next frame cannot call an overlay destroyed after its
// removal. An unknown overlay changes nothing.
void RenderSystem::RemoveOverlay(IRenderOverlay* overlay) {
    std::erase_if(overlays, [overlay](const OverlayEntry& e) { return e.overlay == overlay; });
    std::erase(overlayList, overlay);
}

}  // namespace bf
