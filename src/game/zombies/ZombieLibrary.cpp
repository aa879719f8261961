/*
 * Draws zombie kinds at random and reads two Enemy settings straight from template JSON, with no
 * zombie built. EnemyField searches a node's own components through EnemyFieldOf, then climbs the
 * "template" links, so the nearest value wins over those further down. The public functions check
 * the value's type and otherwise return a default.
 */
#include "game/zombies/ZombieLibrary.h"

#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/ExtensionMethods.h"
#include "game/zombies/Enemy.h"

namespace bf {

const Template* ZombieLibrary::Random() const { return ExtensionMethods::Random(zombieTemplates); }

const Template* ZombieLibrary::Random(const std::function<bool(const Template&)>& predicate) const {
    // Null entries are rejected here, so the predicate can take a reference.
    return ExtensionMethods::Random(zombieTemplates, [&](const Template* t) { return t && predicate(*t); });
}

namespace {

// The field as the node's own Enemy entry sets it, if it does.
const nlohmann::json* EnemyFieldOf(const nlohmann::json& node, const char* field) {
    auto list = node.find("components");
    if (list == node.end() || !list->is_array()) return nullptr;
    for (const nlohmann::json& c : *list) {
        if (!c.is_object() || c.value("type", std::string()) != "Enemy") continue;
        // An Enemy entry without the field is passed over and the search goes on.
        if (auto value = c.find(field); value != c.end()) return &*value;
    }
    return nullptr;
}

// The field as the zombie's template sets it, or the first template it is built on that does.
const nlohmann::json* EnemyField(const nlohmann::json& node, const char* field, int depth) {
    if (const nlohmann::json* own = EnemyFieldOf(node, field)) return own;
    auto base = node.find("template");
    // Depth starts at 0, so at most eight bases are climbed; the limit also ends a chain of
    // templates that loops back on itself.
    if (depth < 8 && base != node.end() && base->is_string())
        if (const Template* t = Assets::Load<Template>(base->get<std::string>())) return EnemyField(t->Root(), field, depth + 1);
    return nullptr;
}

}  // namespace

bool ZombieLibrary::CanSpawnInPrewarmPhase(const Template& zombie) {
    const nlohmann::json* flag = EnemyField(zombie.Root(), "CanSpawnInPrewarmPhase", 0);
    return flag && flag->is_boolean() ? flag->get<bool>() : true;  // an Enemy's default
}

float ZombieLibrary::LameSpeed(const Template& zombie) {
    const nlohmann::json* speed = EnemyField(zombie.Root(), "lameSpeed", 0);
    return speed && speed->is_number() ? speed->get<float>() : Enemy::defaultLameSpeed;
}

void ZombieLibrary::Describe(TypeBuilder<ZombieLibrary>& t) { t.Field("zombieTemplates", &ZombieLibrary::zombieTemplates); }

}  // namespace bf
