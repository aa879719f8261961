#pragma once
// Storage for routine coroutine frames. A finished routine's frame goes back to a free list of
// its size class and the next routine of that size takes it, so a game that keeps starting the
// same routines (a pulse per experience gain, a fade per coin) stops reaching the heap once its
// busiest moment has been seen. Safe to use from any thread; the lists live until the process
// ends.
#include <cstddef>

namespace bf::RoutineFrames {

void* Take(std::size_t size);
void Give(void* frame, std::size_t size) noexcept;

}  // namespace bf::RoutineFrames
