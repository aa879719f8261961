#pragma once
// Loads a scene behind the curtain: closes it over its default time, then asks for the scene.
// Bound to buttons in data ("CurtainLoader.LoadScene" with the scene's name).
#include <string>

#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;

class CurtainLoader : public Behaviour {
public:
    // At once when the scene has no curtain or it is already closed (or closing).
    void LoadScene(std::string sceneName);

    static void Describe(TypeBuilder<CurtainLoader>& t);
};

}  // namespace bf
