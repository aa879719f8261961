#pragma once
// The whole engine headless with the game's types, a 1280 x 720 screen and a canvas laid out
// for it at one pixel per unit; helpers that build UI objects whole before their hooks run.
#include <functional>
#include <string>
#include <vector>

#include "World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"

namespace bf::test {

inline World::Options GameUiOptions(float frameTime = 1.0f / 60.0f) {
    World::Options o;
    o.frameTime = frameTime;
    o.installSystems = true;
    o.registerTypes = &RegisterGameTypes;
    return o;
}

struct UiGameWorld {
    explicit UiGameWorld(float frameTime = 1.0f / 60.0f) : world(GameUiOptions(frameTime)) { MakeCanvas(); }

    // A new canvas in the current scene (after a scene change, for instance).
    Transform& MakeCanvas() {
        SceneObject& o = world.Create("Canvas");
        o.AddComponent<Canvas>();
        auto& scaler = o.AddComponent<CanvasScaler>();
        scaler.referenceResolution = {1280, 720};
        scaler.matchWidthOrHeight = 0;
        UiSystem::Layout(world.GetScene());
        canvas = &o.GetTransform();
        return *canvas;
    }

    // An object with a UIRect whose components are added by `fill` before any hook runs.
    SceneObject& Build(const std::string& name, Transform* parent, Vector2 size, Vector2 position,
                       const std::function<void(SceneObject&)>& fill = {}) {
        Scene& scene = world.GetScene();
        SceneObject& o = scene.BeginConstruction(name, parent ? parent : canvas, &TypeOf<UIRect>());
        auto& rect = Rect(o);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        if (fill) fill(o);
        scene.EndConstruction(o);
        return o;
    }
    static UIRect& Rect(SceneObject& o) { return *dynamic_cast<UIRect*>(&o.GetTransform()); }

    const std::vector<PlayRecord>& Plays() const { return AudioSystem::Instance()->Plays(); }
    size_t PlayCount() const { return AudioSystem::Instance()->Plays().size(); }

    World world;
    Transform* canvas = nullptr;
};

}  // namespace bf::test
