#pragma once
// Dresses a level with trees while it is being built: scatters trees from templates around
// itself with a least spacing, clears the trees standing there first, and thins out every tree
// of the scene. The trees become children of the spawner and are saved with the scene; nothing
// in play calls these.
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace bf {

template <class T>
class TypeBuilder;
class Template;

class TreeSpawner : public Behaviour {
public:
    float minDistanceBetweenTrees = 3;       // metres between two trees of one scattering
    float radius = 10;                       // metres around the spawner
    std::vector<const Template*> treeTemplates;
    int reduceTreeFrequency = 3;             // thinning removes one tree in this many

    struct PlacedTree {
        SceneObject* tree;
        const Template* from;
    };
    // Clears, then places trees until 100 in a row land too close to one already placed. Places
    // nothing (and says why in `problem`) without a spacing above 0 or without templates.
    std::vector<PlacedTree> SpawnTrees(std::string* problem = nullptr);
    void SpawnTreesNow() { SpawnTrees(); }
    // Destroys every tree (an object carrying a TreeRandomizer) with a collider in the upright
    // capsule through the spawner; returns how many.
    int Clear();
    // Destroys one tree in reduceTreeFrequency of the scene's trees, picked at random; returns
    // how many. Nothing without a frequency of at least 1.
    int ReduceTrees(std::string* problem = nullptr);
    void ReduceTreesNow() { ReduceTrees(); }

    // A new tree at p stays unless one already placed is strictly closer than minDistance.
    static bool FarEnough(std::span<const Vector3> placed, const Vector3& p, float minDistance);

    static void Describe(TypeBuilder<TreeSpawner>& t);

private:
    PlacedTree SpawnOneTree();
};

}  // namespace bf
