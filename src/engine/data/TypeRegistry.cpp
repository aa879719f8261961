/*
 * Maps names, C++ types and engine type infos to records of fields and methods, so that data can
 * fill objects and call methods by name. Records link to their base by type, and lookups climb
 * that chain, converting the untyped object pointer at each step so it matches the record in hand.
 * Reading, copying, remapping and calling all rely on this pairing of record and pointer. The
 * single registry is created on first use and enters a few built-in types itself.
 */
#include "engine/data/TypeRegistry.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace bf {

// void marks a type without a base. A base that was never registered also gives null, so climbing
// stops there.
const TypeRecord* TypeRecord::Base() const {
    if (baseType == std::type_index(typeid(void))) return nullptr;
    return TypeRegistry::Get().Find(baseType);
}

bool TypeRecord::IsA(const TypeRecord& other) const {
    // Comparing addresses is enough, because AddRecord keeps one record per C++ type.
    for (const TypeRecord* r = this; r; r = r->Base())
        if (r == &other) return true;
    return false;
}

// A base part can lie at another address than the whole object, so the pointer is adjusted at
// every step. Null means target is not on the chain or a step has no conversion.
void* TypeRecord::ConvertTo(const TypeRecord& target, void* object) const {
    for (const TypeRecord* r = this; r; r = r->Base()) {
        if (r == &target) return object;
        if (!r->toBase) return nullptr;
        object = r->toBase(object);
    }
    return nullptr;
}

namespace {
// The first member of that name along the chain of bases; object is converted on the way.
template <class M>
const M* FindMember(const TypeRecord* r, std::vector<M> TypeRecord::*list, std::string_view name, void*& object) {
    // Climbs from the most derived type, so a member there hides one of the same name in a base.
    // object changes only on a match; a failed search leaves the caller's pointer as it was.
    for (void* o = object; r; r = r->Base()) {
        for (const M& m : r->*list)
            if (m.name == name) {
                object = o;
                return &m;
            }
        if (!r->toBase) break;
        o = r->toBase(o);
    }
    return nullptr;
}
}  // namespace

const FieldInfo* TypeRecord::FindField(std::string_view fieldName, void*& object) const {
    return FindMember(this, &TypeRecord::fields, fieldName, object);
}

const MethodInfo* TypeRecord::FindMethod(std::string_view methodName, void*& object) const {
    return FindMember(this, &TypeRecord::methods, methodName, object);
}

TypeRegistry::TypeRegistry() {
    // What every scene object and behaviour has, so data can use it without registering.
    TypeRecord& object = AddRecord("SceneObject", TypeKind::SceneObject, typeid(SceneObject));
    TypeBuilder<SceneObject>(object).Method("SetActive", &SceneObject::SetActive);

    TypeInfo& transformInfo = TypeOf<Transform>();
    TypeRecord& transform = AddRecord("Transform", TypeKind::Component, typeid(Transform));
    transform.info = &transformInfo;
    transform.fromComponent = [](bf::Component* c) -> void* { return static_cast<Transform*>(c); };
    byInfo[&transformInfo] = &transform;

    TypeRecord& behaviour = AddRecord("Behaviour", TypeKind::Component, typeid(Behaviour));
    TypeBuilder<Behaviour>(behaviour)
        .Property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled)
        .Method("SetEnabled", &Behaviour::SetEnabled);
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

// Registering a C++ type again returns its first record, whatever the new name. References stay
// valid as records grows, since each record is allocated on its own.
TypeRecord& TypeRegistry::AddRecord(std::string name, TypeKind kind, std::type_index type) {
    if (auto it = byType.find(type); it != byType.end()) {
        TypeRecord& r = *it->second;
        if (r.name != name) {
            LogError("type '{}' is registered again as '{}'; it keeps its first name", r.name, name);
        }
        return r;
    }
    auto record = std::make_unique<TypeRecord>();
    record->name = name;
    record->kind = kind;
    record->cppType = type;
    TypeRecord& r = *record;
    records.push_back(std::move(record));
    if (byName.count(name)) {
        // Still usable from code, but data cannot name it.
        LogError("two types are registered as '{}'; data names the first", name);
    } else {
        byName[name] = &r;
    }
    byType[type] = &r;
    return r;
}

const TypeRecord* TypeRegistry::Find(std::string_view name) const {
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

const TypeRecord* TypeRegistry::Find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

const TypeRecord* TypeRegistry::Find(const TypeInfo& info) const {
    auto it = byInfo.find(&info);
    return it == byInfo.end() ? nullptr : it->second;
}

// Unknown keys are reported first, then fields are read in declared order, not in the JSON's
// order. An error does not stop the rest; the result is true only if this call added none to ctx.
bool TypeRegistry::ReadFields(const TypeRecord& type, void* object, const nlohmann::json& fields, ReadContext& ctx,
                              std::initializer_list<std::string_view> skip) const {
    if (!fields.is_object()) {
        ctx.Error(std::string("expected an object, got ") + fields.type_name());
        return false;
    }
    const int before = ctx.ErrorCount();
    auto skipped = [&](const std::string& key) {
        return key == "//" || std::find(skip.begin(), skip.end(), key) != skip.end();
    };
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (skipped(it.key())) continue;
        // FindField moves the pointer it is given, so each key starts from a fresh copy.
        void* o = object;
        if (!type.FindField(it.key(), o)) {
            ReadContext::Scope scope(ctx, it.key());
            ctx.Error(type.name + " has no field '" + it.key() + "'");
        }
    }
    // Bases first, each in the order it declares its fields.
    std::vector<std::pair<const TypeRecord*, void*>> chain;
    // Collected from derived to base and then walked in reverse, because the pointer conversions
    // only go upwards.
    void* o = object;
    for (const TypeRecord* r = &type; r; r = r->Base()) {
        chain.emplace_back(r, o);
        if (!r->toBase) break;
        o = r->toBase(o);
    }
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        for (const FieldInfo& f : c->first->fields) {
            auto it = fields.find(f.name);
            if (it == fields.end()) continue;
            ReadContext::Scope scope(ctx, f.name);
            f.read(c->second, *it, ctx);
        }
    }
    return ctx.ErrorCount() == before;
}

// dst and src must both be objects of this type, as one chain of conversions serves the two. The
// const_cast is there because toBase takes a plain pointer; the source reaches copy as const
// again.
void TypeRegistry::CopyFields(const TypeRecord& type, void* dst, const void* src, const ObjectRemap& remap) const {
    std::vector<std::tuple<const TypeRecord*, void*, const void*>> chain;
    void* d = dst;
    void* s = const_cast<void*>(src);
    for (const TypeRecord* r = &type; r; r = r->Base()) {
        chain.emplace_back(r, d, s);
        if (!r->toBase) break;
        d = r->toBase(d);
        s = r->toBase(s);
    }
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        for (const FieldInfo& f : std::get<0>(*c)->fields) f.copy(std::get<1>(*c), std::get<2>(*c), remap);
}

// Goes from derived to base directly, without collecting the chain, and skips fields that cannot
// hold references.
void TypeRegistry::RemapFields(const TypeRecord& type, void* object, const ObjectRemap& remap) const {
    void* o = object;
    for (const TypeRecord* r = &type; r; r = r->Base()) {
        for (const FieldInfo& f : r->fields)
            if (f.mayHoldRefs) f.remap(o, remap);
        if (!r->toBase) break;
        o = r->toBase(o);
    }
}

namespace {
const char* ArgLabel(const MethodArg& arg) {
    // The cases follow the order of MethodArg's alternatives and must change with it.
    switch (arg.index()) {
        case 0: return "no argument";
        case 1: return "a bool";
        case 2: return "an int";
        case 3: return "a float";
        case 4: return "a string";
        case 5: return "an object";
        default: return "an asset";
    }
}
}  // namespace

// True only if the method ran with an argument it accepts. An unknown method, a thrown
// std::exception and a wrong argument are each logged and give false.
bool TypeRegistry::Call(bf::Component& target, std::string_view method, const MethodArg& arg) const {
    const TypeRecord* type = RecordOf(target);
    void* object = type ? type->fromComponent(&target) : nullptr;
    // Also moves object to the base that declares the method, which is the pointer invoke expects.
    const MethodInfo* m = type ? type->FindMethod(method, object) : nullptr;
    if (!m) {
        LogError("{} on '{}' has no method {}", target.Type().name, target.Name(), method);
        return false;
    }
    bool ok = false;
    try {
        ok = m->invoke(object, arg);
    } catch (const std::exception& e) {
        LogError("{}.{} on '{}' failed: {}", type->name, method, target.Name(), e.what());
        return false;
    }
    if (!ok) {
        LogError("{}.{} on '{}' takes {}, not {}", type->name, method, target.Name(),
                 m->arg == ArgKind::None ? "no argument" : m->argType, ArgLabel(arg));
    }
    return ok;
}

// Counts the components whose call succeeded; having none with the method is no error and gives 0.
int TypeRegistry::CallOnObject(SceneObject& target, std::string_view method, const MethodArg& arg) const {
    int called = 0;
    const auto& components = target.Components();
    // Goes by index and reads the size afresh each time, because a called method may add or remove
    // components and iterators would not survive that.
    for (size_t i = 0; i < components.size(); ++i) {
        bf::Component& c = *components[i];
        const TypeRecord* type = RecordOf(c);
        void* object = type ? type->fromComponent(&c) : nullptr;
        // Looking the method up first keeps Call from logging an error for every component that
        // lacks it.
        if (type && type->FindMethod(method, object) && Call(c, method, arg)) ++called;
        if (i >= target.Components().size()) break;  // a method removed components
    }
    return called;
}

}  // namespace bf
