/*
 * Gives each Object a slot in one process-wide table and resolves handles through it. The
 * constructor reuses a freed slot or appends one, release empties it and raises its generation,
 * and Resolve compares generations, so old handles read null.
 */
#include "engine/core/Object.h"

#include <vector>

namespace bf {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null handle
    std::vector<uint32_t> freeSlots;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& t = Table();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    handle = Handle{index, t.slots[index].generation};
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
    // The destructor may follow an earlier release; stopping here keeps the slot from entering the
    // free list twice.
    if (handle.index == 0) return;
    HandleTable& t = Table();
    Slot& slot = t.slots[handle.index];
    slot.object = nullptr;
    // A handle with generation 1 stops matching once the slot holds 2, even after another object
    // moves in.
    ++slot.generation;
    t.freeSlots.push_back(handle.index);
    handle = Handle{};
}

Object* Object::Resolve(Handle h) {
    const HandleTable& t = Table();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[h.index];
    return slot.generation == h.generation ? slot.object : nullptr;
}

bool Object::IsAlive(Handle h) { return Resolve(h) != nullptr; }

}  // namespace bf
