#pragma once
// Heap allocations counted while allocationCounting is set (tests that hold frames to none).
namespace bf::test {
extern bool allocationCounting;
extern long allocationCount;

// Counts the allocations made while it lives.
class CountAllocations {
public:
    CountAllocations() : start(allocationCount) { allocationCounting = true; }
    ~CountAllocations() { allocationCounting = false; }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    long Count() const { return allocationCount - start; }

private:
    long start;
};
}  // namespace bf::test
