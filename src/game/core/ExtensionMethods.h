#pragma once
// Small stateless helpers many parts of the game share.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace bf {

class AudioSource;
class CanvasScaler;
class Object;
class UIRect;

struct ExtensionMethods {
    // A uniformly chosen element; the empty value for an empty array.
    template <class T>
    static T Random(std::span<const T> array) {
        if (array.empty()) return T{};
        return array[static_cast<size_t>(bf::Random::Range(0, static_cast<int>(array.size())))];
    }
    template <class T>
    static T Random(const std::vector<T>& list) {
        return Random(std::span<const T>(list));
    }
    // A uniformly chosen element among those satisfying p; the empty value when none does.
    template <class T, class P>
    static T Random(std::span<const T> array, P&& p) {
        bool any = false;
        for (const T& e : array) any = any || p(e);
        if (!any) return T{};
        for (;;) {
            const T& e = array[static_cast<size_t>(bf::Random::Range(0, static_cast<int>(array.size())))];
            if (p(e)) return e;
        }
    }
    template <class T, class P>
    static T Random(const std::vector<T>& list, P&& p) {
        return Random(std::span<const T>(list), std::forward<P>(p));
    }

    // Where the line through r and r2 meets the plane; nothing when the line is parallel to it.
    static std::optional<Vector3> IntersectionPoint(const Vector3& r, const Vector3& r2, const Vector3& normal,
                                                    const Vector3& anyPointOnPlane);

    template <class T>
    static T& AddComponentOrGetIfExists(SceneObject& object) {
        if (T* existing = object.GetComponent<T>()) return *existing;
        return object.AddComponent<T>();
    }

    // A direction in the transform's own axes expressed in world axes (no translation or scale).
    static Vector3 LocalToWorld(const Transform& transform, const Vector3& local);

    // Screen pixels per reference-resolution unit: sizes blended linearly by the match weight.
    static float GetRelative4K(const CanvasScaler& scaler);
    static float GetRelative4K(Vector2 screen, Vector2 reference, float match);
    // Whether a screen point lies strictly inside the rectangle, scaled by relative4K.
    static bool Contains(const UIRect& rect, Vector2 pos, float relative4K);
    static bool Contains(const UIRect& rect, Vector2 pos, const CanvasScaler& scaler);

    // The whole body at url as UTF-8 text; blocks. Throws HttpError on any failure.
    static std::string GetContentByURL(const std::string& url);

    // 3-D defaults: fully spatial, no Doppler, no spread, linear roll-off from 6 to 12 m.
    static void SetDefaults(AudioSource& source);

    static void PrintError(const Object* object, const std::string& message);
    static void PrintName(const SceneObject& object);
};

}  // namespace bf
