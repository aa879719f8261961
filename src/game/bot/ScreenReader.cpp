/*
 * Finds buttons by the actions bound to them and turns buttons and world points into pixels for a
 * tap. FindButton narrows the scene's buttons by lock, binding and opacity, then asks TapPoint
 * whether a tap would get through; ButtonShown stops at binding and opacity. Nothing is kept
 * between calls, so an answer holds just for the scene as it stands then.
 */
#include "game/bot/ScreenReader.h"

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ActionList.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UIRect.h"
#include "game/ui/UIButton.h"

namespace bf::screen {
namespace {

bool OnScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < Screen::Width() && p.y < Screen::Height(); }

// One matching action is enough. With `arg` given, the action's argument must hold an equal
// string; an argument of another type does not match.
bool BoundTo(const UIButton& button, std::string_view call, std::optional<std::string_view> arg) {
    for (const ActionList::Action& a : button.actions.Actions()) {
        if (a.call != call) continue;
        if (!arg) return true;
        if (const std::string* s = std::get_if<std::string>(&a.arg); s && *s == *arg) return true;
    }
    return false;
}

// Shown: its picture is drawn and nearly opaque (an end screen fading in is not there yet).
bool Shown(const UIButton& button) {
    // A button without a background reference is judged by a Graphic on its own object; with
    // neither it counts as not shown.
    const Graphic* g = button.background.Get();
    if (!g) g = button.Owner().GetComponent<Graphic>();
    return g && g->Enabled() && g->color.a > 0.9f;
}

const UIRect* RectOf(const UIButton& button) {
    if (const UIRect* r = button.transform.Get()) return r;
    return dynamic_cast<const UIRect*>(&button.Owner().GetTransform());
}

}  // namespace

std::optional<Vector2> TapPoint(Scene& scene, const UIButton& button) {
    const UIRect* rect = RectOf(button);
    if (!rect) return std::nullopt;
    Vector2 middle(0, 0);
    // A quarter of each corner adds up to the centre: x of 10, 10, 50 and 50 gives 30.
    for (const Vector3& corner : rect->WorldCorners()) middle += Vector2(corner.x, corner.y) * 0.25f;
    if (!OnScreen(middle)) return std::nullopt;
    // Only where the tap would reach it: nothing (a curtain, a card) lies over it there.
    if (PointerRouter* router = PointerRouter::Current()) {
        // The topmost graphic must belong to the button's own branch of the hierarchy, such as a
        // label on it. With no router this test is skipped.
        const Graphic* top = router->Raycast(scene, middle);
        if (!top || !top->Owner().GetTransform().IsChildOf(button.Owner().GetTransform())) return std::nullopt;
    }
    return middle;
}

UIButton* FindButton(Scene& scene, std::string_view call, std::optional<std::string_view> arg) {
    std::vector<UIButton*> buttons;
    scene.FindAll(buttons);
    for (UIButton* b : buttons)
        if (!b->Locked() && BoundTo(*b, call, arg) && Shown(*b) && TapPoint(scene, *b)) return b;
    return nullptr;
}

bool ButtonShown(Scene& scene, std::string_view call) {
    std::vector<UIButton*> buttons;
    scene.FindAll(buttons);
    for (UIButton* b : buttons)
        if (BoundTo(*b, call, std::nullopt) && Shown(*b)) return true;
    return false;
}

std::optional<Vector2> PointOf(const Vector3& world) {
    Camera* camera = Camera::Main();
    if (!camera) return std::nullopt;
    const Vector3 p = camera->WorldToScreenPoint(world);
    // Depth is tested too, since a point behind the camera can still project to coordinates inside
    // the screen.
    if (p.z <= 0 || !OnScreen(Vector2(p.x, p.y))) return std::nullopt;
    return Vector2(p.x, p.y);
}

}  // namespace bf::screen
