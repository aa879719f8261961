#pragma once
// A component that builds more of its tree itself: a model instance its bones and meshes, a limb
// its body, collider and joint. Read from data, its fields are read as soon as it is added (they
// may name assets, not objects of the file) and BuildParts is called while the whole tree is
// still under construction, so that the rest of the file can add to those parts and refer to
// them ("nodes", "#id@Hips/Spine") and every hook of the tree runs after every field is set.
namespace bf {

class IBuildsParts {
public:
    // Builds under construction (Scene::BeginConstruction for new objects); does nothing when the
    // parts are already there (a clone of a built tree).
    virtual void BuildParts() = 0;

protected:
    ~IBuildsParts() = default;
};

}  // namespace bf
