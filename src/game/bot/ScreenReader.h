#pragma once
// What the bot sees on the screen, as a player would: the buttons it could press (known by what
// they do, since it reads no captions), where a tap would land on one, and where a thing of the
// world shows on the screen.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace bf {

class Scene;
class UIButton;

namespace screen {

// A shown, unlocked button bound to `call` ("Map.SwitchMap"), with the string argument `arg`
// when one is given, that a tap at its middle would reach now; null when there is none.
UIButton* FindButton(Scene& scene, std::string_view call, std::optional<std::string_view> arg = std::nullopt);
// Whether such a button is on the screen at all, pressable or not (locked, covered, fading in).
bool ButtonShown(Scene& scene, std::string_view call);
// Where to tap `button`: the middle of its rectangle, when a tap there reaches it.
std::optional<Vector2> TapPoint(Scene& scene, const UIButton& button);
// The pixel where the main camera shows `world`; nothing when it is behind or off the screen.
std::optional<Vector2> PointOf(const Vector3& world);

}  // namespace screen
}  // namespace bf
