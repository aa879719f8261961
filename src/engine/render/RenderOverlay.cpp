/*
 * Builds a rectangle from four corners, counter-clockwise from min, as two triangles sharing the
 * min-max diagonal, and passes them to the canvas's DrawTriangles.
 */
#include "engine/render/RenderOverlay.h"

namespace bf {

void OverlayCanvas::DrawQuad(const Texture* texture, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color) {
    const OverlayVertex v[4] = {
        {{min.x, min.y}, {uvMin.x, uvMin.y}, color},
        {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
        {{max.x, max.y}, {uvMax.x, uvMax.y}, color},
        {{min.x, max.y}, {uvMin.x, uvMax.y}, color},
    };
    static constexpr uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(texture, v, indices);
}

}  // namespace bf
