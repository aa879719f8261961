#pragma once
// Small blocks carved from large chunks and kept on a free list, for node containers that grow
// now and then in play (the glyph cache: a letter first drawn at a size mid-mission), so that a
// new node costs no heap call. Main thread only. Blocks larger than kBlockSize go to the heap.
#include <cstddef>
#include <new>
#include <vector>

namespace bf {

class BlockPool {
public:
    static constexpr size_t kBlockSize = 128;

    explicit BlockPool(size_t blocksPerChunk = 2048) : perChunk(blocksPerChunk) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    void* Take(size_t size);
    void Give(void* block, size_t size) noexcept;
    // Makes chunks until the pool holds at least `blocks` blocks in all, taken or free: callers
    // that know how many they will hold at once make them while loading.
    void Reserve(size_t blocks);
    size_t Capacity() const { return chunks.size() * perChunk; }

private:
    struct Free {
        Free* next;
    };
    void Grow();

    size_t perChunk;
    Free* free = nullptr;
    std::vector<void*> chunks;
};

// A standard allocator over a BlockPool: single nodes come from the pool, arrays (a hash map's
// buckets) from the heap.
template <class T>
struct BlockPoolAllocator {
    using value_type = T;
    BlockPool* pool;

    explicit BlockPoolAllocator(BlockPool& p) noexcept : pool(&p) {}
    template <class U>
    BlockPoolAllocator(const BlockPoolAllocator<U>& other) noexcept : pool(other.pool) {}

    T* allocate(size_t n) {
        return static_cast<T*>(n == 1 ? pool->Take(sizeof(T)) : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n == 1) pool->Give(p, sizeof(T));
        else ::operator delete(p);
    }
    template <class U>
    bool operator==(const BlockPoolAllocator<U>& other) const noexcept {
        return pool == other.pool;
    }
    template <class U>
    bool operator!=(const BlockPoolAllocator<U>& other) const noexcept {
        return pool != other.pool;
    }
};

}  // namespace bf
