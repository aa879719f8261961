#include "game/zombies/ZombieLibrary.h"

#include <optional>

#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/ExtensionMethods.h"

namespace bf {

const Template* ZombieLibrary::Random() const { return ExtensionMethods::Random(zombieTemplates); }

const Template* ZombieLibrary::Random(const std::function<bool(const Template&)>& predicate) const {
    return ExtensionMethods::Random(zombieTemplates, [&](const Template* t) { return t && predicate(*t); });
}

namespace {

// The flag as the node's own Enemy entry sets it, if it does.
std::optional<bool> PrewarmFlagOf(const nlohmann::json& node) {
    auto list = node.find("components");
    if (list == node.end() || !list->is_array()) return std::nullopt;
    for (const nlohmann::json& c : *list) {
        if (!c.is_object() || c.value("type", std::string()) != "Enemy") continue;
        auto flag = c.find("CanSpawnInPrewarmPhase");
        if (flag != c.end() && flag->is_boolean()) return flag->get<bool>();
    }
    return std::nullopt;
}

bool PrewarmFlag(const nlohmann::json& node, int depth) {
    if (std::optional<bool> own = PrewarmFlagOf(node)) return *own;
    auto base = node.find("template");
    if (depth < 8 && base != node.end() && base->is_string())
        if (const Template* t = Assets::Load<Template>(base->get<std::string>())) return PrewarmFlag(t->Root(), depth + 1);
    return true;  // an Enemy's default
}

}  // namespace

bool ZombieLibrary::CanSpawnInPrewarmPhase(const Template& zombie) { return PrewarmFlag(zombie.Root(), 0); }

void ZombieLibrary::Describe(TypeBuilder<ZombieLibrary>& t) { t.Field("zombieTemplates", &ZombieLibrary::zombieTemplates); }

}  // namespace bf
