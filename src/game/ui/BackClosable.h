#pragma once
// A panel that the Back key (Escape, the phone's back) closes. Open panels form a stack in the
// order they were shown; Back closes only the innermost, by its actions, or, with none bound, by
// hiding its object.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/data/ActionList.h"

namespace bf {

template <class T>
class TypeBuilder;

class BackClosable : public Behaviour {
public:
    ActionList onBack;

    // The innermost open panel of the active scene, or null.
    static BackClosable* Innermost();
    // Closes the innermost open panel; false when none is open.
    static bool CloseInnermost();
    // True when Escape or the phone's back key went down this frame.
    static bool BackPressed();

    void Close();

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<BackClosable>& t);

private:
    static inline std::vector<Ref<BackClosable>> open;
};

}  // namespace bf
