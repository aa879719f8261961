#pragma once
// A headless world with input and UI, a canvas fitted to the screen, and helpers that build
// rectangles in it.
#include <memory>
#include <string>

#include "World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"

namespace bf::test {

class UiWorld {
public:
    explicit UiWorld(int width = 800, int height = 600) {
        Screen::SetSize(width, height);
        world.GetEngine().AddSystem(std::make_unique<InputSystem>());
        ui = &world.GetEngine().AddSystem(std::make_unique<UiSystem>());
    }
    ~UiWorld() { Screen::SetSize(1280, 720); }

    // A canvas scaled for an 800 x 600 layout, following the width (match 0).
    Canvas& MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0, float match = 0) {
        SceneObject& o = world.Create(name);
        auto& canvas = o.AddComponent<Canvas>();
        canvas.sortOrder = sortOrder;
        auto& scaler = o.AddComponent<CanvasScaler>();
        scaler.referenceResolution = {800, 600};
        scaler.matchWidthOrHeight = match;
        UiSystem::Layout(world.GetScene());
        return canvas;
    }

    // A rectangle under parent.
    UIRect& MakeRect(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                     Vector2 sizeDelta, Vector2 anchoredPosition) {
        SceneObject& o = world.Create(name, &parent);
        auto& r = o.AddComponent<UIRect>();
        r.SetAnchors(anchorMin, anchorMax);
        r.SetPivot(pivot);
        r.SetSizeDelta(sizeDelta);
        r.SetAnchoredPosition(anchoredPosition);
        return r;
    }

    // A plain image covering [min, max] of the parent's rectangle (anchors only).
    Image& MakeImage(const std::string& name, Transform& parent, Vector2 min, Vector2 max) {
        UIRect& r = MakeRect(name, parent, min, max, {0.5f, 0.5f}, {0, 0}, {0, 0});
        return r.Owner().AddComponent<Image>();
    }

    World world;
    UiSystem* ui = nullptr;
};

}  // namespace bf::test
