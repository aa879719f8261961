/*
 * Exposes a character's name, price and three anchor transforms to the type description; the
 * strings are the field names used there, separate from the C++ members.
 */
#include "game/missions/CharacterLibraryAgent.h"

#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void CharacterLibraryAgent::Describe(TypeBuilder<CharacterLibraryAgent>& t) {
    t.Field("nameInLangFile", &CharacterLibraryAgent::nameInLangFile)
        .Field("cost", &CharacterLibraryAgent::cost)
        .Field("quiver", &CharacterLibraryAgent::quiver)
        .Field("bow", &CharacterLibraryAgent::bow)
        .Field("chest", &CharacterLibraryAgent::chest);
}

}  // namespace bf
