#pragma once
// Marks a playable character, on the podium and on the mission's player templates alike: its
// name links the two, its price is in skulls, and its quiver, bow and chest are what the
// podium's UI lines point at.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Transform;
template <class T>
class TypeBuilder;

class CharacterLibraryAgent : public Behaviour {
public:
    std::string nameInLangFile;  // entry in "Characters"
    int cost = 0;                // skulls
    Ref<Transform> quiver;
    Ref<Transform> bow;
    Ref<Transform> chest;

    static void Describe(TypeBuilder<CharacterLibraryAgent>& t);
};

}  // namespace bf
