#pragma once
// A screen-space overlay: its rectangle covers the screen, its units are scaled by the
// CanvasScaler on the same object, and it draws over the 3-D view in ascending sortOrder
// (ties: the canvas created first draws first). Disabling it hides it and its input.
// A canvas below another canvas draws and takes input on its own, by its own sortOrder.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace bf {

template <class T>
class TypeBuilder;
class UIRect;

class Canvas : public Behaviour {
public:
    int sortOrder = 0;

    // Pixels per canvas unit, as of the last layout.
    float ScaleFactor() const { return scaleFactor; }
    UIRect* Rect() const;
    // A canvas with no canvas above it: it takes the whole screen.
    bool IsRootCanvas() const;

    // Fits a root canvas to the screen and re-places everything under it that depends on its
    // size. Cheap when nothing changed.
    void Layout(Vector2 screenSize);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Canvas>& t);

private:
    float scaleFactor = 1;
};

// The enabled canvases of a scene, kept by the canvases themselves.
class CanvasList : public SceneService {
public:
    static CanvasList& Of(Scene& scene);
    // The canvases that show (enabled, and every canvas above them enabled), first drawn first.
    void DrawOrder(std::vector<Canvas*>& out) const;

    std::vector<Canvas*> canvases;
};

}  // namespace bf
