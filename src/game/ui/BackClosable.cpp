/*
 * Keeps the enabled panels in a static stack and closes the one on top. OnEnable pushes and
 * OnDisable removes, while CloseInnermost finds the top through Innermost and calls its Close.
 */
#include "game/ui/BackClosable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"

namespace bf {

BackClosable* BackClosable::Innermost() {
    // Panels of a scene that is gone read as null and fall away here.
    while (!open.empty() && !open.back()) open.pop_back();
    return open.empty() ? nullptr : open.back().Get();
}

bool BackClosable::CloseInnermost() {
    BackClosable* panel = Innermost();
    if (!panel) return false;
    panel->Close();
    return true;
}

bool BackClosable::BackPressed() {
    // The key names are looked up once, on the first call.
    static const KeyCode escape = Input::KeyFromName("escape");
    static const KeyCode back = Input::KeyFromName("back");
    return Input::GetKeyDown(escape) || Input::GetKeyDown(back);
}

void BackClosable::Close() {
    // Bound actions replace the hiding, so they must hide the panel themselves if it is to go.
    if (!onBack.Empty()) onBack.Invoke();
    else Owner().SetActive(false);
}

void BackClosable::OnEnable() {
    // Removing the panel's old entry first keeps it listed once and moves it to the top.
    std::erase_if(open, [this](const Ref<BackClosable>& r) { return !r || r.Get() == this; });
    open.emplace_back(this);
}

void BackClosable::OnDisable() {
    std::erase_if(open, [this](const Ref<BackClosable>& r) { return !r || r.Get() == this; });
}

void BackClosable::Describe(TypeBuilder<BackClosable>& t) {
    t.Field("onBack", &BackClosable::onBack).Method("Close", &BackClosable::Close);
}

}  // namespace bf
