/*
 * Reads JSON values into C++ fields: plain values, vectors, colours, enums, registered structs,
 * and references to objects and assets. A reader checks the JSON shape, fills its out parameter
 * and returns true, or puts a message in the ReadContext and returns false. Enums and structs are
 * found in the type registry by their C++ type. Object references are parsed as text, looked up by
 * id in the current file, then narrowed to a node and a component, while asset references go to
 * Assets.
 */
#include "engine/data/FieldCodec.h"

#include <charconv>
#include <cmath>

#include "engine/core/TypeInfo.h"
#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"

namespace bf::detail {
namespace {

// Arrays and objects are shown by kind only, so a large value does not fill the message; 3.5 gives
// "got 3.5".
std::string Got(const nlohmann::json& j) {
    if (j.is_string()) return "got \"" + j.get_ref<const std::string&>() + "\"";
    if (j.is_object() || j.is_array()) return std::string("got an ") + j.type_name();
    return "got " + j.dump();
}

bool Expected(ReadContext& ctx, const char* what, const nlohmann::json& j) {
    ctx.Error(std::string("expected ") + what + ", " + Got(j));
    return false;
}

}  // namespace

std::string TypeName(std::type_index type) {
    if (const TypeRecord* r = TypeRegistry::Get().Find(type)) return r->name;
    return DemangledTypeName(type.name());
}

bool ReadBool(const nlohmann::json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) return Expected(ctx, "true or false", j);
    out = j.get<bool>();
    return true;
}

// lo is signed and hi unsigned so that one function serves signed and unsigned fields. A value
// above the long long range is carried in out as its bit pattern, and the caller must cast it back
// to the unsigned type.
bool ReadInteger(const nlohmann::json& j, long long& out, long long lo, unsigned long long hi, ReadContext& ctx) {
    auto outOfRange = [&] {
        return Expected(ctx, ("an integer from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str(), j);
    };
    if (j.is_number_unsigned()) {
        const auto v = j.get<unsigned long long>();
        if (v > hi) return outOfRange();
        out = static_cast<long long>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        // The v > 0 test is needed because the cast turns a negative number into a huge one: with
        // lo -128 and hi 127, -5 would become 18446744073709551611 and be refused.
        if (v < lo || (v > 0 && static_cast<unsigned long long>(v) > hi)) return outOfRange();
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        // 3.0 is fine, 3.5 is not.
        const double d = j.get<double>();
        // A number written as 1e3 arrives as a float and is accepted as 1000, if that is in range.
        if (std::isfinite(d) && d == std::floor(d)) {
            if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return outOfRange();
            out = static_cast<long long>(d);
            return true;
        }
    }
    return Expected(ctx, "an integer", j);
}

bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) return Expected(ctx, "a number", j);
    out = j.get<double>();
    return true;
}

bool ReadString(const nlohmann::json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) return Expected(ctx, "a string", j);
    out = j.get<std::string>();
    return true;
}

// n may be at most 4, the size of values, and names must hold n entries. Takes an array of exactly
// n numbers or an object with exactly those keys; out is written only after all of them are read,
// so a failure leaves the field as it was.
bool ReadFloats(const nlohmann::json& j, float* out, int n, const char* const* names, ReadContext& ctx) {
    std::string shape = "[";
    for (int i = 0; i < n; ++i) shape += std::string(i ? ", " : "") + names[i];
    shape += "]";
    float values[4] = {};
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n) return Expected(ctx, shape.c_str(), j);
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) return Expected(ctx, shape.c_str(), j);
            values[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        // Unknown keys are checked before missing ones, so an object with "x", "y" and "Z" is
        // reported for its unknown component 'Z' and not for its shape.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (int i = 0; i < n; ++i) known = known || it.key() == names[i];
            if (!known) {
                ReadContext::Scope scope(ctx, it.key());
                ctx.Error("unknown component '" + it.key() + "'; expected " + shape);
                return false;
            }
        }
        for (int i = 0; i < n; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end() || !it->is_number()) return Expected(ctx, shape.c_str(), j);
            values[i] = it->get<float>();
        }
    } else {
        return Expected(ctx, shape.c_str(), j);
    }
    for (int i = 0; i < n; ++i) out[i] = values[i];
    return true;
}

// The form picks the meaning: three numbers in an array are Euler angles, and a quaternion must be
// an object with "w". An array of four is refused.
bool ReadQuaternion(const nlohmann::json& j, Quaternion& out, ReadContext& ctx) {
    static const char* const euler[] = {"x", "y", "z"};
    static const char* const xyzw[] = {"x", "y", "z", "w"};
    if (j.is_array() && j.size() == 3) {
        float e[3];
        if (!ReadFloats(j, e, 3, euler, ctx)) return false;
        out = Euler(Vector3(e[0], e[1], e[2]));
        return true;
    }
    if (j.is_object() && j.contains("w")) {
        float q[4];
        if (!ReadFloats(j, q, 4, xyzw, ctx)) return false;
        // The JSON order is x, y, z, w, but the constructor takes w first. Normalizing lets
        // rounded values in a file still give a unit rotation.
        out = Normalized(Quaternion(q[3], q[0], q[1], q[2]));
        return true;
    }
    return Expected(ctx, "Euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}", j);
}

bool ReadColor(const nlohmann::json& j, Color& out, ReadContext& ctx) {
    static const char* const rgba[] = {"r", "g", "b", "a"};
    if (j.is_string()) {
        if (auto c = Color::FromHex(j.get_ref<const std::string&>())) {
            out = *c;
            return true;
        }
        return Expected(ctx, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
    }
    // Alpha starts at 1, so a colour with three components is opaque: [1, 0.5, 0] becomes 1, 0.5,
    // 0, 1.
    float c[4] = {0, 0, 0, 1};
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, c, 3, rgba, ctx)) return false;
    } else if (j.is_array()) {
        if (!ReadFloats(j, c, 4, rgba, ctx)) return false;
    } else if (j.is_object()) {
        if (!ReadFloats(j, c, j.contains("a") ? 4 : 3, rgba, ctx)) return false;
    } else {
        return Expected(ctx, "a colour [r, g, b, a] or \"#RRGGBB\"", j);
    }
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadCurve(const nlohmann::json& j, AnimationCurve& out, ReadContext& ctx) {
    std::string error;
    if (!AnimationCurve::FromJson(j, out, error)) {
        ctx.Error("bad curve: " + error);
        return false;
    }
    return true;
}

bool ReadEnum(std::type_index type, const nlohmann::json& j, long long& out, ReadContext& ctx) {
    const TypeRecord* r = TypeRegistry::Get().Find(type);
    if (!r || r->kind != TypeKind::Enum) {
        ctx.Error("enum type " + DemangledTypeName(type.name()) + " is not registered");
        return false;
    }
    if (j.is_string()) {
        const auto& name = j.get_ref<const std::string&>();
        for (const auto& [n, v] : r->enumerators)
            if (n == name) return out = v, true;
        std::string known;
        for (const auto& e : r->enumerators) known += (known.empty() ? "" : ", ") + e.first;
        ctx.Error("'" + name + "' is not a " + r->name + " (one of " + known + ")");
        return false;
    }
    if (j.is_number_integer()) {
        // A number must equal one registered enumerator: with only the values 1 and 2 registered,
        // 3 is refused, so combined flags cannot be read this way.
        const long long v = j.get<long long>();
        for (const auto& e : r->enumerators)
            if (e.second == v) return out = v, true;
        ctx.Error(std::to_string(v) + " is not a value of " + r->name);
        return false;
    }
    return Expected(ctx, ("a " + r->name + " name or number").c_str(), j);
}

// value must point to an object of exactly this type, since it is passed on as void*. A Value type
// is parsed by its own readValue, while a Struct is read field by field.
bool ReadRegistered(std::type_index type, const nlohmann::json& j, void* value, ReadContext& ctx) {
    const TypeRecord* r = TypeRegistry::Get().Find(type);
    if (!r || (r->kind != TypeKind::Struct && r->kind != TypeKind::Value)) {
        ctx.Error("type " + DemangledTypeName(type.name()) + " is not registered as a struct or value");
        return false;
    }
    if (r->kind == TypeKind::Value) {
        std::string error;
        if (!r->readValue(j, value, error)) {
            ctx.Error(error);
            return false;
        }
        return true;
    }
    return TypeRegistry::Get().ReadFields(*r, value, j, ctx);
}

void RemapRegistered(std::type_index type, void* value, const ObjectRemap& remap) {
    const TypeRecord* r = TypeRegistry::Get().Find(type);
    if (r && r->kind == TypeKind::Struct) TypeRegistry::Get().RemapFields(*r, value, remap);
}

namespace {

// "#id", "#id/Type" or "#id/Type[2]"; "#id@Node/Path" names a node below the object, and
// "#id@Node/Path/Type[2]" a component of it (the last part is a type when no child bears it).
struct ParsedRef {
    // These views point into the parsed text, which must outlive this struct.
    std::string_view id;
    std::string_view node;  // the path after '@', type included
    std::string_view type;
    int index = 0;
};

// "Type" or "Type[2]".
bool ParseTypePart(std::string_view type, ParsedRef& out) {
    out.index = 0;
    if (const size_t open = type.find('['); open != std::string_view::npos) {
        if (type.back() != ']') return false;
        std::string_view number = type.substr(open + 1, type.size() - open - 2);
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), out.index);
        // The whole text between the brackets must be a number: "[]", "[2x]" and "[-1]" all fail.
        if (ec != std::errc() || end != number.data() + number.size() || out.index < 0) return false;
        type = type.substr(0, open);
    }
    out.type = type;
    return !type.empty() && type.find('/') == std::string_view::npos;
}

bool ParseRef(std::string_view text, ParsedRef& out) {
    if (text.size() < 2 || text[0] != '#') return false;
    text.remove_prefix(1);
    // The first '/' or '@' decides the form: "#door/Hinge[1]" gives id door, type Hinge and index
    // 1, while "#rig@Hips/Spine" gives id rig and node Hips/Spine, with type left empty.
    const size_t cut = text.find_first_of("/@");
    out.id = text.substr(0, cut);
    if (out.id.empty()) return false;
    if (cut == std::string_view::npos) return true;
    if (text[cut] == '@') {
        out.node = text.substr(cut + 1);
        return !out.node.empty() && out.node.front() != '/' && out.node.back() != '/' &&
               out.node.find("//") == std::string_view::npos;
    }
    return ParseTypePart(text.substr(cut + 1), out);
}

// The object a "#id@Node/Path" reference names; a trailing part that is a component type and no
// child's name moves into ref.type. Null when the path names no node.
SceneObject* FindNode(SceneObject& o, ParsedRef& ref) {
    // The full path is tried first, so a child wins over a component type of the same name.
    // Failing that, "Hips/Spine/Joint" is split into the node Hips/Spine and the type Joint,
    // provided Joint is a registered type.
    if (Transform* t = o.GetTransform().Find(ref.node)) return &t->Owner();
    const size_t slash = ref.node.rfind('/');
    if (slash == std::string_view::npos) return nullptr;
    ParsedRef typed;
    if (!ParseTypePart(ref.node.substr(slash + 1), typed) || !TypeRegistry::Get().Find(std::string(typed.type)))
        return nullptr;
    Transform* t = o.GetTransform().Find(ref.node.substr(0, slash));
    if (!t) return nullptr;
    ref.type = typed.type;
    ref.index = typed.index;
    return &t->Owner();
}

// The component's registered type or one of its bases is called typeName.
bool IsNamed(const Component& c, std::string_view typeName) {
    // This test needs no registry entry; the loop then climbs through the base types, so naming a
    // base also finds a derived component.
    if (c.Type().name == typeName) return true;
    for (const TypeRecord* r = TypeRegistry::Get().Find(c.Type()); r; r = r->Base())
        if (r->name == typeName) return true;
    return false;
}

// The index is zero-based, so [1] reads as "second". It must not be negative, which ParseTypePart
// has already ruled out.
const char* Ordinal(int index) {
    static const char* const names[] = {"first", "second", "third", "fourth", "fifth"};
    return index < 5 ? names[index] : "next";
}

}  // namespace

// Works in steps, each with its own error: syntax, whether this file may refer to objects, id,
// node, then component. out is set only on success, and a JSON null succeeds with a null
// reference.
bool ReadObjectRef(const nlohmann::json& j, const RefQuery& query, ReadContext& ctx, Object*& out) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    const std::string wanted = TypeName(query.type);
    if (!j.is_string()) return Expected(ctx, ("a reference \"#id\" to a " + wanted).c_str(), j);
    const std::string& text = j.get_ref<const std::string&>();
    ParsedRef ref;
    if (!ParseRef(text, ref))
        return Expected(ctx, "a reference \"#id\", \"#id/Type\", \"#id/Type[n]\" or \"#id@Node/Path\"", j);
    if (!ctx.AllowsObjects()) {
        ctx.Error("'" + text + "': only scenes and templates can refer to objects");
        return false;
    }
    SceneObject* o = ctx.FindId(ref.id);
    if (!o) {
        ctx.Error("no object with id '" + std::string(ref.id) + "' in this file");
        return false;
    }
    if (!ref.node.empty()) {
        // FindNode may move the last part into ref.type, so the type checks below must come after
        // it.
        SceneObject* node = FindNode(*o, ref);
        if (!node) {
            ctx.Error("'" + text + "': object '" + o->Name() + "' has no node '" + std::string(ref.node) + "'");
            return false;
        }
        o = node;
    }
    if (query.target == RefTarget::SceneObject) {
        if (!ref.type.empty()) {
            ctx.Error("'" + text + "' names a component, but a SceneObject is wanted; write \"" +
                      text.substr(0, text.rfind('/')) + "\"");
            return false;
        }
        out = o;
        return true;
    }
    Object* found = nullptr;
    // Without a type, the first component that fits the field is taken, in the object's component
    // order.
    if (ref.type.empty()) {
        for (const auto& c : o->Components())
            if (query.accepts(c.get())) {
                found = c.get();
                break;
            }
        if (!found) {
            ctx.Error("'" + text + "': object '" + o->Name() + "' has no " + wanted);
            return false;
        }
    } else {
        // seen advances only for components whose type name matches, since && stops before the
        // increment: for "Hinge[1]" the first Hinge meets seen 0, the next meets 1 and is taken,
        // whatever lies between.
        int seen = 0;
        for (const auto& c : o->Components())
            if (IsNamed(*c, ref.type) && seen++ == ref.index) {
                found = c.get();
                break;
            }
        if (!found) {
            ctx.Error("'" + text + "': object '" + o->Name() + "' has no " +
                      (ref.index ? std::string(Ordinal(ref.index)) + " " : std::string()) + std::string(ref.type));
            return false;
        }
        // The name may match a component that the field cannot hold, so the fit is checked
        // separately.
        if (!query.accepts(found)) {
            ctx.Error("'" + text + "' is not a " + wanted);
            return false;
        }
    }
    out = found;
    return true;
}

bool ReadAssetRef(const nlohmann::json& j, std::type_index type, ReadContext& ctx, void*& out) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    // The '@' is required here, although Assets accepts names without it. The length is tested
    // before the first character is read, so an empty string and a lone "@" are refused.
    if (!j.is_string() || j.get_ref<const std::string&>().size() < 2 || j.get_ref<const std::string&>()[0] != '@')
        return Expected(ctx, ("an asset \"@path\" (" + TypeName(type) + ")").c_str(), j);
    std::string error;
    // May return a data asset whose own fields are still being read, when two assets refer to each
    // other, so only the pointer is stored here.
    void* p = Assets::LoadErased(type, j.get_ref<const std::string&>(), error);
    if (!p) {
        ctx.Error(error);
        return false;
    }
    out = p;
    return true;
}

}  // namespace bf::detail
