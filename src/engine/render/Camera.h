#pragma once
// A view into the world. Cameras look along their own +z with +y up; the world is left-handed,
// so a camera looking along -x sees world +z on the screen's right. Screen points are pixels
// with the origin at the bottom-left; their z is the distance in front of the camera along its
// view direction. The viewport is the whole screen (Screen::Width() x Screen::Height()).
#include <array>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace bf {

enum class CameraClear { Color, DepthOnly, Nothing };

class Camera : public Behaviour {
public:
    bool orthographic = false;
    float fieldOfView = 60;        // degrees, vertical
    float orthographicSize = 5;    // half the view's height, world units
    float nearClip = 0.3f;         // world units
    float farClip = 1000;          // world units
    Color clearColor{0.42f, 0.55f, 0.68f, 1};
    CameraClear clear = CameraClear::Color;
    bool isMain = true;            // Camera::Main() picks the first enabled camera marked main
    int depth = 0;                 // cameras draw in ascending depth
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn and tested for visibility

    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogStart = 30;  // world units from the camera
    float fogEnd = 120;   // world units: fully fogged

    // The active scene's first enabled camera marked main; null when there is none.
    static Camera* Main();

    float Aspect() const;  // width over height of the screen
    int PixelWidth() const;
    int PixelHeight() const;

    Matrix4 ViewMatrix() const;        // world -> camera (left-handed, looking along +z)
    Matrix4 ProjectionMatrix() const;  // camera -> clip, z in [-1, 1]
    Matrix4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // Pixels (bottom-left origin) and z = distance along the view direction. Points behind the
    // camera get a negative z.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // 0..1 across the screen, z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The world point at screen (x, y) lying `z` in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // From the near plane through the screen point (parallel rays when orthographic).
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ViewportPointToRay(const Vector2& viewport) const;

    // Planes (a, b, c, d) with normals pointing inwards: inside when dot(n, p) + d >= 0.
    void FrustumPlanes(std::array<Vector4, 6>& out) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 ViewportToViewPoint(const Vector2& viewport, float viewZ) const;
};

}  // namespace bf
