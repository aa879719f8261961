/*
 * Binds "Type.Method" texts to live objects and calls them on demand. Add and Read both split the
 * text, look for the record that declares the method and let Bind settle which object it runs on.
 * Invoke then works out the receiver pointer anew for each call from the stored reference.
 * Problems found by Read go to its ReadContext, those found by Add and Invoke to the log.
 */
#include "engine/data/ActionList.h"

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"

namespace bf {
namespace {

// The record in type's chain that declares the method.
const TypeRecord* DeclaringType(const TypeRecord& type, std::string_view method, const MethodInfo*& found) {
    // Goes from the type towards its bases, so the most derived declaration wins. found is written
    // only on success.
    for (const TypeRecord* r = &type; r; r = r->Base())
        for (const MethodInfo& m : r->methods)
            if (m.name == method) {
                found = &m;
                return r;
            }
    return nullptr;
}

// The object the method runs on: the scene object itself, or its component of the declaring type.
void* Receiver(Object* target, const TypeRecord& declaring) {
    if (declaring.kind == TypeKind::SceneObject) return dynamic_cast<SceneObject*>(target);
    auto* c = dynamic_cast<Component*>(target);
    const TypeRecord* r = c ? TypeRegistry::Get().RecordOf(*c) : nullptr;
    // The method gets a bare void*, so the address must be that of the declaring type's part of
    // the object; a base part can lie at another address than the whole.
    return r ? r->ConvertTo(declaring, r->fromComponent(c)) : nullptr;
}

// Binds target (a scene object or component) to the declaring type: a scene object's first
// component of that type. Null when it has none.
Object* Bind(Object* target, const TypeRecord& declaring) {
    if (declaring.kind == TypeKind::SceneObject) {
        // A component given for a SceneObject method stands for its owner.
        if (auto* c = dynamic_cast<Component*>(target)) return &c->Owner();
        return target;
    }
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        for (const auto& c : o->Components())
            if (Receiver(c.get(), declaring)) return c.get();
        return nullptr;
    }
    // A component is taken as it is or refused; its siblings are not searched, unlike for a scene
    // object.
    return Receiver(target, declaring) ? target : nullptr;
}

bool SplitCall(std::string_view call, std::string_view& type, std::string_view& method) {
    // The last dot splits, so "a.B.Run" gives "a.B" and "Run", while "Run", ".Run" and "Timer."
    // are refused. Both results are views into call and last only as long as its text.
    const size_t dot = call.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size()) return false;
    type = call.substr(0, dot);
    method = call.substr(dot + 1);
    return true;
}

const char* TargetName(Object* target) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) return o->Name().c_str();
    if (auto* c = dynamic_cast<Component*>(target)) return c->Name().c_str();
    return "?";
}

}  // namespace

namespace {
// Lists invoked from inside lists (an action whose method invokes another list, or the same one).
thread_local int invokeDepth = 0;
thread_local bool runawayReported = false;
}  // namespace

void ActionList::Invoke() const {
    // A list that ends up calling itself (directly, or through a timer's events) is cut off here,
    // with one error for the whole chain.
    if (invokeDepth >= kMaxInvokeDepth) {
        // One report per chain matters when lists branch: a list that calls itself twice would
        // reach the limit 2^16 = 65536 times.
        if (!runawayReported) {
            const char* first = actions.empty() ? "a code listener" : actions.front().call.c_str();
            LogError("actions call each other more than {} deep (the innermost list starts with {}); stopped there",
                     kMaxInvokeDepth, first);
            runawayReported = true;
        }
        return;
    }
    // Created only after the check above, so a refused call leaves the count alone. The destructor
    // also runs when an exception leaves the function, and the report is armed again once the
    // outermost list is done.
    struct Depth {
        Depth() { ++invokeDepth; }
        ~Depth() {
            if (--invokeDepth == 0) runawayReported = false;
        }
    } depth;
    for (const Action& a : actions) {
        Object* target = a.target.Get();
        if (!target) {
            LogError("action {}: its target is gone", a.call);
            continue;
        }
        void* receiver = Receiver(target, *a.type);
        bool ok = false;
        try {
            ok = receiver && a.method->invoke(receiver, a.arg);
        } catch (const std::exception& e) {
            LogError("action {} on '{}' failed: {}", a.call, TargetName(target), e.what());
            continue;
        } catch (...) {
            LogError("action {} on '{}' failed", a.call, TargetName(target));
            continue;
        }
        if (!ok) LogError("action {} on '{}' could not be called with its argument", a.call, TargetName(target));
    }
    // Listeners added while this runs are called from the next Invoke on.
    const size_t n = listeners.size();
    for (size_t i = 0; i < n && i < listeners.size(); ++i) {
        try {
            listeners[i]();
        } catch (const std::exception& e) {
            LogError("action listener failed: {}", e.what());
        } catch (...) {
            LogError("action listener failed");
        }
    }
}

bool ActionList::Add(Object* target, std::string_view call, MethodArg arg) {
    std::string_view typeName, methodName;
    // A malformed call, an unknown type and an unknown method all end in a null declaring and
    // share one message.
    const TypeRecord* type = SplitCall(call, typeName, methodName) ? TypeRegistry::Get().Find(typeName) : nullptr;
    const MethodInfo* method = nullptr;
    const TypeRecord* declaring = type ? DeclaringType(*type, methodName, method) : nullptr;
    if (!declaring) {
        LogError("action {}: no such method", call);
        return false;
    }
    Object* bound = target ? Bind(target, *declaring) : nullptr;
    if (!bound) {
        LogError("action {}: its target has no {}", call, declaring->name);
        return false;
    }
    // Stores the bound object, which may be a component of the target passed in, so Invoke need
    // not search for it again.
    actions.push_back(Action{Ref<Object>(bound), declaring, method, std::move(arg), std::string(call)});
    return true;
}

// Reads each entry on its own and skips the bad ones, yet returns true only if no error was added.
// Of three entries with an unknown type in the second, two are kept and the result is false. Input
// that is no array leaves the old actions in place.
bool ActionList::Read(const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error(std::string("expected a list of actions, got ") + j.type_name());
        return false;
    }
    const int before = ctx.ErrorCount();
    std::vector<Action> result;
    for (size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope scope(ctx, i);
        const nlohmann::json& a = j[i];
        if (!a.is_object()) {
            ctx.Error(std::string("expected an action {\"target\", \"call\"}, got ") + a.type_name());
            continue;
        }
        // An unknown key does not end the entry at once: the rest is still checked, so further
        // errors show in the same load, and the entry is dropped at the end. A "//" key is let
        // through and can hold a note.
        bool ok = true;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg" && it.key() != "//") {
                ReadContext::Scope key(ctx, it.key());
                ctx.Error("an action has no '" + it.key() + "'; it has target, call and arg");
                ok = false;
            }
        auto call = a.find("call");
        if (call == a.end() || !call->is_string()) {
            ctx.Error("an action needs \"call\": \"Type.Method\"");
            continue;
        }
        const std::string& callText = call->get_ref<const std::string&>();
        std::string_view typeName, methodName;
        const TypeRecord* type = nullptr;
        const MethodInfo* method = nullptr;
        const TypeRecord* declaring = nullptr;
        {
            ReadContext::Scope key(ctx, "call");
            if (!SplitCall(callText, typeName, methodName)) {
                ctx.Error("'" + callText + "' is not \"Type.Method\"");
                continue;
            }
            type = TypeRegistry::Get().Find(typeName);
            if (!type) {
                ctx.Error("unknown type '" + std::string(typeName) + "'");
                continue;
            }
            declaring = DeclaringType(*type, methodName, method);
            if (!declaring) {
                ctx.Error(type->name + " has no method " + std::string(methodName));
                continue;
            }
        }
        auto target = a.find("target");
        if (target == a.end()) {
            ctx.Error("the action " + callText + " needs a \"target\"");
            continue;
        }
        Object* bound = nullptr;
        {
            ReadContext::Scope key(ctx, "target");
            Object* o = nullptr;
            // Text with a '/' is read as a reference to a component, of whatever type, and
            // anything else as a scene object. Whether it suits the method is left to Bind below.
            const bool component = target->is_string() && target->get_ref<const std::string&>().find('/') != std::string::npos;
            static const detail::RefQuery anyComponent{detail::RefTarget::Component, typeid(Component),
                                                       [](Object* x) { return dynamic_cast<Component*>(x) != nullptr; }};
            if (!detail::ReadObjectRef(*target, component ? anyComponent : detail::QueryFor<SceneObject>(), ctx, o))
                continue;
            // A reference can be read without error and still be null, which an action cannot use.
            if (!o) {
                ctx.Error("the action " + callText + " needs a target");
                continue;
            }
            bound = Bind(o, *declaring);
            if (!bound) {
                ctx.Error("'" + target->get<std::string>() + "' has no " + declaring->name);
                continue;
            }
        }
        MethodArg arg;
        auto argJson = a.find("arg");
        if (argJson != a.end()) {
            ReadContext::Scope key(ctx, "arg");
            if (!method->readArg(*argJson, ctx, arg)) continue;
        } else if (method->arg == ArgKind::Bool || method->arg == ArgKind::Int || method->arg == ArgKind::Float ||
                   method->arg == ArgKind::String) {
            ctx.Error(callText + " needs an \"arg\" (" + method->argType + ")");
            continue;
        }
        if (!ok) continue;
        result.push_back(Action{Ref<Object>(bound), declaring, method, std::move(arg), callText});
    }
    // Replaced in one go, so a second Read does not add to the first. Code listeners are
    // untouched.
    actions = std::move(result);
    return ctx.ErrorCount() == before;
}

void ActionList::CopyActionsFrom(const ActionList& other, const ObjectRemap& remap) {
    actions = other.actions;
    // Until this runs, the copied actions still refer to the original's objects.
    Remap(remap);
}

void ActionList::Remap(const ObjectRemap& remap) {
    // Moves both the targets and the object arguments; references whose object is gone stay as
    // they are. Type and method are kept, so a mapped target must still offer the declaring type
    // or Invoke will log an error.
    for (Action& a : actions) {
        if (Object* t = a.target.Get()) a.target.Reset(remap.Map(t));
        if (auto* r = std::get_if<Ref<Object>>(&a.arg))
            if (Object* o = r->Get()) r->Reset(remap.Map(o));
    }
}

}  // namespace bf
