#pragma once
// Four copies of the graphic round it, one towards each diagonal of effectDistance.
#include "engine/ui/Shadow.h"

namespace bf {

class Outline : public Shadow {
public:
    void ModifyMesh(UiMesh& mesh) const override;
};

}  // namespace bf
