/*
 * Scattering works by trial: a tree is built at a random spot in the disc, then kept or destroyed
 * depending on its distance to those already kept. It first checks its settings and clears the old
 * trees, and it ends after a long enough run of failures. Clearing finds trees through their
 * colliders, whereas thinning finds them through the scene's TreeRandomizer components, with or
 * without a collider. Both use that component as the mark of a tree.
 */
#include "game/scenery/TreeSpawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/ExtensionMethods.h"
#include "game/scenery/TreeRandomizer.h"

namespace bf {

namespace {

constexpr int kPatience = 100;        // failed placements in a row before a scattering stops
constexpr float kClearHeight = 1000;  // the clearing capsule reaches this far up and down
// The most colliders one clearing can take in.
constexpr int kClearCapacity = 4096;

// Logs first, since the text is then moved into the caller's string, if one was given.
void Say(std::string* problem, std::string text) {
    LogWarning("TreeSpawner: {}", text);
    if (problem) *problem = std::move(text);
}

}  // namespace

int TreeSpawner::Clear() {
    std::vector<Collider*> hits(kClearCapacity);
    const Vector3 p = GetTransform().Position();
    // The capsule reaches a quarter of the spacing beyond the disc: with radius 10 and spacing 3
    // it is 10.75 wide from the axis.
    const int n = Physics::OverlapCapsule(p + Vector3(0, kClearHeight, 0), p - Vector3(0, kClearHeight, 0),
                                          radius + minDistanceBetweenTrees * 0.25f, hits.data(), kClearCapacity);
    // A tree with several colliders is met several times: destroy each tree once.
    std::vector<Ref<SceneObject>> trees;
    for (int i = 0; i < n; ++i) {
        SceneObject& o = hits[size_t(i)]->Owner();
        // The TreeRandomizer must sit on the collider's own object; other colliders, such as the
        // ground's, are passed over.
        if (!o.GetComponent<TreeRandomizer>()) continue;
        if (const Ref<SceneObject> tree(&o); std::find(trees.begin(), trees.end(), tree) == trees.end())
            trees.push_back(tree);
    }
    int destroyed = 0;
    // The Ref is tested again because destroying one tree may already have taken another with it.
    for (const Ref<SceneObject>& tree : trees)
        if (tree) DestroyNow(tree.Get()), ++destroyed;
    return destroyed;
}

TreeSpawner::PlacedTree TreeSpawner::SpawnOneTree() {
    const Template* from = ExtensionMethods::Random(treeTemplates);
    const Vector2 disc = Random::InsideUnitCircle() * radius;
    // The disc's y becomes world z, so every tree starts at the spawner's height.
    const Vector3 at = GetTransform().Position() + Vector3(disc.x, 0, disc.y);
    SceneObject* tree = Instantiate(*from, Owner().GetScene(), at, QuaternionIdentity, &GetTransform());
    if (tree)
        if (auto* randomizer = tree->GetComponent<TreeRandomizer>()) randomizer->Randomize();
    return {tree, from};
}

std::vector<TreeSpawner::PlacedTree> TreeSpawner::SpawnTrees(std::string* problem) {
    std::vector<PlacedTree> placed;
    // Without a spacing every tree fits and the scattering would never end.
    if (!(minDistanceBetweenTrees > 0)) {
        Say(problem, "minDistanceBetweenTrees is " + std::to_string(minDistanceBetweenTrees) +
                         "; it must be above 0, so no trees were placed");
        return placed;
    }
    // Null entries are dropped from the field itself, because the random pick is dereferenced
    // without a check.
    treeTemplates.erase(std::remove(treeTemplates.begin(), treeTemplates.end(), nullptr), treeTemplates.end());
    if (treeTemplates.empty()) {
        Say(problem, "treeTemplates is empty, so no trees were placed");
        return placed;
    }
    // Comes after the checks, so a refused call leaves the standing trees alone.
    Clear();
    std::vector<Vector3> positions;
    int patience = kPatience;
    while (patience > 0) {
        PlacedTree t = SpawnOneTree();
        if (!t.tree) {
            Say(problem, "a tree template could not be built, so the scattering stopped");
            break;
        }
        const Vector3 p = t.tree->GetTransform().Position();
        if (!FarEnough(positions, p, minDistanceBetweenTrees)) {
            DestroyNow(t.tree);
            --patience;
        } else {
            placed.push_back(t);
            positions.push_back(p);
            // Only failures in a row count: after 99 misses, one success allows another 100.
            patience = kPatience;
        }
    }
    return placed;
}

bool TreeSpawner::FarEnough(std::span<const Vector3> placed, const Vector3& p, float minDistance) {
    // Squares are compared, which avoids a root: at spacing 3 a tree exactly 3 away gives 9, not
    // below 9, and stays. With nothing placed yet, any spot passes.
    const float minSq = minDistance * minDistance;
    return std::none_of(placed.begin(), placed.end(), [&](const Vector3& q) { return SqrMagnitude(q - p) < minSq; });
}

int TreeSpawner::ReduceTrees(std::string* problem) {
    // Zero would divide by zero below, and a negative value would become a huge size_t.
    if (reduceTreeFrequency <= 0) {
        Say(problem, "reduceTreeFrequency is " + std::to_string(reduceTreeFrequency) +
                         "; it must be at least 1, so no trees were removed");
        return 0;
    }
    std::vector<TreeRandomizer*> trees;
    Owner().GetScene().FindAll(trees);
    // Rounds down: 10 trees at a frequency of 3 lose 3, and 2 trees lose none.
    const size_t n = trees.size() / size_t(reduceTreeFrequency);
    int removed = 0;
    for (size_t i = 0; i < n; ++i) {
        const int pick = Random::Range(0, static_cast<int>(trees.size()));
        SceneObject* tree = &trees[size_t(pick)]->Owner();
        trees.erase(trees.begin() + pick);
        // Two randomizers on one tree: the tree is gone after the first.
        trees.erase(std::remove_if(trees.begin(), trees.end(), [&](TreeRandomizer* r) { return &r->Owner() == tree; }),
                    trees.end());
        DestroyNow(tree);
        ++removed;
    }
    return removed;
}

void TreeSpawner::Describe(TypeBuilder<TreeSpawner>& t) {
    t.Field("minDistanceBetweenTrees", &TreeSpawner::minDistanceBetweenTrees)
        .Field("radius", &TreeSpawner::radius)
        .Field("treeTemplates", &TreeSpawner::treeTemplates)
        .Field("reduceTreeFrequency", &TreeSpawner::reduceTreeFrequency)
        .Method("SpawnTrees", &TreeSpawner::SpawnTreesNow)
        .Method("ReduceTrees", &TreeSpawner::ReduceTreesNow);
}

}  // namespace bf
