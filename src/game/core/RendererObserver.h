#pragma once
// Returns its object to the pool on the second consecutive frame its renderer is off-screen.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Renderer;
template <class T>
class TypeBuilder;

class RendererObserver : public Behaviour {
public:
    Ref<Renderer> observingRenderer;
    std::function<void()> Erased;  // run right after the object went back to the pool

    void Update() override;
    static void Describe(TypeBuilder<RendererObserver>& t);

private:
    bool flag = false;  // the renderer was invisible last frame
};

}  // namespace bf
