#pragma once
// Bakes the meshes below its object into one mesh drawn with one material in one call: each
// part's material colour goes into its vertex colours. A tool for building levels; nothing in
// play calls it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;
class Material;
class Mesh;
class MeshFilter;

class MeshCombiner : public Behaviour {
public:
    std::string fileName;  // the combined mesh's file, models/combined/<fileName>.gltf

    // Every drawn mesh of the active hierarchy (a filter with a mesh and an enabled renderer on
    // its own object), merged in the combiner's space; their filters and renderers are destroyed
    // and the combiner's object draws the result with finalMaterial. Null when nothing was found.
    std::shared_ptr<Mesh> Combine(std::shared_ptr<Material> finalMaterial);
    // The filters Combine would take, in hierarchy order.
    std::vector<MeshFilter*> DrawnFilters() const;
    void Combine() { Combine(nullptr); }
    // Writes the mesh this object draws to `folder`/<fileName>.gltf; false with the reason.
    bool CreateFile(const std::filesystem::path& folder, std::string& error) const;
    // fileName is a plain name (letters, digits, '_', '-'), never a path.
    bool HasValidFileName() const;

    static void Describe(TypeBuilder<MeshCombiner>& t);
};

}  // namespace bf
