#pragma once
// A number that names one GPU-side copy of a resource. Copies of a resource get a new number, so
// the renderer's caches never confuse two meshes or textures.
#include <atomic>
#include <cstdint>

namespace bf {

class ResourceId {
public:
    ResourceId() : value(Next()) {}
    ResourceId(const ResourceId&) : value(Next()) {}
    ResourceId& operator=(const ResourceId&) {
        value = Next();
        return *this;
    }
    uint64_t Value() const { return value; }

private:
    static uint64_t Next() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
    uint64_t value;
};

}  // namespace bf
