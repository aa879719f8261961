#pragma once
// How each kind of field value is read from JSON, copied into a clone and re-targeted:
//   bool, integers, float/double, std::string, enums ("Name" or number), Vector2/3/4 and
//   Vector2Int ([x, y, z] or {"x", "y", "z"}), Quaternion (Euler degrees [x, y, z] or
//   {"x", "y", "z", "w"}), Color ([r, g, b(, a)], {"r", ...} or "#RRGGBB(AA)"), AnimationCurve,
//   Ref<T> ("#id", "#id/Type", "#id/Type[1]", null), asset pointers (const T*, T*,
//   std::shared_ptr<T>: "@path" or null), ActionList, registered structs and values, and
//   std::vector of any of these.
// Leaf values change only when they read without error; lists and structs keep the parts that
// read and leave the others at their defaults.
#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ActionList.h"
#include "engine/data/ReadContext.h"

namespace bf {

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};

template <class V>
constexpr bool IsActionListVector() {
    if constexpr (IsVector<V>::value) return std::is_same_v<typename IsVector<V>::Element, ActionList>;
    else return false;
}

template <class V>
constexpr bool kIsGlmVector = std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> ||
                              std::is_same_v<V, Vector4> || std::is_same_v<V, Vector2Int>;

// Values that are read whole and never hold references.
template <class V>
constexpr bool kIsLeaf = std::is_arithmetic_v<V> || std::is_enum_v<V> || std::is_same_v<V, std::string> ||
                         kIsGlmVector<V> || std::is_same_v<V, Quaternion> || std::is_same_v<V, Color> ||
                         std::is_same_v<V, AnimationCurve> || std::is_pointer_v<V> || IsSharedPtr<V>::value;

template <class V>
constexpr bool MayHoldRefs() {
    if constexpr (kIsLeaf<V>) return false;
    else if constexpr (IsVector<V>::value) return MayHoldRefs<typename IsVector<V>::Element>();
    else return true;  // Ref, ActionList, registered structs (checked when copied)
}

// The name a type is known by in messages: its registered name, else its C++ name.
std::string TypeName(std::type_index type);

bool ReadBool(const nlohmann::json& j, bool& out, ReadContext& ctx);
bool ReadInteger(const nlohmann::json& j, long long& out, long long lo, unsigned long long hi, ReadContext& ctx);
bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx);
bool ReadString(const nlohmann::json& j, std::string& out, ReadContext& ctx);
// n floats from [a, b, ...] or {"x", "y", ...}; names holds the n key names.
bool ReadFloats(const nlohmann::json& j, float* out, int n, const char* const* names, ReadContext& ctx);
bool ReadQuaternion(const nlohmann::json& j, Quaternion& out, ReadContext& ctx);
bool ReadColor(const nlohmann::json& j, Color& out, ReadContext& ctx);
bool ReadCurve(const nlohmann::json& j, AnimationCurve& out, ReadContext& ctx);
bool ReadEnum(std::type_index type, const nlohmann::json& j, long long& out, ReadContext& ctx);
// A registered struct (fields applied onto value) or custom value type.
bool ReadRegistered(std::type_index type, const nlohmann::json& j, void* value, ReadContext& ctx);
void RemapRegistered(std::type_index type, void* value, const ObjectRemap& remap);

enum class RefTarget { SceneObject, Transform, Component };
struct RefQuery {
    RefTarget target;
    std::type_index type;          // for messages
    bool (*accepts)(Object* o);    // the object or component is a T
};
// "#id", "#id/Type", "#id/Type[n]" or null. out is null for null.
bool ReadObjectRef(const nlohmann::json& j, const RefQuery& query, ReadContext& ctx, Object*& out);
// "@path" or null; out points at the requested type.
bool ReadAssetRef(const nlohmann::json& j, std::type_index type, ReadContext& ctx, void*& out);

template <class T>
RefQuery QueryFor() {
    RefTarget target = RefTarget::Component;
    if constexpr (std::is_same_v<T, SceneObject>) target = RefTarget::SceneObject;
    else if constexpr (std::is_base_of_v<Transform, T>) target = RefTarget::Transform;
    return RefQuery{target, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
}

}  // namespace detail

template <class V>
bool ReadValue(const nlohmann::json& j, V& out, ReadContext& ctx) {
    using namespace detail;
    if constexpr (std::is_same_v<V, bool>) {
        return ReadBool(j, out, ctx);
    } else if constexpr (std::is_integral_v<V>) {
        long long v = 0;
        if (!ReadInteger(j, v, static_cast<long long>(std::numeric_limits<V>::min()),
                         static_cast<unsigned long long>(std::numeric_limits<V>::max()), ctx))
            return false;
        out = static_cast<V>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<V>) {
        double v = 0;
        if (!ReadNumber(j, v, ctx)) return false;
        out = static_cast<V>(v);
        return true;
    } else if constexpr (std::is_enum_v<V>) {
        long long v = 0;
        if (!ReadEnum(typeid(V), j, v, ctx)) return false;
        out = static_cast<V>(v);
        return true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return ReadString(j, out, ctx);
    } else if constexpr (kIsGlmVector<V>) {
        static const char* const names[] = {"x", "y", "z", "w"};
        float f[4] = {};
        if (!ReadFloats(j, f, V::length(), names, ctx)) return false;
        for (int i = 0; i < V::length(); ++i) out[i] = static_cast<typename V::value_type>(f[i]);
        return true;
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        return ReadQuaternion(j, out, ctx);
    } else if constexpr (std::is_same_v<V, Color>) {
        return ReadColor(j, out, ctx);
    } else if constexpr (std::is_same_v<V, AnimationCurve>) {
        return ReadCurve(j, out, ctx);
    } else if constexpr (IsRef<V>::value) {
        using T = typename IsRef<V>::Target;
        Object* o = nullptr;
        if (!ReadObjectRef(j, QueryFor<T>(), ctx, o)) return false;
        out.Reset(o ? dynamic_cast<T*>(o) : nullptr);
        return true;
    } else if constexpr (std::is_pointer_v<V>) {
        using T = std::remove_cv_t<std::remove_pointer_t<V>>;
        static_assert(!std::is_base_of_v<Object, T>, "refer to scene objects and components with Ref<T>");
        void* p = nullptr;
        if (!ReadAssetRef(j, typeid(T), ctx, p)) return false;
        out = static_cast<T*>(p);
        return true;
    } else if constexpr (IsSharedPtr<V>::value) {
        using T = std::remove_cv_t<typename IsSharedPtr<V>::Target>;
        void* p = nullptr;
        if (!ReadAssetRef(j, typeid(T), ctx, p)) return false;
        // Assets live for the whole process: the pointer does not own them.
        out = V(std::shared_ptr<void>(), static_cast<T*>(p));
        return true;
    } else if constexpr (std::is_same_v<V, ActionList>) {
        return out.Read(j, ctx);
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Element;
        if (!j.is_array()) {
            ctx.Error(std::string("expected a list, got ") + j.type_name());
            return false;
        }
        V result;
        result.reserve(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope scope(ctx, i);
            E element{};
            ok = ReadValue(j[i], element, ctx) && ok;
            result.push_back(std::move(element));
        }
        out = std::move(result);
        return ok;
    } else if constexpr (std::is_class_v<V>) {
        return ReadRegistered(typeid(V), j, &out, ctx);
    } else {
        static_assert(sizeof(V) == 0, "this field type cannot be read from data");
    }
}

template <class V>
void RemapValue(V& v, const ObjectRemap& remap) {
    using namespace detail;
    if constexpr (!MayHoldRefs<V>()) {
        return;
    } else if constexpr (IsRef<V>::value) {
        using T = typename IsRef<V>::Target;
        T* p = v.Get();
        if (!p) return;
        Object* o;
        if constexpr (std::is_base_of_v<Object, T>) o = p;
        else o = dynamic_cast<Object*>(p);
        Object* m = remap.Map(o);
        if (m != o) v.Reset(dynamic_cast<T*>(m));
    } else if constexpr (std::is_same_v<V, ActionList>) {
        v.Remap(remap);
    } else if constexpr (IsVector<V>::value) {
        for (auto& e : v) RemapValue(e, remap);
    } else {
        RemapRegistered(typeid(V), &v, remap);
    }
}

// dst becomes a copy of src whose references into the cloned tree point at the clone.
template <class V>
void CopyValue(V& dst, const V& src, const ObjectRemap& remap) {
    if constexpr (std::is_same_v<V, ActionList>) {
        dst.CopyActionsFrom(src, remap);
    } else if constexpr (detail::IsActionListVector<V>()) {
        dst.assign(src.size(), ActionList{});
        for (size_t i = 0; i < src.size(); ++i) dst[i].CopyActionsFrom(src[i], remap);
    } else {
        dst = src;
        RemapValue(dst, remap);
    }
}

}  // namespace bf
