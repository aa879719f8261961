#pragma once
// The aiming drags waiting out the input delay, oldest first, in a fixed ring: a frame of
// aiming never touches the heap.
#include <array>
#include <cstddef>

#include "engine/core/Math.h"

namespace bf {

template <size_t Capacity>
class DragQueue {
public:
    size_t Count() const { return count; }
    // When full, the oldest drag makes room.
    void Enqueue(Vector2 drag) {
        if (count == Capacity) Dequeue();
        items[(head + count) % Capacity] = drag;
        ++count;
    }
    Vector2 Dequeue() {
        if (count == 0) return Vector2(0);
        const Vector2 oldest = items[head];
        head = (head + 1) % Capacity;
        --count;
        return oldest;
    }
    void Clear() { head = count = 0; }

private:
    std::array<Vector2, Capacity> items{};
    size_t head = 0;
    size_t count = 0;
};

}  // namespace bf
