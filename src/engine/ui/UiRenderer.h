#pragma once
// Gathers every shown canvas, in sorting order, into one draw list: each active graphic's
// triangles, effects included, faded by its canvas groups, moved to the screen and cut by the
// clips above it (graphics wholly outside their clip are left out).
#include <vector>

#include "engine/ui/UiDrawList.h"
#include "engine/ui/Rect2D.h"
#include "engine/ui/UiMesh.h"

namespace bf {

class Canvas;
class Scene;
class Transform;

class UiRenderer {
public:
    UiRenderer();
    // Rebuilds the list; allocates only while the frame's UI grows past what it held before.
    void Build(Scene& scene, UiDrawList& out);

private:
    // clip: the screen rectangle everything here is cut to, or null.
    void AddNode(Transform& t, float alpha, bool canvasRoot, const Rect2D* clip, UiDrawList& out);
    std::vector<Canvas*> canvases;
    UiMesh mesh;
};

}  // namespace bf
