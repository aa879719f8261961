// The block pool behind the glyph caches and the zombie states: what it reserved is handed out
// without a heap call, blocks given back are handed out again, and blocks too large for it go to
// the heap and back (the sanitizer sees any mix-up).
#include <gtest/gtest.h>

#include "alloc/AllocationCounter.h"

#include <cstring>
#include <set>
#include <vector>

#include "engine/core/BlockPool.h"

namespace bf {
namespace {

TEST(BlockPool, ReservedBlocksAreHandedOutWithoutTheHeapAndReused) {
    BlockPool pool(16);
    pool.Reserve(40);
    EXPECT_EQ(pool.Capacity(), 48u);  // whole chunks
    pool.Reserve(10);                 // already held: nothing more
    EXPECT_EQ(pool.Capacity(), 48u);

    std::vector<void*> taken;
    taken.reserve(48);
    std::set<void*> distinct;
    {
        test::CountAllocations count;
        for (int i = 0; i < 48; ++i) {
            void* block = pool.Take(BlockPool::kBlockSize);
            std::memset(block, i, BlockPool::kBlockSize);  // the whole block is ours
            taken.push_back(block);
        }
        EXPECT_EQ(count.Count(), 0);
    }
    distinct.insert(taken.begin(), taken.end());
    EXPECT_EQ(distinct.size(), taken.size());

    for (void* block : taken) pool.Give(block, 24);
    test::CountAllocations count;
    for (int i = 0; i < 48; ++i) EXPECT_TRUE(distinct.count(pool.Take(8)));
    EXPECT_EQ(count.Count(), 0);
    EXPECT_EQ(pool.Capacity(), 48u);
}

TEST(BlockPool, GrowsPastItsReserveAndSendsLargeBlocksToTheHeap) {
    BlockPool pool(4);
    std::vector<void*> taken;
    for (int i = 0; i < 9; ++i) taken.push_back(pool.Take(16));
    EXPECT_EQ(pool.Capacity(), 12u);

    void* large = pool.Take(BlockPool::kBlockSize + 1);
    std::memset(large, 7, BlockPool::kBlockSize + 1);
    pool.Give(large, BlockPool::kBlockSize + 1);
    pool.Give(nullptr, 16);
    EXPECT_EQ(pool.Capacity(), 12u);
    for (void* block : taken) pool.Give(block, 16);
}

}  // namespace
}  // namespace bf
