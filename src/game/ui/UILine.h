#pragma once
// A line on a screen-space canvas from this UI element to an object in the 3-D world, drawn
// under the element: an instance of lineTemplate stretched and turned every frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class Camera;
class CanvasScaler;
class Image;
class Template;
class Transform;

class UILine : public Behaviour {
public:
    const Template* lineTemplate = nullptr;  // a UI object with an image, 1 x 1 units
    Ref<Transform> target;                   // in the world; set by whoever shows the line
    float width = 2;                         // thickness, as the line's vertical scale
    Ref<Image> line;
    Ref<Camera> cam;
    Ref<Transform> transform;
    Ref<CanvasScaler> canvasScaler;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void AfterUpdate() override;

    static void Describe(TypeBuilder<UILine>& t);

private:
    void ShowLine(bool shown);
};

}  // namespace bf
