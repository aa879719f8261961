/*
 * Chooses a player template by the selected character's name and instantiates it at the origin
 * without rotation. The name is read from the template's data, so no candidate has to be
 * instantiated to be compared.
 */
#include "game/missions/PlayerSpawner.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "game/missions/CharacterLibrary.h"

namespace bf {
namespace {

// The nameInLangFile of the agent at the template's root, read from its data.
std::string AgentName(const Template& t) {
    const nlohmann::json& components = t.Root().value("components", nlohmann::json::array());
    // The object test comes first because value() throws on other JSON kinds. The first agent
    // found decides.
    for (const nlohmann::json& c : components)
        if (c.is_object() && c.value("type", "") == "CharacterLibraryAgent") return c.value("nameInLangFile", "");
    return {};
}

}  // namespace

const Template* PlayerSpawner::TemplateFor(const std::string& name) const {
    // An empty name must not match here, since AgentName also returns an empty string for a
    // template without an agent.
    for (const Template* t : playerTemplates)
        if (t && !name.empty() && AgentName(*t) == name) return t;
    for (const Template* t : playerTemplates)
        if (t) return t;
    return nullptr;
}

void PlayerSpawner::OnCreate() {
    // With no template at all, nothing is spawned.
    if (const Template* t = TemplateFor(CharacterLibrary::SelectedCharacterName))
        Instantiate(*t, Owner().GetScene(), Vector3(0), Quaternion(1, 0, 0, 0));
}

void PlayerSpawner::Describe(TypeBuilder<PlayerSpawner>& t) { t.Field("playerTemplates", &PlayerSpawner::playerTemplates); }

}  // namespace bf
