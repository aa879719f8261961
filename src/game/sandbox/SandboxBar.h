#pragma once
// Fills and drains an image to and fro, to show filled images at work.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Image;
template <class T>
class TypeBuilder;

class SandboxBar : public Behaviour {
public:
    Ref<Image> bar;
    float period = 4;  // seconds for a full fill and drain

    void Update() override;
    static void Describe(TypeBuilder<SandboxBar>& t);
};

}  // namespace bf
