/*
 * Serves the screen's size and shape, partly live from Screen and partly from one reading kept for
 * the whole run.
 */
#include "game/ui/ScreenHelper.h"

#include "engine/core/Transform.h"
#include "engine/input/Screen.h"

namespace bf {
namespace {

const Vector2& FirstSize() {
    // Static, so the first call to X() or Y() fixes both together.
    static const Vector2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return size;
}

}  // namespace

float ScreenHelper::X() { return FirstSize().x; }

float ScreenHelper::Y() { return FirstSize().y; }

Vector2Int ScreenHelper::ScreenSize() { return {Screen::Width(), Screen::Height()}; }

float ScreenHelper::Aspect() { return Screen::Aspect(); }

Vector3 ScreenHelper::GetNormalizedScreenPosition(const Transform& transform) {
    const Vector3 p = transform.Position();
    return {p.x / X(), p.y / Y(), p.z};
}

}  // namespace bf
