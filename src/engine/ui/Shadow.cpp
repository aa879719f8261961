/*
 * Makes the shadow as one recoloured copy beneath the mesh.
 */
#include "engine/ui/Shadow.h"

#include "engine/ui/UiMesh.h"

namespace bf {

void Shadow::ModifyMesh(UiMesh& mesh) const { mesh.AddCopiesBelow(&effectDistance, 1, effectColor, fadeWithGraphic); }

}  // namespace bf
