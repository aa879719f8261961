/*
 * Derives the view and projection matrices from the camera's transform and lens fields, and
 * converts points between world, viewport and screen. The way to the screen runs through the
 * matrices; the way back runs through ViewportToViewPoint, which works from the view's half height
 * and needs no inverse projection. The rays build on that way back. While enabled, a camera is
 * listed in its scene's RenderWorld, where Main looks for it.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderWorld.h"

namespace bf {

namespace {

// Near and far kept apart and positive so the projection never divides by zero.
void SafeClip(float nearClip, float farClip, float& n, float& f) {
    // Near and far of 0 become 0.0001 and 0.0011. A NaN fails the comparison and gets the minimum
    // as well.
    n = nearClip > 1e-4f ? nearClip : 1e-4f;
    f = farClip > n + 1e-3f ? farClip : n + 1e-3f;
}

}  // namespace

Camera* Camera::Main() {
    Scene* scene = Scene::Active();
    RenderWorld* world = scene ? scene->Service<RenderWorld>() : nullptr;
    if (!world) return nullptr;
    for (Camera* c : world->cameras)
        if (c->isMain) return c;
    return nullptr;
}

void Camera::OnEnable() { RenderWorld::AddTo(RenderWorld::Of(Owner().GetScene()).cameras, *this); }
void Camera::OnDisable() { RenderWorld::RemoveFrom(RenderWorld::Of(Owner().GetScene()).cameras, *this); }

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so a scaled object does not stretch the view.
    const Matrix4 world = glm::translate(Matrix4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
    float n = 0, f = 0;
    SafeClip(nearClip, farClip, n, f);
    const float aspect = Aspect();
    if (orthographic) {
        const float h = orthographicSize > 1e-5f ? orthographicSize : 1e-5f;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, n, f);
    }
    // At 0 or 180 degrees the tangent of the half angle is zero or unbounded and the projection
    // would break down.
    const float fov = Clamp(fieldOfView, 0.01f, 179.0f) * Deg2Rad;
    return glm::perspectiveLH_NO(fov, aspect, n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = ViewMatrix() * Vector4(world, 1);
    const Vector4 clip = ProjectionMatrix() * view;
    // In perspective w is the depth, which is zero for a point level with the camera. Behind the
    // camera w is negative and x and y come out mirrored, so callers should look at the sign of z
    // before using them.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::ViewportToViewPoint(const Vector2& viewport, float viewZ) const {
    const Vector2 ndc = viewport * 2.0f - Vector2(1);
    // Half the view's height at this depth: 60 degrees at depth 10 give about 5.77, so viewport
    // (1, 0.5) lands at x = 5.77 times the aspect and y = 0. An orthographic view is equally high
    // at every depth.
    const float halfHeight =
        orthographic ? orthographicSize : std::tan(Clamp(fieldOfView, 0.01f, 179.0f) * Deg2Rad * 0.5f) * viewZ;
    return {ndc.x * halfHeight * Aspect(), ndc.y * halfHeight, viewZ};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * ViewportToViewPoint(Vector2(viewport), viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Transform& t = GetTransform();
    float n = 0, f = 0;
    SafeClip(nearClip, farClip, n, f);
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, n});
    if (orthographic) return Ray(origin, t.Forward());
    // SafeClip keeps the near distance above zero, so the point differs from the eye and the
    // direction has a length.
    return Ray(origin, origin - t.Position());
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    return ViewportPointToRay({screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight())});
}

void Camera::FrustumPlanes(std::array<Vector4, 6>& out) const { PlanesFromMatrix(ViewProjection(), out); }

}  // namespace bf
