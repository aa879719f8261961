/*
 * Gives a component its triangles and its pointer test. BuildMesh clears the mesh, has the
 * subclass fill it through PopulateMesh, then passes it to the active Shadow components; Raycast
 * looks at the object's rectangle, not at those triangles.
 */
#include "engine/ui/Graphic.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UIRect.h"

namespace bf {

void Graphic::OnCreate() {
    if (!dynamic_cast<UIRect*>(&GetTransform())) Owner().AddComponent<UIRect>();
}

UIRect* Graphic::Rect() const { return dynamic_cast<UIRect*>(&GetTransform()); }

Canvas* Graphic::GetCanvas() const { return Owner().FindInParents<Canvas>(true); }

float Graphic::PixelsPerUnit() const {
    // The length of the transformed y axis, so rotation leaves it alone: (0, 2) and (2, 0) both
    // give 2. An axis scaled down to nothing gives 1, as callers divide by the result.
    const Matrix4& m = GetTransform().LocalToWorld();
    const float k = std::sqrt(m[1][0] * m[1][0] + m[1][1] * m[1][1]);
    return k > 1e-6f ? k : 1.0f;
}

Color Graphic::VertexColor() const {
    const Color c = color * tint;
    return material ? c * material->color : c;
}

void Graphic::BuildMesh(UiMesh& mesh, float pixelsPerUnit) {
    mesh.Clear();
    PopulateMesh(mesh, pixelsPerUnit);
    if (mesh.Empty()) return;
    // Effects in component order, each over what the ones before it made.
    for (const auto& c : Owner().Components()) {
        auto* effect = dynamic_cast<Shadow*>(c.get());
        if (effect && effect->IsActiveAndEnabled()) effect->ModifyMesh(mesh);
    }
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    const UIRect* rect = Rect();
    Vector2 local;
    return rect && rect->ScreenToLocal(screenPoint, local) && rect->Rect().Contains(local);
}

}  // namespace bf
