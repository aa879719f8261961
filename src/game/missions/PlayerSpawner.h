#pragma once
// Puts the character chosen on the podium into the mission: the template named like the
// selection, or the first one when nothing (or nothing known) was chosen.
#include <vector>

#include "engine/core/Behaviour.h"

namespace bf {

class Template;
template <class T>
class TypeBuilder;

class PlayerSpawner : public Behaviour {
public:
    std::vector<const Template*> playerTemplates;  // each with a CharacterLibraryAgent at its root

    // The template for a character's name; the first for an unknown one; null for none.
    const Template* TemplateFor(const std::string& name) const;

    void OnCreate() override;
    static void Describe(TypeBuilder<PlayerSpawner>& t);
};

}  // namespace bf
