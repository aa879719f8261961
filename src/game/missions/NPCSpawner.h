#pragma once
// Places the escort's survivors in a row along z, spaced by the mission's difficulty, and gives
// each the end point. They exist before any first frame, so the goal finds them all.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Template;
class Transform;
template <class T>
class TypeBuilder;

class NPCSpawner : public Behaviour {
public:
    std::vector<const Template*> NPCTemplates;                 // one survivor each, in row order
    std::vector<float> distanceBetweenInstancesPerDifficulty;  // metres, index: difficulty
    Ref<Transform> endPosition;

    void OnCreate() override;

    static void Describe(TypeBuilder<NPCSpawner>& t);
};

}  // namespace bf
