/*
 * Places a sprite's quad in the world and boxes it for visibility tests. A flat sprite is boxed by
 * its real corners, while a billboard needs a box that holds for whichever camera looks at it.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace bf {

void SpriteRenderer::Corners(const Quaternion& cameraRotation, Vector3 out[4]) const {
    const Vector2 size = sprite ? sprite->WorldSize() : Vector2(0);
    const Vector2 pivot = sprite ? sprite->pivot : Vector2(0.5f);
    // The pivot lands on the local origin: a 2 by 3 sprite with pivot (0.5, 0) spans x from -1 to
    // 1 and y from 0 to 3.
    const float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    const float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    const Vector3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    const Transform& t = GetTransform();
    if (billboard) {
        // The object's own rotation is left out; the camera's takes its place.
        const Vector3 p = t.Position(), s = t.LossyScale();
        for (int i = 0; i < 4; ++i) out[i] = p + cameraRotation * (local[i] * s);
        return;
    }
    const Matrix4& m = t.LocalToWorld();
    for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(local[i], 1));
}

bf::Bounds SpriteRenderer::Bounds() const {
    const Transform& t = GetTransform();
    if (billboard) {
        // Any turn towards a camera stays within the sphere around the pivot.
        const Vector2 size = sprite ? sprite->WorldSize() : Vector2(0);
        const Vector3 s = glm::abs(t.LossyScale());
        // The full diagonal is the farthest a corner can be from a pivot inside the rect, so a 3
        // by 4 sprite at scale 1 reaches 5.
        const float reach = Magnitude(size) * std::max({s.x, s.y, s.z});
        return bf::Bounds{t.Position(), Vector3(reach)};
    }
    Vector3 c[4];
    Corners(QuaternionIdentity, c);
    bf::Bounds b{c[0], Vector3(0)};
    for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
    return b;
}

}  // namespace bf
