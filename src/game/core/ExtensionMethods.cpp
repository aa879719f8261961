/*
 * Stateless helpers for geometry, screen scaling, downloads, audio defaults and logging. The
 * overloads that take a canvas scaler turn it into plain numbers and pass these on to the ones
 * that do the arithmetic.
 */
#include "game/core/ExtensionMethods.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/platform/Http.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIRect.h"
#include "game/core/TextDecoding.h"

namespace bf {

std::optional<Vector3> ExtensionMethods::IntersectionPoint(const Vector3& r, const Vector3& r2, const Vector3& n,
                                                           const Vector3& p) {
    const Vector3 d = r - r2;
    const float denominator = glm::dot(n, d);
    if (std::abs(denominator) < 1e-8f) return std::nullopt;
    // With r = (0,4,0), r2 = (0,2,0) and the plane y = 0 with normal (0,1,0), d is (0,2,0) and t =
    // 4 / 2 = 2, which gives the origin. r2 itself sits at t = 1, so the point may lie outside the
    // stretch between the two.
    const float t = (glm::dot(n, r) - glm::dot(n, p)) / denominator;
    const Vector3 point = r - t * d;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
    return point;
}

Vector3 ExtensionMethods::LocalToWorld(const Transform& t, const Vector3& local) {
    return t.Right() * local.x + t.Up() * local.y + t.Forward() * local.z;
}

float ExtensionMethods::GetRelative4K(Vector2 screen, Vector2 reference, float match) {
    const float m = Clamp01(match);
    // A 3840 x 2160 screen over a 1920 x 1080 reference at match 0.5 gives 3000 / 1500 = 2.
    const float refSize = reference.x + (reference.y - reference.x) * m;
    if (refSize == 0) return 1;
    return (screen.x + (screen.y - screen.x) * m) / refSize;
}

float ExtensionMethods::GetRelative4K(const CanvasScaler& scaler) {
    return GetRelative4K(Vector2(Screen::Width(), Screen::Height()), scaler.referenceResolution,
                         scaler.matchWidthOrHeight);
}

bool ExtensionMethods::Contains(const UIRect& rect, Vector2 pos, float k) {
    const Vector3 p = rect.Position();
    const Rect2D local = rect.Rect();
    const Vector2 lo = local.Min(), hi = local.Max();
    // Only the corner offsets are scaled, not the position: at x = 100 with a left offset of -50
    // and k = 2, the left edge is at 0.
    return p.x + lo.x * k < pos.x && pos.x < p.x + hi.x * k && p.y + lo.y * k < pos.y && pos.y < p.y + hi.y * k;
}

bool ExtensionMethods::Contains(const UIRect& rect, Vector2 pos, const CanvasScaler& scaler) {
    return Contains(rect, pos, GetRelative4K(scaler));
}

std::string ExtensionMethods::GetContentByURL(const std::string& url) {
    return DecodeText(Http::GetOrThrow(url));
}

void ExtensionMethods::SetDefaults(AudioSource& source) {
    source.spatialBlend = 1;
    source.dopplerLevel = 0;
    source.spread = 0;
    source.rolloffMode = RolloffMode::Linear;
    source.minDistance = 6;
    source.maxDistance = 12;
}

void ExtensionMethods::PrintError(const Object*, const std::string& message) { LogError("{}", message); }

void ExtensionMethods::PrintName(const SceneObject& object) { LogInfo("{}", object.Name()); }

}  // namespace bf
