#pragma once
// Base of everything a canvas draws: a colour, whether it catches the pointer, an optional
// material, and the triangles it makes in its own rectangle. Effects (Shadow, Outline) on the
// same object add copies under them.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/UiMesh.h"

namespace bf {

template <class T>
class TypeBuilder;
class Canvas;
class Material;
class UIRect;

class Graphic : public Behaviour {
public:
    Color color = Color::white;
    bool raycastTarget = true;            // takes pointer events and blocks what lies under it
    std::shared_ptr<Material> material;   // optional: its colour tints the graphic

    UIRect* Rect() const;
    // The nearest canvas above (or on) this object, enabled or not.
    Canvas* GetCanvas() const;
    // Screen pixels per local unit along the object's own y axis.
    float PixelsPerUnit() const;

    // The graphic's triangles in local units, effects applied. pixelsPerUnit sizes text glyphs.
    void BuildMesh(UiMesh& mesh, float pixelsPerUnit);
    // A multiplier over color that widgets own (a button's pressed tint), so that code setting
    // color and a widget's tint never overwrite each other.
    void SetTint(const Color& c) { tint = c; }
    const Color& Tint() const { return tint; }

    // Whether a screen point hits it (inside its rectangle; images may refine this).
    virtual bool Raycast(Vector2 screenPoint) const;

    void OnCreate() override;

    static void Describe(TypeBuilder<Graphic>& t);

protected:
    Graphic() = default;
    virtual void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) = 0;
    // The colour vertices take: color tinted by the widget's tint and the material.
    Color VertexColor() const;

private:
    Color tint = Color::white;
};

}  // namespace bf
