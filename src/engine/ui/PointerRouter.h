#pragma once
// Turns the frame's touches and mouse into pointer events on the UI: down, up, click, enter,
// exit and drag, for every finger and the mouse, sent to the first IPointerHandler up the
// hierarchy of the topmost raycast-target graphic under the pointer (canvases by sorting order,
// then later siblings over earlier ones, children over parents). A raycast target without a
// handler takes the pointer all the same: nothing under it receives anything.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/IPointerHandler.h"

namespace bf {

class Behaviour;
class Canvas;
class Graphic;
class Scene;
class Transform;

class PointerRouter {
public:
    static constexpr int kMaxPointers = Input::kMaxTouches + 1;

    PointerRouter();
    ~PointerRouter();
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    // The router of the running UiSystem; null without one.
    static PointerRouter* Current();
    // Whether the pointer (a finger id, or kMousePointerId) was over a raycast target at this
    // frame's routing. False without a router.
    static bool IsPointerOverUi(int pointerId);
    // The same for Input::Pointer(): the mouse where there is one, else the first touch.
    static bool IsPointerOverUi();

    // One frame: reads Input and sends the events. Canvases should be laid out first.
    void Route(Scene& scene);
    // The topmost raycast-target graphic at a screen point; null when there is none.
    Graphic* Raycast(Scene& scene, Vector2 screenPoint);
    bool OverUi(int pointerId) const;
    // Forgets every pointer without sending anything (the scene is going away).
    void Reset();

private:
    struct Sample {
        int id;
        Vector2 position, delta;
        bool began, held, ended, canceled, isTouch;
    };
    struct Slot {
        int id = 0;
        bool used = false, seen = false, overUi = false;
        Ref<Behaviour> press, hover;
        Vector2 pressPosition{0, 0};
    };
    Slot* SlotFor(int id);
    void Process(Scene& scene, const Sample& s);
    Graphic* RaycastNode(Transform& t, Vector2 p, bool canvasRoot);
    static Behaviour* HandlerFor(Graphic* g);

    std::array<Slot, kMaxPointers> slots;
    std::vector<Canvas*> canvases;
};

}  // namespace bf
