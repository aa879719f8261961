/*
 * Draws a sprite or a plain colour into the mesh. PopulateMesh takes the rectangle from
 * DrawingRect and the texture coordinates from the sprite, then follows one of three paths: a
 * single rectangle, a grid of up to nine, or a partial fill made of a shortened rectangle or a fan
 * of triangles. Partial fills cut positions and texture coordinates by the same fractions, so they
 * reveal the picture instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/UIRect.h"

namespace bf {

void Image::SizeToSprite() {
    UIRect* rect = Rect();
    if (!rect || !sprite) return;
    rect->SetSizeWithCurrentAnchors(UIRect::Axis::Horizontal, sprite->rect.z);
    rect->SetSizeWithCurrentAnchors(UIRect::Axis::Vertical, sprite->rect.w);
}

Rect2D Image::DrawingRect() const {
    const UIRect* ui = Rect();
    Rect2D r = ui ? ui->Rect() : Rect2D{};
    if (!preserveAspect || !sprite || type == Type::Sliced || sprite->rect.z <= 0 || sprite->rect.w <= 0) return r;
    // Without a UIRect the rectangle is empty and this returns, so ui is not null where its pivot
    // is read.
    if (r.width <= 0 || r.height <= 0) return r;
    const float aspect = sprite->rect.z / sprite->rect.w;
    const Vector2 pivot = ui->Pivot();
    // The spare length is shared out by the pivot. A square sprite in a 200 x 100 rectangle gets w
    // = 100; pivot.x 0.5 then moves x by 50, while pivot.x 0 keeps it at the left edge.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::PopulateMesh(UiMesh& mesh, float) {
    const Rect2D r = DrawingRect();
    // The negated form also turns away NaN sizes. The mesh stays empty, and BuildMesh then skips
    // the effects.
    if (!(r.width > 0) || !(r.height > 0)) return;
    const Color c = VertexColor();
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    if (sprite && sprite->texture) {
        uvMin = sprite->UvMin();
        uvMax = sprite->UvMax();
        mesh.SetTexture(sprite->texture.get());
    } else {
        mesh.SetTexture(nullptr);
    }
    switch (type) {
        case Type::Simple: mesh.AddRect(r.Min(), r.Max(), uvMin, uvMax, c); break;
        case Type::Sliced: AddSliced(mesh, r, uvMin, uvMax, c); break;
        case Type::Filled: AddFilled(mesh, r, uvMin, uvMax, c); break;
    }
}

void Image::AddSliced(UiMesh& mesh, const Rect2D& r, Vector2 uvMin, Vector2 uvMax, const Color& c) const {
    const Vector4 border = sprite ? sprite->border : Vector4(0);
    if (!sprite || !sprite->texture || border == Vector4(0)) {
        mesh.AddRect(r.Min(), r.Max(), uvMin, uvMax, c);
        return;
    }
    const float k = std::isfinite(borderScale) && borderScale > 0 ? borderScale : 1.0f;
    float left = border.x * k, bottom = border.y * k, right = border.z * k, top = border.w * k;
    // A rectangle smaller than its borders squeezes them, keeping their proportions.
    if (left + right > r.width) {
        // Borders of 30 and 10 in a width of 20 give s = 0.5, so they become 15 and 5 and the
        // middle column has no width left.
        const float s = r.width / (left + right);
        left *= s, right *= s;
    }
    if (bottom + top > r.height) {
        const float s = r.height / (bottom + top);
        bottom *= s, top *= s;
    }
    const float tw = static_cast<float>(sprite->texture->Width()), th = static_cast<float>(sprite->texture->Height());
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // Texture cuts use the border in sprite pixels, without borderScale or squeezing, so a resized
    // border still shows its whole picture.
    const float us[4] = {uvMin.x, uvMin.x + border.x / tw, uvMax.x - border.z / tw, uvMax.x};
    const float vs[4] = {uvMin.y, uvMin.y + border.y / th, uvMax.y - border.w / th, uvMax.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !drawCenter) continue;
            // A border side of 0, or a squeezed middle, makes an empty row or column.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            mesh.AddRect({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
}

void Image::AddFilled(UiMesh& mesh, const Rect2D& r, Vector2 uvMin, Vector2 uvMax, const Color& c) const {
    // A value that isn't finite draws nothing. Both ends return early, so AddRadial gets an amount
    // strictly between 0 and 1.
    const float amount = std::isfinite(fillAmount) ? Clamp01(fillAmount) : 0.0f;
    if (amount <= 0) return;
    if (amount >= 1) {
        mesh.AddRect(r.Min(), r.Max(), uvMin, uvMax, c);
        return;
    }
    Vector2 min = r.Min(), max = r.Max();
    Vector2 uv0 = uvMin, uv1 = uvMax;
    switch (fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            if (fillOrigin == 1) {  // from the right or the top
                // With amount 0.25 over 0 to 100, this keeps 75 to 100; the other branch keeps 0
                // to 25.
                min[axis] = max[axis] - (max[axis] - min[axis]) * amount;
                uv0[axis] = uv1[axis] - (uv1[axis] - uv0[axis]) * amount;
            } else {
                max[axis] = min[axis] + (max[axis] - min[axis]) * amount;
                uv1[axis] = uv0[axis] + (uv1[axis] - uv0[axis]) * amount;
            }
            mesh.AddRect(min, max, uv0, uv1, c);
            break;
        }
        case FillMethod::Radial360: AddRadial(mesh, r, uvMin, uvMax, c, amount); break;
    }
}

void Image::AddRadial(UiMesh& mesh, const Rect2D& r, Vector2 uvMin, Vector2 uvMax, const Color& c, float amount) const {
    // The sector is cut in the unit square, so equal angles cover equal parts of any rectangle.
    constexpr float startAngles[4] = {-Pi / 2, 0, Pi / 2, Pi};  // bottom, right, top, left
    const float start = startAngles[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 2 * Pi;
    const float dir = fillClockwise ? -1.0f : 1.0f;
    auto vertexAt = [&](Vector2 n) {
        return UiVertex{r.Min() + n * r.Size(), uvMin + n * (uvMax - uvMin), c};
    };
    // Carries a direction from the centre to the edge of the unit square: scaling by the larger
    // component puts that coordinate on 0 or 1. Angle 0 gives (1, 0.5) and Pi / 4 gives the corner
    // (1, 1).
    auto boundary = [](float angle) {
        const Vector2 d(std::cos(angle), std::sin(angle));
        const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
        return Vector2(0.5f) + d * t;
    };
    const uint32_t centre = mesh.AddVertex(vertexAt({0.5f, 0.5f}));
    uint32_t previous = mesh.AddVertex(vertexAt(boundary(start)));
    // The corners passed on the way, in order: each lies a quarter turn after the one before.
    constexpr float cornerAngles[4] = {Pi / 4, 3 * Pi / 4, 5 * Pi / 4, 7 * Pi / 4};
    float offsets[4];
    for (int i = 0; i < 4; ++i) {
        // How far the fill turns from start before it meets this corner, wrapped to lie between 0
        // and a full turn. Clockwise from the bottom, the corner at 5 Pi / 4 gives -7 Pi / 4,
        // which wraps to Pi / 4: the first one met.
        float o = (cornerAngles[i] - start) * dir;
        o = std::fmod(o, 2 * Pi);
        if (o < 0) o += 2 * Pi;
        offsets[i] = o;
    }
    // The fan joins each vertex to the one before it, so the corners must come in the order the
    // sweep meets them.
    std::sort(offsets, offsets + 4);
    for (float o : offsets) {
        // Amount 0.5 from the bottom sweeps Pi: the corners at Pi / 4 and 3 Pi / 4 are passed, the
        // next stops the loop, and the closing triangle makes three.
        if (o >= sweep) break;
        const uint32_t corner = mesh.AddVertex(vertexAt(boundary(start + o * dir)));
        mesh.AddTriangle(centre, previous, corner);
        previous = corner;
    }
    const uint32_t last = mesh.AddVertex(vertexAt(boundary(start + sweep * dir)));
    mesh.AddTriangle(centre, previous, last);
}

}  // namespace bf
