/*
 * Combining gathers the filters that draw something, bakes each into a copy whose vertex colours
 * carry its material's colour, and merges the copies. One new filter and renderer on this object
 * then replace the old ones. Writing the file is a separate step that reads the mesh from this
 * object's filter, so a mesh must have been put there first.
 */
#include "game/scenery/MeshCombiner.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Scene.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/GltfMeshWriter.h"
#include "engine/render/MeshRenderer.h"

namespace bf {

std::vector<MeshFilter*> MeshCombiner::DrawnFilters() const {
    std::vector<MeshFilter*> filters = Owner().FindAllInChildren<MeshFilter>();
    // Each filter goes with the renderer on its own object; a filter that draws nothing is left.
    std::erase_if(filters, [](MeshFilter* f) {
        auto* r = f->GetComponent<MeshRenderer>();
        return !f->mesh || f->mesh->positions.empty() || !r || !r->Enabled();
    });
    return filters;
}

std::shared_ptr<Mesh> MeshCombiner::Combine(std::shared_ptr<Material> finalMaterial) {
    const std::vector<MeshFilter*> filters = DrawnFilters();
    const Matrix4 toLocal = GetTransform().WorldToLocal();
    std::vector<Mesh> baked;
    baked.reserve(filters.size());
    std::vector<Ref<Component>> used;
    std::vector<Matrix4> transforms;
    for (MeshFilter* f : filters) {
        auto* r = f->GetComponent<MeshRenderer>();
        const Material& m = r->GetMaterial();
        // A copy, because the colours are overwritten below and other filters may share the source
        // mesh.
        Mesh part = *f->mesh;
        // The material's colour, times the mesh's own colours where the material shows them.
        const bool own = m.vertexColors && part.colors.size() == part.positions.size();
        // The test for own colours has to come before this resize, after which the sizes always
        // match.
        part.colors.resize(part.positions.size());
        for (Color& c : part.colors) {
            const Color base = own ? c : Color::white;
            c = Color{base.r * m.color.r, base.g * m.color.g, base.b * m.color.b, base.a * m.color.a};
        }
        baked.push_back(std::move(part));
        // Part space to world, then world to combiner space: with no rotation or scale, a part at
        // x = 5 under a combiner at x = 3 gets an offset of 2.
        transforms.push_back(toLocal * f->GetTransform().LocalToWorld());
        // Filter, then renderer: the destroying loop runs backwards and so meets each renderer
        // before its filter.
        used.emplace_back(f);
        used.emplace_back(r);
    }
    // Leaves before anything is destroyed, so a hierarchy without drawn meshes stays as it was.
    if (baked.empty()) return nullptr;
    std::vector<CombineInstance> parts;
    // The parts point into baked, which must not grow or go away before CombineMeshes returns.
    for (size_t i = 0; i < baked.size(); ++i) parts.push_back({&baked[i], transforms[i], std::nullopt});
    std::shared_ptr<Mesh> mesh = CombineMeshes(parts, fileName.empty() ? Owner().Name() : fileName);

    // Renderers first: a renderer looks its filter up.
    for (size_t i = used.size(); i-- > 0;)
        if (Component* c = used[i].Get()) DestroyNow(c);
    auto& filter = Owner().AddComponent<MeshFilter>();
    filter.mesh = mesh;
    auto& renderer = Owner().AddComponent<MeshRenderer>();
    renderer.material = std::move(finalMaterial);
    return mesh;
}

bool MeshCombiner::HasValidFileName() const {
    // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
    return !fileName.empty() && fileName.size() <= 64 && std::all_of(fileName.begin(), fileName.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

bool MeshCombiner::CreateFile(const std::filesystem::path& folder, std::string& error) const {
    if (!HasValidFileName()) {
        error = "MeshCombiner on '" + Owner().Name() + "': fileName '" + fileName +
                "' must be a plain name of letters, digits, '_' and '-'";
        return false;
    }
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) {
        error = "MeshCombiner on '" + Owner().Name() + "' has no combined mesh to write";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return WriteGltfMesh(*filter->mesh, folder / (fileName + ".gltf"), error);
}

void MeshCombiner::Describe(TypeBuilder<MeshCombiner>& t) {
    // The cast picks the overload without arguments, which passes a null material.
    t.Field("fileName", &MeshCombiner::fileName).Method("Combine", static_cast<void (MeshCombiner::*)()>(&MeshCombiner::Combine));
}

}  // namespace bf
