#pragma once

namespace bf {

// Behaviours of pooled objects reset their per-use state here each time the pool hands the
// object out, new or reused. Returning to the pool is only a deactivation.
class IPool {
public:
    virtual ~IPool() = default;
    virtual void OnTakeFromPool() = 0;
};

}  // namespace bf
