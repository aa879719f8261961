#pragma once
// An event bound in data: a list of registered methods to call on targets, each with at most
// one argument, plus callbacks added from code.
//   "onClick": [{"target": "#timer", "call": "Timer.ReturnToPool"},
//               {"target": "#door", "call": "SceneObject.SetActive", "arg": false}]
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace bf {

class ObjectRemap;
class ReadContext;
struct MethodInfo;
struct TypeRecord;

// An asset pointer passed to a method, tagged with the type it points to.
struct AssetArg {
    const void* pointer = nullptr;
    std::type_index type = typeid(void);
};

// The one optional argument of a method called by name.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>, AssetArg>;

class ActionList {
public:
    // How deep lists may invoke lists before the innermost is stopped.
    static constexpr int kMaxInvokeDepth = 16;

    // Calls every data action in order, then every listener. A failing call logs an error that
    // names the method and the list goes on.
    void Invoke() const;

    void AddListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }

    struct Action {
        Ref<Object> target;               // a scene object or a component
        const TypeRecord* type = nullptr;  // whose method is called
        const MethodInfo* method = nullptr;
        MethodArg arg;
        std::string call;  // "Timer.ReturnToPool", for messages
    };
    // Binds a registered method from code; false (with an error logged) when the type or method
    // is unknown or the argument does not fit.
    bool Add(Object* target, std::string_view call, MethodArg arg = {});

    const std::vector<Action>& Actions() const { return actions; }
    size_t ListenerCount() const { return listeners.size(); }
    bool Empty() const { return actions.empty() && listeners.empty(); }

    // Loading and cloning. Clones copy the data actions, never the code listeners (they belong to
    // the original's code).
    bool Read(const nlohmann::json& j, ReadContext& ctx);
    void CopyActionsFrom(const ActionList& other, const ObjectRemap& remap);
    void Remap(const ObjectRemap& remap);

private:
    std::vector<Action> actions;
    std::vector<std::function<void()>> listeners;
};

}  // namespace bf
