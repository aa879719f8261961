/*
 * Passes the four sign combinations of effectDistance, so flipping a sign yields the same set of
 * offsets.
 */
#include "engine/ui/Outline.h"

#include "engine/ui/UiMesh.h"

namespace bf {

void Outline::ModifyMesh(UiMesh& mesh) const {
    const Vector2 d = effectDistance;
    const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    mesh.AddCopiesBelow(offsets, 4, effectColor, fadeWithGraphic);
}

}  // namespace bf
