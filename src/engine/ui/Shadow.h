#pragma once
// A copy of the graphic on the same object, drawn under it, moved by effectDistance (local
// units, y up) and in effectColor. Disabling it removes the copy (buttons use that as their
// pressed look).
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace bf {

template <class T>
class TypeBuilder;
class UiMesh;

class Shadow : public Behaviour {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};  // local units
    bool fadeWithGraphic = true;    // the copy fades with the graphic

    virtual void ModifyMesh(UiMesh& mesh) const;

    static void Describe(TypeBuilder<Shadow>& t);
};

}  // namespace bf
