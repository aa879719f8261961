#pragma once
// A component that puts a tree of objects under its own object as it is built from data (a
// model's bones and meshes). The scene builder reads its fields as soon as it is added (they may
// name assets, not objects of the file), then calls BuildNodes while the whole tree is still under
// construction, so that the file can address the nodes by path ("nodes" and "#id@Hips/Spine")
// and every hook of the tree runs after every field is set.
namespace bf {

class INodeSource {
public:
    // Builds the nodes with Scene::BeginConstruction under the owner; does nothing when the owner
    // already carries them (a clone of a built tree).
    virtual void BuildNodes() = 0;

protected:
    ~INodeSource() = default;
};

}  // namespace bf
