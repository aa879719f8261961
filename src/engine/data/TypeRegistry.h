#pragma once
// The registry of types that data can name. Each component, data asset, struct and enum describes
// its serialized fields and callable methods once, usually in a static Describe:
//
//   void Enemy::Describe(TypeBuilder<Enemy>& t) {
//       t.Field("maxHealth", &Enemy::maxHealth)
//        .Field("headCollider", &Enemy::headCollider)     // Ref<Collider>
//        .Method("UpdateMeat", &Enemy::UpdateMeat);
//   }
//   void RegisterZombieTypes(TypeRegistry& r) { r.Component<Enemy>("Enemy"); }
//
// Each module has one such function, called from one place; nothing relies on static
// initialisers. Registering a type again is harmless (fields and methods are replaced by name).
// Headers may forward-declare `template <class T> class TypeBuilder;` instead of including this.
#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/data/ActionList.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/ReadContext.h"

namespace bf {

enum class TypeKind {
    Component,   // scene object components; TypeOf<T>() carries the same name
    DataAsset,   // plain classes loaded from assets/data/**.json, shared
    Struct,      // plain structs nested in fields
    Value,       // types read by a custom function (LayerMask, ...)
    Enum,
    SceneObject  // the scene object itself, for its callable methods
};

struct FieldInfo {
    std::string name;
    // object points at the type that declared the field.
    std::function<bool(void* object, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<void(void* dst, const void* src, const ObjectRemap& remap)> copy;
    bool mayHoldRefs = false;
    std::function<void(void* object, const ObjectRemap& remap)> remap;  // set when mayHoldRefs
};

enum class ArgKind { None, Bool, Int, Float, String, Object, Asset };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::string argType;  // for messages: "float", "Collider", ...
    // Reads an action's "arg" for this method.
    std::function<bool(const nlohmann::json& j, ReadContext& ctx, MethodArg& out)> readArg;
    // Calls the method; false when the argument does not fit its parameter.
    std::function<bool(void* object, const MethodArg& arg)> invoke;
};

struct TypeRecord {
    std::string name;
    TypeKind kind = TypeKind::Struct;
    std::type_index cppType = typeid(void);
    TypeInfo* info = nullptr;  // components
    // The registered base whose fields and methods also apply, and the pointer conversion to it.
    std::type_index baseType = typeid(void);
    void* (*toBase)(void*) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::pair<std::string, long long>> enumerators;  // enums
    // Components: the T inside a component whose Type() is this type's TypeInfo.
    void* (*fromComponent)(Component*) = nullptr;
    // Data assets: a default-constructed instance, its deletion, and what runs once its fields
    // are read (T::OnLoaded(), if it has one).
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    void (*loaded)(void*) = nullptr;
    // Values.
    std::function<bool(const nlohmann::json& j, void* out, std::string& error)> readValue;

    const TypeRecord* Base() const;
    // This type or one of its registered bases is `other`.
    bool IsA(const TypeRecord& other) const;
    // object is converted to the declaring type along the way.
    const FieldInfo* FindField(std::string_view fieldName, void*& object) const;
    const MethodInfo* FindMethod(std::string_view methodName, void*& object) const;
    // Converts a pointer to this type into one to `target` (this type or a base); null if unrelated.
    void* ConvertTo(const TypeRecord& target, void* object) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeRecord& r) : record(r) {}

    // A serialized field: `t.Field("speed", &Enemy::speed)`.
    template <class V, class C>
    TypeBuilder& Field(std::string name, V C::*member);
    // A field whose change must run code: `t.Property("isKinematic", &RigidBody::IsKinematic,
    // &RigidBody::SetKinematic)`.
    template <class Getter, class Setter>
    TypeBuilder& Property(std::string name, Getter getter, Setter setter);
    // A method callable by name with no argument or one (bool, integer, float, string, Ref<T>,
    // a component or interface pointer, or an asset pointer); its result is ignored.
    template <class M>
    TypeBuilder& Method(std::string name, M method);
    // Components: the type's execution order within a phase (lower runs first).
    TypeBuilder& ExecutionOrder(int order);

    TypeRecord& Record() { return record; }

private:
    void AddField(FieldInfo f);
    void AddMethod(MethodInfo m);
    TypeRecord& record;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    // A component type. Base: a registered base whose fields apply too (default: Behaviour for
    // behaviours, whose "enabled" every behaviour has). Calls T::Describe(TypeBuilder<T>&).
    template <class T, class Base = void>
    TypeBuilder<T> Component(std::string name);
    // A data-asset class (a plain class loaded from assets/data with "type": name).
    template <class T, class Base = void>
    TypeBuilder<T> DataAsset(std::string name);
    // A plain struct used inside fields.
    template <class T>
    TypeBuilder<T> Struct(std::string name);
    // A value type read by a function of its own; on failure it returns false with error set.
    template <class T>
    void Value(std::string name, std::function<bool(const nlohmann::json& j, T& out, std::string& error)> read);
    // An enum, read by name or by number.
    template <class E>
    void Enum(std::string name, std::initializer_list<std::pair<const char*, E>> values);

    const TypeRecord* Find(std::string_view name) const;
    const TypeRecord* Find(std::type_index type) const;
    const TypeRecord* Find(const TypeInfo& info) const;
    template <class T>
    const TypeRecord* Find() const {
        return Find(std::type_index(typeid(T)));
    }

    // Applies the fields of a JSON object (keys in `skip` aside) to an object of the type, in the
    // order the type declares them. Unknown keys are errors. True when nothing failed.
    bool ReadFields(const TypeRecord& type, void* object, const nlohmann::json& fields, ReadContext& ctx,
                    std::initializer_list<std::string_view> skip = {}) const;
    // Copies every field (bases first), re-targeting references through remap.
    void CopyFields(const TypeRecord& type, void* dst, const void* src, const ObjectRemap& remap) const;
    void RemapFields(const TypeRecord& type, void* object, const ObjectRemap& remap) const;

    // Calls a registered method of a component by name. False (and an error logged naming the
    // method) when it has no such method or the argument does not fit.
    bool Call(bf::Component& target, std::string_view method, const MethodArg& arg = {}) const;
    // Calls the method on every component of the object that has it; returns how many did.
    int CallOnObject(SceneObject& target, std::string_view method, const MethodArg& arg = {}) const;

    // The record of a component's dynamic type and the pointer to it; null if unregistered.
    const TypeRecord* RecordOf(const bf::Component& c) const { return Find(c.Type()); }

    TypeRecord& AddRecord(std::string name, TypeKind kind, std::type_index type);

private:
    TypeRegistry();
    std::vector<std::unique_ptr<TypeRecord>> records;
    std::unordered_map<std::string, TypeRecord*> byName;
    std::unordered_map<std::type_index, TypeRecord*> byType;
    std::unordered_map<const TypeInfo*, TypeRecord*> byInfo;
};

// ---- implementation

namespace detail {

// How one method parameter type is passed: its kind, its reading from an action's "arg" and its
// conversion from a MethodArg.
template <class A>
struct ArgCodec {
    using V = std::remove_cvref_t<A>;
    static constexpr ArgKind Kind() {
        if constexpr (std::is_same_v<V, bool>) return ArgKind::Bool;
        else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) return ArgKind::Int;
        else if constexpr (std::is_floating_point_v<V>) return ArgKind::Float;
        else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) return ArgKind::String;
        else if constexpr (IsRef<V>::value) return ArgKind::Object;
        else if constexpr (std::is_pointer_v<V>) {
            using T = std::remove_cv_t<std::remove_pointer_t<V>>;
            if constexpr (std::is_base_of_v<Object, T>) return ArgKind::Object;
            else return ArgKind::Asset;
        } else {
            static_assert(sizeof(V) == 0, "methods called by name take bool, integers, float, string, Ref<T> or pointers");
        }
    }
    // The object type a reference parameter points at.
    template <class U>
    struct Target {
        using Type = void;
    };
    template <class U>
    struct Target<Ref<U>> {
        using Type = U;
    };
    template <class U>
    struct Target<U*> {
        using Type = std::remove_cv_t<U>;
    };

    static std::string TypeLabel() {
        constexpr ArgKind k = Kind();
        if constexpr (k == ArgKind::Bool) return "bool";
        else if constexpr (k == ArgKind::Int) return "int";
        else if constexpr (k == ArgKind::Float) return "float";
        else if constexpr (k == ArgKind::String) return "string";
        else return TypeName(typeid(typename Target<V>::Type));
    }

    static bool Read(const nlohmann::json& j, ReadContext& ctx, MethodArg& out) {
        constexpr ArgKind k = Kind();
        if constexpr (k == ArgKind::Bool) {
            bool v = false;
            if (!ReadBool(j, v, ctx)) return false;
            out = v;
        } else if constexpr (k == ArgKind::Int) {
            V v{};
            if (!ReadValue(j, v, ctx)) return false;
            out = static_cast<int>(v);
        } else if constexpr (k == ArgKind::Float) {
            double v = 0;
            if (!ReadNumber(j, v, ctx)) return false;
            out = static_cast<float>(v);
        } else if constexpr (k == ArgKind::String) {
            std::string v;
            if (!ReadString(j, v, ctx)) return false;
            out = std::move(v);
        } else if constexpr (k == ArgKind::Object) {
            using T = typename Target<V>::Type;
            Object* o = nullptr;
            if (!ReadObjectRef(j, QueryFor<T>(), ctx, o)) return false;
            out = Ref<Object>(o);
        } else {
            using T = typename Target<V>::Type;
            void* p = nullptr;
            if (!ReadAssetRef(j, typeid(T), ctx, p)) return false;
            out = AssetArg{p, typeid(T)};
        }
        return true;
    }

    // Converts arg into the parameter; false when it does not fit.
    static bool Convert(const MethodArg& arg, V& out) {
        constexpr ArgKind k = Kind();
        if constexpr (k == ArgKind::Bool) {
            if (auto* b = std::get_if<bool>(&arg)) return out = *b, true;
            return false;
        } else if constexpr (k == ArgKind::Int || k == ArgKind::Float) {
            if (auto* i = std::get_if<int>(&arg)) return out = static_cast<V>(*i), true;
            if (auto* f = std::get_if<float>(&arg)) return out = static_cast<V>(*f), true;
            return false;
        } else if constexpr (k == ArgKind::String) {
            if (auto* s = std::get_if<std::string>(&arg)) return out = V(*s), true;
            return false;
        } else if constexpr (k == ArgKind::Object) {
            using T = typename Target<V>::Type;
            if (std::holds_alternative<std::monostate>(arg)) return out = V(nullptr), true;
            auto* r = std::get_if<Ref<Object>>(&arg);
            if (!r) return false;
            Object* o = r->Get();
            T* t = o ? dynamic_cast<T*>(o) : nullptr;
            if (o && !t) return false;
            out = V(t);
            return true;
        } else {
            using T = typename Target<V>::Type;
            if (std::holds_alternative<std::monostate>(arg)) return out = nullptr, true;
            auto* a = std::get_if<AssetArg>(&arg);
            if (!a || (a->pointer && a->type != std::type_index(typeid(T)))) return false;
            out = static_cast<V>(const_cast<void*>(a->pointer));
            return true;
        }
    }
};

template <class M>
struct MethodTraits;
template <class R, class C>
struct MethodTraits<R (C::*)()> {
    static constexpr int arity = 0;
};
template <class R, class C>
struct MethodTraits<R (C::*)() const> {
    static constexpr int arity = 0;
};
template <class R, class C, class A>
struct MethodTraits<R (C::*)(A)> {
    static constexpr int arity = 1;
    using Arg = A;
};
template <class R, class C, class A>
struct MethodTraits<R (C::*)(A) const> {
    static constexpr int arity = 1;
    using Arg = A;
};

template <class T, class Base>
void SetBase(TypeRecord& r) {
    if constexpr (std::is_void_v<Base>) {
        if constexpr (std::is_base_of_v<Behaviour, T> && !std::is_same_v<T, Behaviour>) SetBase<T, Behaviour>(r);
    } else {
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
        r.baseType = typeid(Base);
        r.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
}

template <class T>
void CallDescribe(TypeRecord& r) {
    if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); }) {
        TypeBuilder<T> builder(r);
        T::Describe(builder);
    }
}

}  // namespace detail

template <class T>
template <class V, class C>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](void* object, const nlohmann::json& j, ReadContext& ctx) {
        return ReadValue(j, static_cast<T*>(object)->*member, ctx);
    };
    f.copy = [member](void* dst, const void* src, const ObjectRemap& remap) {
        CopyValue(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, remap);
    };
    f.mayHoldRefs = detail::MayHoldRefs<V>();
    if (f.mayHoldRefs)
        f.remap = [member](void* object, const ObjectRemap& remap) { RemapValue(static_cast<T*>(object)->*member, remap); };
    AddField(std::move(f));
    return *this;
}

template <class T>
template <class Getter, class Setter>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, Getter getter, Setter setter) {
    using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.read = [getter, setter](void* object, const nlohmann::json& j, ReadContext& ctx) {
        T* t = static_cast<T*>(object);
        V v = std::invoke(getter, *t);
        if (!ReadValue(j, v, ctx)) return false;
        std::invoke(setter, *t, v);
        return true;
    };
    f.copy = [getter, setter](void* dst, const void* src, const ObjectRemap& remap) {
        V v = std::invoke(getter, *static_cast<T*>(dst));
        CopyValue(v, std::invoke(getter, *static_cast<const T*>(src)), remap);
        std::invoke(setter, *static_cast<T*>(dst), v);
    };
    f.mayHoldRefs = detail::MayHoldRefs<V>();
    if (f.mayHoldRefs)
        f.remap = [getter, setter](void* object, const ObjectRemap& remap) {
            T* t = static_cast<T*>(object);
            V v = std::invoke(getter, *t);
            RemapValue(v, remap);
            std::invoke(setter, *t, v);
        };
    AddField(std::move(f));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, M method) {
    using Traits = detail::MethodTraits<M>;
    MethodInfo m;
    m.name = std::move(name);
    if constexpr (Traits::arity == 0) {
        m.arg = ArgKind::None;
        m.readArg = [](const nlohmann::json&, ReadContext& ctx, MethodArg&) {
            ctx.Error("this method takes no argument");
            return false;
        };
        m.invoke = [method](void* object, const MethodArg& arg) {
            if (!std::holds_alternative<std::monostate>(arg)) return false;
            (static_cast<T*>(object)->*method)();
            return true;
        };
    } else {
        using Codec = detail::ArgCodec<typename Traits::Arg>;
        m.arg = Codec::Kind();
        m.argType = Codec::TypeLabel();
        m.readArg = &Codec::Read;
        m.invoke = [method](void* object, const MethodArg& arg) {
            typename Codec::V v{};
            if (!Codec::Convert(arg, v)) return false;
            (static_cast<T*>(object)->*method)(v);
            return true;
        };
    }
    AddMethod(std::move(m));
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::ExecutionOrder(int order) {
    if (record.info) record.info->executionOrder = order;
    return *this;
}

template <class T>
void TypeBuilder<T>::AddField(FieldInfo f) {
    for (auto& existing : record.fields)
        if (existing.name == f.name) return void(existing = std::move(f));
    record.fields.push_back(std::move(f));
}

template <class T>
void TypeBuilder<T>::AddMethod(MethodInfo m) {
    for (auto& existing : record.methods)
        if (existing.name == m.name) return void(existing = std::move(m));
    record.methods.push_back(std::move(m));
}

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Component(std::string name) {
    static_assert(std::is_base_of_v<bf::Component, T>, "components derive from Component");
    TypeInfo& info = TypeOf<T>();
    info.name = name;
    TypeRecord& r = AddRecord(std::move(name), TypeKind::Component, typeid(T));
    r.info = &info;
    byInfo[&info] = &r;
    r.fromComponent = [](bf::Component* c) -> void* { return static_cast<T*>(c); };
    detail::SetBase<T, Base>(r);
    detail::CallDescribe<T>(r);
    return TypeBuilder<T>(r);
}

template <class T, class Base>
TypeBuilder<T> TypeRegistry::DataAsset(std::string name) {
    static_assert(!std::is_base_of_v<Object, T>, "data assets are plain classes");
    TypeRecord& r = AddRecord(std::move(name), TypeKind::DataAsset, typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        r.create = []() -> void* { return new T(); };
        r.destroy = [](void* p) { delete static_cast<T*>(p); };
    }
    if constexpr (requires(T& t) { t.OnLoaded(); }) r.loaded = [](void* p) { static_cast<T*>(p)->OnLoaded(); };
    detail::SetBase<T, Base>(r);
    detail::CallDescribe<T>(r);
    return TypeBuilder<T>(r);
}

template <class T>
TypeBuilder<T> TypeRegistry::Struct(std::string name) {
    TypeRecord& r = AddRecord(std::move(name), TypeKind::Struct, typeid(T));
    detail::CallDescribe<T>(r);
    return TypeBuilder<T>(r);
}

template <class T>
void TypeRegistry::Value(std::string name, std::function<bool(const nlohmann::json& j, T& out, std::string& error)> read) {
    TypeRecord& r = AddRecord(std::move(name), TypeKind::Value, typeid(T));
    r.readValue = [read = std::move(read)](const nlohmann::json& j, void* out, std::string& error) {
        T v{};
        if (!read(j, v, error)) return false;
        *static_cast<T*>(out) = std::move(v);
        return true;
    };
}

template <class E>
void TypeRegistry::Enum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
    static_assert(std::is_enum_v<E>);
    TypeRecord& r = AddRecord(std::move(name), TypeKind::Enum, typeid(E));
    r.enumerators.clear();
    for (const auto& [n, v] : values) r.enumerators.emplace_back(n, static_cast<long long>(v));
}

}  // namespace bf
