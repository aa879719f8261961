#pragma once
// Put on a marker's light beam so that a tap on the beam reaches the marker.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class QuestMarker;
template <class T>
class TypeBuilder;

class QuestMarkerLight : public Behaviour {
public:
    Ref<QuestMarker> host;
    static void Describe(TypeBuilder<QuestMarkerLight>& t);
};

}  // namespace bf
