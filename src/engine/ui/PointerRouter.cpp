/*
 * Compares where each pointer is now with what its Slot remembers from earlier frames, and sends
 * the events that follow from the difference. Route makes a Sample of each touch and of the mouse;
 * Process raycasts it, climbs from the graphic hit to a handler, and updates the slot. Slots hold
 * the pressed and hovered handlers as Ref handles, because callbacks run between the steps. Route
 * finally releases the slots that got no sample. The static queries read the overUi flag left by
 * the latest routing.
 */
#include "engine/ui/PointerRouter.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIClip.h"

namespace bf {
namespace {
PointerRouter* current = nullptr;

using HandlerCall = void (IPointerHandler::*)(const PointerEvent&);

// Events go out through here. A handler that was disabled after its press gets no up or exit, so
// handlers can't count on calls coming in pairs.
void Send(Behaviour* b, HandlerCall call, const char* hook, const PointerEvent& e) {
    if (!b || !b->IsActiveAndEnabled()) return;
    auto* handler = dynamic_cast<IPointerHandler*>(b);
    if (!handler) return;
    CallGuarded(*b, hook, [&] { (handler->*call)(e); });
}
}  // namespace

PointerRouter::PointerRouter() {
    canvases.reserve(16);
    current = this;
}

PointerRouter::~PointerRouter() {
    // A router created later may have taken over as current, and destroying this one must leave
    // that in place.
    if (current == this) current = nullptr;
}

PointerRouter* PointerRouter::Current() { return current; }

bool PointerRouter::IsPointerOverUi(int pointerId) { return current && current->OverUi(pointerId); }

bool PointerRouter::IsPointerOverUi() {
    if (!current) return false;
    if (Input::MousePresent()) return current->OverUi(kMousePointerId);
    return Input::TouchCount() > 0 && current->OverUi(Input::GetTouch(0).fingerId);
}

bool PointerRouter::OverUi(int id) const {
    // An unused slot has id 0, which is also a finger id, so used has to be checked as well.
    for (const Slot& s : slots)
        if (s.used && s.id == id) return s.overUi;
    return false;
}

void PointerRouter::Reset() {
    for (Slot& s : slots) s = Slot{};
}

// Looks through the slots for the id before settling on a free one, since the pointer's own slot
// may lie behind a gap. Null when the table is full; Process then drops the sample.
PointerRouter::Slot* PointerRouter::SlotFor(int id) {
    Slot* free = nullptr;
    for (Slot& s : slots) {
        if (s.used && s.id == id) return &s;
        if (!s.used && !free) free = &s;
    }
    if (!free) return nullptr;
    *free = Slot{};
    free->used = true;
    free->id = id;
    return free;
}

Behaviour* PointerRouter::HandlerFor(Graphic* g) {
    if (!g) return nullptr;
    // The nearest object with an active handler wins, and on one object the first in component
    // order. A disabled handler is passed over, so one on a parent may get the events instead.
    for (const Transform* t = &g->GetTransform(); t; t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && b->IsActiveAndEnabled() && dynamic_cast<IPointerHandler*>(b)) return b;
        }
    }
    return nullptr;
}

Graphic* PointerRouter::RaycastNode(Transform& t, Vector2 p, bool canvasRoot) {
    SceneObject& o = t.Owner();
    if (!o.ActiveInHierarchy()) return nullptr;
    if (!canvasRoot && o.GetComponent<Canvas>()) return nullptr;  // a nested canvas has its own turn
    // Returning here leaves out the children too, so the pointer can reach what lies under the
    // whole group.
    if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled() && !group->blocksRaycasts)
        return nullptr;
    // What a clip cuts away is not there for the pointer either.
    if (const UIClip* clip = UIClip::On(o); clip && !clip->ScreenRect().Contains(p)) return nullptr;
    const auto& children = t.Children();
    for (size_t i = children.size(); i-- > 0;)
        if (Graphic* hit = RaycastNode(*children[i], p, false)) return hit;
    const auto& components = o.Components();
    for (size_t i = components.size(); i-- > 0;) {
        auto* g = dynamic_cast<Graphic*>(components[i].get());
        if (g && g->raycastTarget && g->IsActiveAndEnabled() && g->Raycast(p)) return g;
    }
    return nullptr;
}

Graphic* PointerRouter::Raycast(Scene& scene, Vector2 p) {
    CanvasList::Of(scene).DrawOrder(canvases);
    for (size_t i = canvases.size(); i-- > 0;)
        if (Graphic* hit = RaycastNode(canvases[i]->GetTransform(), p, true)) return hit;
    return nullptr;
}

void PointerRouter::Route(Scene& scene) {
    // Process sets this again for pointers that have a sample; a slot still unseen after that has
    // lost its pointer.
    for (Slot& s : slots) s.seen = false;
    for (const Touch& t : Input::Touches()) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Process(scene, {t.fingerId, t.position, t.deltaPosition, t.phase == TouchPhase::Began, !ended, ended,
                        t.phase == TouchPhase::Canceled, true});
    }
    if (Input::MousePresent()) {
        Process(scene, {kMousePointerId, Input::MousePosition(), Input::MouseDelta(), Input::GetMouseButtonDown(0),
                        Input::GetMouseButton(0), Input::GetMouseButtonUp(0), false, false});
    }
    // Pointers that vanished without ending (the mouse unplugged, input reset): let go quietly.
    for (Slot& s : slots) {
        if (!s.used || s.seen) continue;
        // The slot doesn't keep the latest position, so these events carry the place of the press.
        PointerEvent e{s.id, s.pressPosition, {0, 0}, s.pressPosition, s.id != kMousePointerId, nullptr};
        Send(s.press.Get(), &IPointerHandler::OnPointerUp, "OnPointerUp", e);
        Send(s.hover.Get(), &IPointerHandler::OnPointerExit, "OnPointerExit", e);
        s = Slot{};
    }
}

void PointerRouter::Process(Scene& scene, const Sample& s) {
    Slot* slot = SlotFor(s.id);
    if (!slot) return;
    slot->seen = true;
    Graphic* hit = Raycast(scene, s.position);
    slot->overUi = hit != nullptr;
    // Held by handle: a handler's callback may destroy another.
    const Ref<Behaviour> handler(HandlerFor(hit));
    if (s.began) slot->pressPosition = s.position;
    PointerEvent e{s.id, s.position, s.delta, slot->pressPosition, s.isTouch, hit ? &hit->Owner() : nullptr};

    // A finger hovers only while it is down; the mouse always does.
    if (!s.ended || !s.isTouch) {
        Behaviour* hover = (!s.isTouch || s.held || s.began) ? handler.Get() : nullptr;
        if (hover != slot->hover.Get()) {
            Send(slot->hover.Get(), &IPointerHandler::OnPointerExit, "OnPointerExit", e);
            slot->hover.Reset(hover);
            Send(slot->hover.Get(), &IPointerHandler::OnPointerEnter, "OnPointerEnter", e);
        }
    }
    if (s.began) {
        slot->press = handler;
        Send(handler.Get(), &IPointerHandler::OnPointerDown, "OnPointerDown", e);
    } else if (s.held && s.delta != Vector2Zero) {
        Send(slot->press.Get(), &IPointerHandler::OnPointerMove, "OnPointerMove", e);
    }
    // This comes after the press block, so a sample with both began and ended set still sends
    // down, up and click in that order. The slot of an ended touch stays in use until the next
    // Route, which keeps OverUi answering for it during this frame.
    if (s.ended) {
        const Ref<Behaviour> pressed = slot->press;
        slot->press.Reset();
        Send(pressed.Get(), &IPointerHandler::OnPointerUp, "OnPointerUp", e);
        // With no handler at the press or at the release, both sides are null and would compare
        // equal, hence the separate test of pressed.
        if (pressed && pressed.Get() == handler.Get() && !s.canceled)
            Send(pressed.Get(), &IPointerHandler::OnPointerClick, "OnPointerClick", e);
        if (s.isTouch) {
            const Ref<Behaviour> hover = slot->hover;
            slot->hover.Reset();
            Send(hover.Get(), &IPointerHandler::OnPointerExit, "OnPointerExit", e);
        }
    }
}

}  // namespace bf
