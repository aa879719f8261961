#pragma once
// Feeds Input once per frame: pumps the window's events (when there is a window), turns them into
// input events in pixels with the origin at the bottom-left, and samples.
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/platform/Window.h"

namespace bf {

class InputSystem : public EngineSystem, public IWindowEventListener {
public:
    // window may be null (headless): only injected input then.
    explicit InputSystem(Window* window = nullptr);
    ~InputSystem() override;

    void SampleInput() override;
    void OnWindowEvent(const SDL_Event& event) override;

private:
    Vector2 ToPixels(float windowX, float windowY) const;
    Window* window;
};

}  // namespace bf
