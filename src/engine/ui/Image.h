#pragma once
// A sprite (or a plain colour) drawn in the rectangle: whole, nine-sliced by the sprite's
// border, or partly filled for bars and dials.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect2D.h"

namespace bf {

struct Sprite;

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin per method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    std::shared_ptr<Sprite> sprite;   // null: a plain rectangle of the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;        // Radial360, as seen on the screen
    float fillAmount = 1;             // 0..1 of the image shown (used limited to that range)
    bool preserveAspect = false;      // Simple and Filled: fit the sprite's shape inside the rectangle
    bool drawCenter = true;           // Sliced: draw the middle part
    float borderScale = 1;      // Sliced: canvas units per sprite border pixel

    // The rectangle's size becomes the sprite's size in pixels.
    void SizeToSprite();

    static void Describe(TypeBuilder<Image>& t);

protected:
    void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;

private:
    Rect2D DrawingRect() const;
    void AddSliced(UiMesh& mesh, const Rect2D& r, Vector2 uvMin, Vector2 uvMax, const Color& c) const;
    void AddFilled(UiMesh& mesh, const Rect2D& r, Vector2 uvMin, Vector2 uvMax, const Color& c) const;
    void AddRadial(UiMesh& mesh, const Rect2D& r, Vector2 uvMin, Vector2 uvMax, const Color& c, float amount) const;
};

}  // namespace bf
