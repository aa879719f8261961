#pragma once
// Has the pool make, a few a frame from the scene's start, the instances that its fight will
// want of each effect (blood, meat, crystals, coins...), so that none is made mid-fight.
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/core/PoolManager.h"

namespace bf {

class Template;
template <class T>
class TypeBuilder;

class PoolWarmer : public Behaviour {
public:
    std::vector<const Template*> templates;
    std::vector<int> counts;  // how many of the template at the same index
    int perFrame = 8;         // instances made in one frame at most

    void OnStart() override;
    void Update() override;

    static void Describe(TypeBuilder<PoolWarmer>& t);

private:
    std::vector<PoolManager::Spare> spares;
    size_t next = 0;
};

}  // namespace bf
