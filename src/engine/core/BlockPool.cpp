/*
 * Serves small blocks from a free list whose links lie inside the unused blocks themselves. Give
 * needs the size that was passed to Take, since size alone decides between heap and list.
 */
#include "engine/core/BlockPool.h"

#include <cstddef>

namespace bf {

namespace {
constexpr std::align_val_t kAlign{alignof(std::max_align_t)};
}

BlockPool::~BlockPool() {
    // Chunks are freed whole, so blocks still held become invalid.
    for (void* chunk : chunks) ::operator delete(chunk, kAlign);
}

void* BlockPool::Take(size_t size) {
    if (size > kBlockSize) return ::operator new(size);
    if (!free) Grow();
    Free* block = free;
    free = block->next;
    return block;
}

void BlockPool::Give(void* block, size_t size) noexcept {
    if (!block) return;
    if (size > kBlockSize) {
        ::operator delete(block);
        return;
    }
    Free* f = static_cast<Free*>(block);
    f->next = free;
    free = f;
}

void BlockPool::Reserve(size_t blocks) {
    while (Capacity() < blocks) Grow();
}

void BlockPool::Grow() {
    auto* chunk = static_cast<std::byte*>(::operator new(kBlockSize * perChunk, kAlign));
    chunks.push_back(chunk);
    // Runs backwards so that the chunk's lowest block ends up first on the list.
    for (size_t i = perChunk; i-- > 0;) {
        Free* f = reinterpret_cast<Free*>(chunk + i * kBlockSize);
        f->next = free;
        free = f;
    }
}

}  // namespace bf
