#pragma once
// The zombie kinds of one difficulty, as templates the farm draws from.
#include <functional>
#include <vector>

namespace bf {

class Template;
template <class T>
class TypeBuilder;

class ZombieLibrary {
public:
    std::vector<const Template*> zombieTemplates;

    // A uniformly chosen kind; null for an empty library.
    const Template* Random() const;
    // A uniformly chosen kind among those the predicate accepts; null when it accepts none.
    const Template* Random(const std::function<bool(const Template&)>& predicate) const;

    // Whether the template's zombie may already be walking when the mission starts (its Enemy's
    // CanSpawnInPrewarmPhase, looked up through the templates it is built on).
    static bool CanSpawnInPrewarmPhase(const Template& zombie);
    // The slowest it walks, metres per second (its Enemy's lameSpeed, looked up the same way).
    static float LameSpeed(const Template& zombie);

    static void Describe(TypeBuilder<ZombieLibrary>& t);
};

}  // namespace bf
