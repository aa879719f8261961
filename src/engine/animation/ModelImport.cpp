// glTF 2.0 import: nodes, meshes (merged primitives), skins and animations.
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <system_error>

#include "engine/animation/GltfReader.h"
#include "engine/animation/Model.h"
#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;

namespace bf {
namespace {

// External buffers and images are read only from the model's own folder.
struct FolderGuard {
    // Must already be canonical, as Allows compares it part by part with a canonical path.
    fs::path folder;
    bool Allows(const std::string& file) const {
        std::error_code ec;
        // Resolves ".." and symbolic links first, so that a name such as "../other/a.bin" is
        // judged by where it really leads.
        const fs::path f = fs::weakly_canonical(fs::path(file), ec);
        if (ec) return false;
        // Whole path parts are compared, not characters: with the folder /a/models, the file
        // /a/models2/x.bin fails at the third name even though the text begins the same.
        auto fi = f.begin();
        for (auto ri = folder.begin(); ri != folder.end(); ++ri, ++fi)
            if (fi == f.end() || *ri != *fi) return false;
        return true;
    }
};

// The callbacks reach the guard through user_data, which holds a plain pointer, so the guard has
// to outlive the loader that receives them.
tinygltf::FsCallbacks GuardedFiles(FolderGuard& guard) {
    tinygltf::FsCallbacks fs{};
    fs.FileExists = [](const std::string& file, void* user) {
        return static_cast<FolderGuard*>(user)->Allows(file) && tinygltf::FileExists(file, nullptr);
    };
    // Paths pass through unexpanded, so the text that Allows checks is the text that gets opened.
    fs.ExpandFilePath = [](const std::string& file, void*) { return file; };
    fs.ReadWholeFile = [](std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
        if (!static_cast<FolderGuard*>(user)->Allows(file)) {
            if (err) *err += "'" + file + "' lies outside the model's folder\n";
            return false;
        }
        return tinygltf::ReadWholeFile(out, err, file, nullptr);
    };
    fs.WriteWholeFile = [](std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
        if (err) *err += "models are never written while loading\n";
        return false;
    };
    fs.user_data = &guard;
    return fs;
}

// Splits a column-major 4x4 matrix (m[c * 4 + r], translation in column 3) into the position,
// rotation and scale that a node stores.
void Decompose(const std::vector<double>& m, ModelNode& node) {
    Matrix4 mat(1);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) mat[c][r] = static_cast<float>(m[static_cast<size_t>(c * 4 + r)]);
    node.position = Vector3(mat[3]);
    Vector3 axes[3] = {Vector3(mat[0]), Vector3(mat[1]), Vector3(mat[2])};
    node.scale = Vector3(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    // Lengths are never negative, so a mirroring matrix shows only in the sign of the triple
    // product. The flip is put on x: for diag(1, 1, -1) the scale becomes (-1, 1, 1) and the
    // rotation diag(-1, 1, -1), a half turn about y, and their product is the original again.
    if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0) node.scale.x = -node.scale.x;
    glm::mat3 rotation(1);
    // An axis scaled to zero has no direction to recover; it keeps its identity column, which
    // avoids a division by zero.
    for (int i = 0; i < 3; ++i)
        if (node.scale[i] != 0) rotation[i] = axes[i] / node.scale[i];
    node.rotation = Normalized(glm::quat_cast(rotation));
}

// Fills one Model from one parsed glTF file. Run is meant to be called once; it stops at the first
// error and leaves the output half filled, so the caller must then discard it. Problems that still
// leave a usable model go to warnings instead. The methods Mesh, Material and Texture hide the
// types of the same names in here, which is why those are written with bf::.
class Importer {
public:
    Importer(const tinygltf::Model& g, Model& out, std::string shown) : g(g), out(out), shown(std::move(shown)) {}

    bool Run(std::string& error) {
        // Nodes comes first because it fills nodeMap, which Skin and Animation use to translate
        // node indices.
        if (!Nodes(error)) return false;
        // Every glTF skin adds exactly one ModelSkin, in order, or fails the import. That is why a
        // node's skin index can be copied from the file without remapping.
        for (size_t i = 0; i < g.skins.size(); ++i)
            if (!Skin(static_cast<int>(i), error)) return false;
        for (size_t i = 0; i < g.animations.size(); ++i)
            if (!Animation(static_cast<int>(i), error)) return false;
        return true;
    }

    // Read by Load after Run has succeeded; after a failure only the error is reported.
    std::vector<std::string> warnings;

private:
    // Callers may build what from error's old text: that string is finished before error is
    // overwritten here.
    bool Fail(std::string& error, const std::string& what) {
        error = shown + ": " + what;
        return false;
    }

    bool Nodes(std::string& error) {
        std::vector<int> roots;
        // The default scene wins, then the first scene. Without a usable scene, each node that is
        // no other node's child counts as a root.
        const int sceneIndex = g.defaultScene >= 0 ? g.defaultScene : (g.scenes.empty() ? -1 : 0);
        if (sceneIndex >= 0 && static_cast<size_t>(sceneIndex) < g.scenes.size()) {
            roots = g.scenes[static_cast<size_t>(sceneIndex)].nodes;
        } else {
            std::vector<bool> isChild(g.nodes.size(), false);
            for (const tinygltf::Node& n : g.nodes)
                for (int c : n.children)
                    if (c >= 0 && static_cast<size_t>(c) < g.nodes.size()) isChild[static_cast<size_t>(c)] = true;
            for (size_t i = 0; i < g.nodes.size(); ++i)
                if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        if (roots.empty()) return Fail(error, "the model has no nodes");
        nodeMap.assign(g.nodes.size(), -1);
        // A single root becomes node 0 itself. Several roots get an extra node 0 named after the
        // model, which no glTF node maps to, so that there is still one object to return.
        if (roots.size() == 1) {
            if (!AddNode(roots[0], -1, error)) return false;
        } else {
            ModelNode& root = out.nodes.emplace_back();
            root.name = out.name;
            for (int r : roots)
                if (!AddNode(r, 0, error)) return false;
        }
        return Meshes(error);
    }

    // Appends a node and then its subtree, depth first, so a parent's index is always lower than
    // its children's. BuildModelNodes relies on that order.
    bool AddNode(int index, int parent, std::string& error, int depth = 0) {
        if (depth > kMaxDepth) return Fail(error, "the node tree is more than " + std::to_string(kMaxDepth) + " levels deep");
        if (index < 0 || static_cast<size_t>(index) >= g.nodes.size())
            return Fail(error, "node " + std::to_string(index) + " does not exist");
        // Catches both a node with two parents and a cycle, since nodeMap is set before the
        // children are visited.
        if (nodeMap[static_cast<size_t>(index)] >= 0)
            return Fail(error, "node " + std::to_string(index) + " appears twice in the tree");
        const tinygltf::Node& n = g.nodes[static_cast<size_t>(index)];
        const int self = static_cast<int>(out.nodes.size());
        nodeMap[static_cast<size_t>(index)] = self;
        ModelNode node;
        node.name = n.name.empty() ? "node" + std::to_string(index) : n.name;
        node.parent = parent;
        if (parent >= 0) {
            // This reference points into out.nodes and must not be used after the push_back below,
            // which may move the elements.
            const std::string& parentPath = out.nodes[static_cast<size_t>(parent)].path;
            // Node 0 has an empty path and its name is left out: below it come "Hips" and then
            // "Hips/Spine", with no leading slash.
            node.path = parentPath.empty() && parent == 0 ? node.name : parentPath + "/" + node.name;
            out.nodes[static_cast<size_t>(parent)].children.push_back(self);
        }
        // A full matrix takes precedence, and the separate translation, rotation and scale are
        // then ignored. Parts that are absent keep ModelNode's defaults.
        if (n.matrix.size() == 16) {
            Decompose(n.matrix, node);
        } else {
            if (n.translation.size() == 3)
                node.position = Vector3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
            // glTF stores x, y, z, w, while the Quaternion constructor takes w first.
            if (n.rotation.size() == 4)
                node.rotation = Normalized(Quaternion(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                                                      float(n.rotation[2])));
            if (n.scale.size() == 3) node.scale = Vector3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
        }
        node.mesh = n.mesh;  // glTF index for now, replaced by Meshes()
        node.skin = n.skin;
        out.nodes.push_back(std::move(node));
        for (int c : n.children)
            if (!AddNode(c, self, error, depth + 1)) return false;
        return true;
    }

    // Imports the meshes that the collected nodes use and rewrites node.mesh from glTF indices to
    // indices into out.meshes. Nodes using glTF meshes 5, 2 and 5 end up with 0, 1 and 0, so a
    // mesh used twice is read once. Meshes that no node in the tree uses are not read at all.
    bool Meshes(std::string& error) {
        std::map<int, int> meshMap;
        for (ModelNode& node : out.nodes) {
            if (node.skin >= 0 && static_cast<size_t>(node.skin) >= g.skins.size())
                return Fail(error, "node '" + node.name + "' uses skin " + std::to_string(node.skin) + ", which does not exist");
            if (node.mesh < 0) continue;
            if (static_cast<size_t>(node.mesh) >= g.meshes.size())
                return Fail(error, "node '" + node.name + "' uses mesh " + std::to_string(node.mesh) + ", which does not exist");
            auto it = meshMap.find(node.mesh);
            if (it == meshMap.end()) {
                ModelMesh mesh;
                if (!Mesh(node.mesh, mesh, error)) return false;
                out.meshes.push_back(std::move(mesh));
                it = meshMap.emplace(node.mesh, static_cast<int>(out.meshes.size()) - 1).first;
            }
            node.mesh = it->second;
            const auto& skinned = out.meshes[static_cast<size_t>(node.mesh)].mesh;
            // A mesh with bone data on a node without a skin gets the plain MeshFilter and
            // MeshRenderer in BuildModelNodes.
            if (skinned->IsSkinned() && node.skin < 0)
                warnings.push_back("node '" + node.name + "' has a skinned mesh but no skin; it is drawn unskinned");
        }
        return true;
    }

    // Appends one primitive to the merged mesh. Positions, indices and skinning data must be
    // readable or the import fails; normals, texture coordinates and colors are dropped with a
    // warning. The flags colors and missingNormals are only ever set here, so they gather over all
    // primitives of the mesh.
    bool Primitive(const tinygltf::Primitive& p, bf::Mesh& mesh, bool& colors, bool& missingNormals,
                   std::string& error) {
        auto attribute = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        const int position = attribute("POSITION");
        if (position < 0) return Fail(error, "a primitive of mesh '" + mesh.name + "' has no positions");
        std::vector<float> f;
        if (!gltf::ReadFloats(g, position, 3, f, error)) return Fail(error, "mesh '" + mesh.name + "': " + error);
        // Index of this primitive's first vertex in the merged mesh; everything appended below has
        // to line up with it.
        const size_t base = mesh.positions.size();
        const size_t count = f.size() / 3;
        for (size_t i = 0; i < count; ++i) mesh.positions.emplace_back(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]);

        // Reads an optional attribute and accepts it only with exactly one element per position.
        // An absent attribute returns false without a warning.
        auto perVertex = [&](int accessor, int components, std::vector<float>& values) {
            if (accessor < 0) return false;
            std::string why;
            if (!gltf::ReadFloats(g, accessor, components, values, why) || values.size() != count * size_t(components)) {
                warnings.push_back("mesh '" + mesh.name + "': an attribute is unreadable and was dropped (" + why + ")");
                return false;
            }
            return true;
        };
        std::vector<float> normals, uvs, color;
        // Each array starts at exactly base entries, so that the entry appended for vertex i lands
        // at base + i, beside its position.
        mesh.normals.resize(base);
        mesh.uvs.resize(base);
        mesh.colors.resize(base, Color::white);
        if (perVertex(attribute("NORMAL"), 3, normals))
            for (size_t i = 0; i < count; ++i) mesh.normals.emplace_back(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
        else
            missingNormals = true;
        if (perVertex(attribute("TEXCOORD_0"), 2, uvs)) sawUvs = true;
        // Holds when perVertex filled uvs; an absent or rejected attribute leaves another size, or
        // there are no vertices and the loop does nothing.
        if (uvs.size() == count * 2)
            for (size_t i = 0; i < count; ++i) mesh.uvs.emplace_back(uvs[i * 2], uvs[i * 2 + 1]);
        const int colorAccessor = attribute("COLOR_0");
        // Locate insists on the exact component count, so the accessor's type is looked at first.
        // An index out of range falls to 4 and is then rejected by perVertex with a warning.
        const int colorComponents = colorAccessor >= 0 && static_cast<size_t>(colorAccessor) < g.accessors.size() &&
                                            g.accessors[static_cast<size_t>(colorAccessor)].type == TINYGLTF_TYPE_VEC3
                                        ? 3
                                        : 4;
        if (perVertex(colorAccessor, colorComponents, color)) {
            colors = true;
            for (size_t i = 0; i < count; ++i) {
                const float* c = &color[i * size_t(colorComponents)];
                // Three-component colors get full alpha.
                mesh.colors.push_back(Color{c[0], c[1], c[2], colorComponents == 4 ? c[3] : 1.0f});
            }
        }
        if (!Skinning(attribute, mesh, base, count, error)) return false;
        // Attributes missing in this primitive but present in another are padded.
        mesh.normals.resize(mesh.positions.size(), Vector3(0, 1, 0));
        mesh.uvs.resize(mesh.positions.size(), Vector2(0, 0));
        mesh.colors.resize(mesh.positions.size(), Color::white);

        std::vector<uint32_t> indices;
        if (p.indices >= 0) {
            if (!gltf::ReadUints(g, p.indices, 1, indices, error)) return Fail(error, "mesh '" + mesh.name + "': " + error);
        } else {
            // Without indices the vertices are taken in order, three to a triangle, so 5 vertices
            // fail the check below.
            for (uint32_t i = 0; i < count; ++i) indices.push_back(i);
        }
        if (indices.size() % 3 != 0) return Fail(error, "mesh '" + mesh.name + "' has a partial triangle");
        for (uint32_t i : indices) {
            // Tested against this primitive's own count before the shift. Otherwise an index that
            // is too large could quietly point at a vertex of another primitive.
            if (i >= count) return Fail(error, "mesh '" + mesh.name + "' has an index past its vertices");
            // Indices in the file start at 0 for each primitive: with 24 vertices already merged,
            // index 2 becomes 26.
            mesh.indices.push_back(static_cast<uint32_t>(base) + i);
        }
        return true;
    }

    // Up to four influences per vertex (the strongest of JOINTS_0/1), weights summing to 1.
    template <class Attribute>
    bool Skinning(Attribute& attribute, bf::Mesh& mesh, size_t base, size_t count, std::string& error) {
        // Eight slots per vertex: set 0 fills slots 0 to 3 and set 1 fills 4 to 7. A missing set
        // leaves its slots at weight 0.
        std::vector<std::array<std::pair<float, uint32_t>, 8>> influences;
        bool any = false;
        for (int set = 0; set < 2; ++set) {
            const std::string suffix = std::to_string(set);
            const int joints = attribute(("JOINTS_" + suffix).c_str());
            const int weights = attribute(("WEIGHTS_" + suffix).c_str());
            // Joints mean nothing without weights and the reverse, so a set with only one of them
            // is passed over.
            if (joints < 0 || weights < 0) continue;
            std::vector<uint32_t> j;
            std::vector<float> w;
            if (!gltf::ReadUints(g, joints, 4, j, error) || !gltf::ReadFloats(g, weights, 4, w, error))
                return Fail(error, "mesh '" + mesh.name + "': " + error);
            if (j.size() != count * 4 || w.size() != count * 4)
                return Fail(error, "mesh '" + mesh.name + "': joints or weights do not match the vertices");
            if (!any) influences.assign(count, {});
            any = true;
            // Negative weights are raised to 0, so that they neither reduce the sum nor survive as
            // an influence.
            for (size_t v = 0; v < count; ++v)
                for (size_t k = 0; k < 4; ++k) influences[v][size_t(set) * 4 + k] = {std::max(w[v * 4 + k], 0.0f), j[v * 4 + k]};
        }
        if (!any) {
            // An unskinned primitive after a skinned one is bound fully to bone 0, which keeps the
            // bone arrays as long as the positions. While no primitive is skinned the arrays stay
            // empty, which marks the mesh as unskinned.
            if (!mesh.boneIndices.empty()) {
                mesh.boneIndices.resize(base + count, glm::u16vec4(0));
                mesh.boneWeights.resize(base + count, Vector4(1, 0, 0, 0));
            }
            return true;
        }
        // The same padding the other way round, for unskinned primitives that came before this
        // one.
        mesh.boneIndices.resize(base, glm::u16vec4(0));
        mesh.boneWeights.resize(base, Vector4(1, 0, 0, 0));
        for (auto& in : influences) {
            // Only the four heaviest need to be in order. Weights 0.4, 0.2, 0.1, 0.1 in set 0 and
            // 0.2 in set 1 keep 0.4, 0.2, 0.2, 0.1; their sum is 0.9, so they are stored as about
            // 0.444, 0.222, 0.222 and 0.111.
            std::partial_sort(in.begin(), in.begin() + 4, in.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            float sum = 0;
            for (size_t k = 0; k < 4; ++k) sum += in[k].first;
            glm::u16vec4 idx(0);
            // A vertex whose weights are all zero keeps this default and follows bone 0, which
            // also avoids dividing by a zero sum.
            Vector4 wt(1, 0, 0, 0);
            if (sum > 0) {
                for (int k = 0; k < 4; ++k) {
                    const auto& [weight, joint] = in[size_t(k)];
                    // Bone indices are stored in 16 bits, and a larger one would wrap around to a
                    // different joint.
                    if (joint > 0xffff) return Fail(error, "mesh '" + mesh.name + "' names a joint past 65535");
                    // A slot without weight may name any joint in the file; 0 is stored so that no
                    // stray index is left behind.
                    idx[k] = weight > 0 ? static_cast<uint16_t>(joint) : 0;
                    wt[k] = weight / sum;
                }
            }
            mesh.boneIndices.push_back(idx);
            mesh.boneWeights.push_back(wt);
        }
        return true;
    }

    // Merges all triangle primitives of a glTF mesh into one Mesh with one material. The mesh is
    // built locally and handed to result only at the end, so a failure leaves result untouched.
    bool Mesh(int index, ModelMesh& result, std::string& error) {
        const tinygltf::Mesh& gm = g.meshes[static_cast<size_t>(index)];
        auto mesh = std::make_shared<bf::Mesh>(gm.name.empty() ? "mesh" + std::to_string(index) : gm.name);
        bool colors = false, missingNormals = false;
        sawUvs = false;
        int material = -1;
        for (const tinygltf::Primitive& p : gm.primitives) {
            // A mode of -1 means that none was given, and glTF's default is triangles.
            if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
                warnings.push_back("mesh '" + mesh->name + "': a primitive that is not a triangle list was skipped");
                continue;
            }
            // The first primitive that names a material decides for the whole merged mesh.
            if (material < 0) material = p.material;
            if (!Primitive(p, *mesh, colors, missingNormals, error)) return false;
        }
        // A mesh whose primitives were all skipped also ends here and fails the import.
        if (mesh->positions.empty()) return Fail(error, "mesh '" + mesh->name + "' has no triangles");
        if (!mesh->boneIndices.empty() && mesh->boneIndices.size() != mesh->positions.size())
            return Fail(error, "mesh '" + mesh->name + "' is skinned in some primitives only");
        // One primitive without normals is enough to have them recalculated, and the call covers
        // the merged mesh, not just that primitive.
        if (missingNormals) mesh->RecalculateNormals();
        // If no primitive supplied them, the arrays hold nothing but Primitive's padding and are
        // emptied.
        if (!sawUvs) mesh->uvs.clear();
        if (!colors) mesh->colors.clear();
        mesh->RecalculateBounds();
        result.mesh = std::move(mesh);
        // Called after the primitives are read, since only then is it known whether any of them
        // had colors.
        result.material = Material(material, colors);
        return true;
    }

    std::shared_ptr<bf::Material> Material(int index, bool vertexColors) {
        // The vertex color flag lives in the material, so a glTF material used by meshes with and
        // without colors becomes two materials. Index -1, for no material, is cached the same way
        // and yields the defaults.
        const auto key = std::make_pair(index, vertexColors);
        if (auto it = materials.find(key); it != materials.end()) return it->second;
        auto m = std::make_shared<bf::Material>();
        m->vertexColors = vertexColors;
        if (index >= 0 && static_cast<size_t>(index) < g.materials.size()) {
            const tinygltf::Material& gm = g.materials[static_cast<size_t>(index)];
            m->name = gm.name;
            const auto& c = gm.pbrMetallicRoughness.baseColorFactor;
            if (c.size() == 4) m->color = Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])};
            m->doubleSided = gm.doubleSided;
            // Other alpha modes leave the material's default blend mode in place.
            if (gm.alphaMode == "BLEND") m->blend = BlendMode::Transparent;
            m->texture = Texture(gm.pbrMetallicRoughness.baseColorTexture.index);
        }
        materials.emplace(key, m);
        return m;
    }

    // Converts a decoded image to RGBA with 8 bits per channel. Each call builds a new texture;
    // sharing comes only from the materials cache above. Null means untextured and does not stop
    // the import.
    std::shared_ptr<bf::Texture> Texture(int index) {
        if (index < 0 || static_cast<size_t>(index) >= g.textures.size()) return nullptr;
        const int source = g.textures[static_cast<size_t>(index)].source;
        if (source < 0 || static_cast<size_t>(source) >= g.images.size()) return nullptr;
        const tinygltf::Image& image = g.images[static_cast<size_t>(source)];
        // Negative sizes are raised to 0 before the cast, which would otherwise turn them into
        // huge numbers.
        const size_t expected = size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0)) *
                                size_t(std::max(image.component, 0));
        if (image.width <= 0 || image.height <= 0 || image.bits != 8 || image.component < 1 || image.component > 4 ||
            image.image.size() < expected) {
            warnings.push_back("image " + std::to_string(source) + " could not be decoded; the material is untextured");
            return nullptr;
        }
        auto t = std::make_shared<bf::Texture>(image.width, image.height, image.name);
        // Nothing here resizes the buffer: the loop relies on it already holding width * height *
        // 4 bytes.
        std::vector<uint8_t>& pixels = t->MutablePixels();
        const size_t comps = size_t(image.component);
        for (int y = 0; y < image.height; ++y) {
            // glTF images are stored top row first; textures keep rows bottom-up.
            const unsigned char* row = image.image.data() + size_t(image.height - 1 - y) * size_t(image.width) * comps;
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* px = row + size_t(x) * comps;
                uint8_t* dst = pixels.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
                // One component is grey and two are grey with alpha, so grey is copied to red,
                // green and blue. Alpha is 255 where the image has none.
                dst[0] = px[0];
                dst[1] = comps >= 3 ? px[1] : px[0];
                dst[2] = comps >= 3 ? px[2] : px[0];
                dst[3] = comps == 4 ? px[3] : (comps == 2 ? px[1] : 255);
            }
        }
        t->repeat = true;
        return t;
    }

    // Translates a skin's joints to our node indices, keeping their order because the vertices'
    // bone indices count along this list.
    bool Skin(int index, std::string& error) {
        const tinygltf::Skin& gs = g.skins[static_cast<size_t>(index)];
        ModelSkin skin;
        for (int j : gs.joints) {
            const int mapped = j >= 0 && static_cast<size_t>(j) < nodeMap.size() ? nodeMap[static_cast<size_t>(j)] : -1;
            // A joint cannot be skipped like an animation channel, since that would shift every
            // joint after it.
            if (mapped < 0) return Fail(error, "skin " + std::to_string(index) + " names a joint outside the scene");
            skin.joints.push_back(mapped);
        }
        if (skin.joints.size() > 64)
            warnings.push_back("skin " + std::to_string(index) + " has more than 64 joints; the extra ones are not drawn");
        // A valid skeleton node outside the scene maps to -1, meaning no root bone; only a skin
        // that names no valid node falls back to its first joint.
        skin.skeleton = gs.skeleton >= 0 && static_cast<size_t>(gs.skeleton) < nodeMap.size()
                            ? nodeMap[static_cast<size_t>(gs.skeleton)]
                            : (skin.joints.empty() ? -1 : skin.joints.front());
        // Identity matrices stand in when the file gives none.
        skin.inverseBindMatrices.assign(skin.joints.size(), Matrix4(1));
        if (gs.inverseBindMatrices >= 0) {
            std::vector<float> f;
            if (!gltf::ReadFloats(g, gs.inverseBindMatrices, 16, f, error))
                return Fail(error, "skin " + std::to_string(index) + ": " + error);
            if (f.size() != skin.joints.size() * 16)
                return Fail(error, "skin " + std::to_string(index) + " has a bind matrix count unlike its joint count");
            // Matrices are column-major like Matrix4: for joint 1, column 3, row 0 the value is at
            // 16 + 12 = 28.
            for (size_t j = 0; j < skin.joints.size(); ++j)
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r) skin.inverseBindMatrices[j][c][r] = f[j * 16 + size_t(c * 4 + r)];
        }
        out.skins.push_back(std::move(skin));
        return true;
    }

    // Reads one sampler into a track of Vector3 or Quaternion keys. The track is not touched until
    // every check has passed.
    template <class V>
    bool Keys(const tinygltf::AnimationSampler& s, int components, Track<V>& track, const std::string& where,
              std::string& error) {
        std::vector<float> times, values;
        if (!gltf::ReadFloats(g, s.input, 1, times, error) || !gltf::ReadFloats(g, s.output, components, values, error))
            return Fail(error, where + ": " + error);
        for (size_t i = 1; i < times.size(); ++i)
            if (!(times[i] >= times[i - 1])) return Fail(error, where + ": key times go backwards");
        const bool cubic = s.interpolation == "CUBICSPLINE";
        // A cubic key has three elements: in-tangent, value and out-tangent. Two cubic rotation
        // keys therefore need 2 * 3 * 4 = 24 floats, while linear ones need 8.
        const size_t perKey = cubic ? 3 : 1;
        if (times.empty() || values.size() != times.size() * perKey * size_t(components))
            return Fail(error, where + ": the key values do not match the key times");
        track.interpolation = cubic ? KeyInterpolation::CubicSpline
                                    : (s.interpolation == "STEP" ? KeyInterpolation::Step : KeyInterpolation::Linear);
        track.times = std::move(times);
        auto value = [&](size_t element) {
            const float* f = &values[element * size_t(components)];
            // glTF's x, y, z, w order again, turned into w first.
            if constexpr (std::is_same_v<V, Quaternion>) return Quaternion(f[3], f[0], f[1], f[2]);
            else return Vector3(f[0], f[1], f[2]);
        };
        for (size_t k = 0; k < track.times.size(); ++k) {
            if (cubic) {
                track.inTangents.push_back(value(k * 3));
                track.values.push_back(value(k * 3 + 1));
                track.outTangents.push_back(value(k * 3 + 2));
            } else {
                track.values.push_back(value(k));
            }
        }
        if constexpr (std::is_same_v<V, Quaternion>) {
            // Rotations stored as scaled integers are not exactly of unit length after reading.
            // Cubic values stay as read, together with the tangents that belong to them.
            if (!cubic)
                for (Quaternion& q : track.values) q = Normalized(q);
        }
        return true;
    }

    // Builds one clip from one glTF animation. Curves are filed under the node's path rather than
    // its index, so names in the tree decide which bone a curve moves.
    bool Animation(int index, std::string& error) {
        const tinygltf::Animation& ga = g.animations[static_cast<size_t>(index)];
        auto clip = std::make_unique<AnimationClip>(ga.name.empty() ? "animation" + std::to_string(index) : ga.name);
        const std::string where = "animation '" + clip->name + "'";
        for (const tinygltf::AnimationChannel& c : ga.channels) {
            if (c.sampler < 0 || static_cast<size_t>(c.sampler) >= ga.samplers.size())
                return Fail(error, where + " has a channel without a sampler");
            const int node = c.target_node >= 0 && static_cast<size_t>(c.target_node) < nodeMap.size()
                                 ? nodeMap[static_cast<size_t>(c.target_node)]
                                 : -1;
            // Unlike a skin's joint, a channel stands on its own, so one without a node in the
            // scene can be left out.
            if (node < 0) {
                warnings.push_back(where + " animates a node outside the scene; that channel was skipped");
                continue;
            }
            BoneCurves& bone = clip->Bone(out.nodes[static_cast<size_t>(node)].path);
            const tinygltf::AnimationSampler& s = ga.samplers[static_cast<size_t>(c.sampler)];
            bool ok = true;
            if (c.target_path == "translation") ok = Keys(s, 3, bone.position, where, error);
            else if (c.target_path == "rotation") ok = Keys(s, 4, bone.rotation, where, error);
            else if (c.target_path == "scale") ok = Keys(s, 3, bone.scale, where, error);
            else warnings.push_back(where + " animates '" + c.target_path + "', which is not supported");
            if (!ok) return false;
        }
        // Both calls come after the last channel, so that they work on the full set of curves.
        clip->FitLength();
        clip->Prepare();
        out.clips.push_back(std::move(clip));
        return true;
    }

    static constexpr int kMaxDepth = 256;  // skeletons are a few dozen deep; deeper is a broken file

    // Both models are held by reference and must outlive the importer.
    const tinygltf::Model& g;
    Model& out;
    std::string shown;
    // Holds -1 for nodes that no root leads to. Sized and filled by Nodes.
    std::vector<int> nodeMap;  // glTF node -> our node
    bool sawUvs = false;       // of the mesh being read
    std::map<std::pair<int, bool>, std::shared_ptr<bf::Material>> materials;
};

// A missing key counts as success and leaves out at its old value, so defaults survive; only a
// value of the wrong type returns false.
bool ReadNumberField(const nlohmann::json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return false;
    out = it->get<float>();
    return true;
}

}  // namespace

std::unique_ptr<Model> Model::Load(const fs::path& file, const std::string& shownName, std::string& error) {
    std::error_code ec;
    // Declared before the loader, so it is still alive whenever the loader's callbacks use it.
    FolderGuard guard{fs::weakly_canonical(file, ec).parent_path()};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(GuardedFiles(guard));
    tinygltf::Model g;
    std::string err, warn;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&g, &err, &warn, file.string());
    if (!ok) {
        while (!err.empty() && err.back() == '\n') err.pop_back();
        // The loader's messages can end in line breaks, which are stripped so that the error stays
        // one tidy piece; an empty message gets a general text.
        error = shownName + ": " + (err.empty() ? "not a readable glTF file" : err);
        return nullptr;
    }
    auto model = std::make_unique<Model>();
    model->name = file.stem().string();
    Importer importer(g, *model, shownName);
    // The error already carries shownName, which Fail puts in front.
    if (!importer.Run(error)) return nullptr;
    std::vector<std::string> warnings = std::move(importer.warnings);

    fs::path sidecar = file;
    // Replaces only the last extension: "zombie.glb" becomes "zombie.clips.json".
    sidecar.replace_extension(".clips.json");
    // The sidecar is optional, and an error while looking for it counts as absent.
    if (fs::exists(sidecar, ec)) {
        const std::string sidecarShown = fs::path(shownName).replace_extension(".clips.json").generic_string();
        if (std::optional<std::string> text = ReadTextFile(sidecar))
            model->ApplyClipSidecar(*text, sidecarShown, warnings);
        else
            warnings.push_back(sidecarShown + ": cannot read the file");
    }
    // Logged only once everything has been applied, so a file that fails to load reports its error
    // and no warnings.
    for (const std::string& w : warnings) LogWarning("{}: {}", shownName, w);
    return model;
}

// Works entry by entry: a bad one adds a warning and the rest still apply. Nothing in here makes
// the model unusable, so there is no result to check. The clips must already be imported, since
// entries are matched to them by name.
void Model::ApplyClipSidecar(std::string_view text, const std::string& shownName, std::vector<std::string>& warnings) {
    std::string error;
    std::optional<nlohmann::json> json = ParseJson(text, shownName, error);
    if (!json) return warnings.push_back(error);
    auto clipsIt = json->is_object() ? json->find("clips") : json->end();
    if (clipsIt == json->end() || !clipsIt->is_object())
        return warnings.push_back(shownName + ": expected an object with \"clips\"");
    for (const auto& [clipName, entry] : clipsIt->items()) {
        const std::string where = shownName + ": /clips/" + clipName;
        AnimationClip* clip = nullptr;
        for (auto& c : clips)
            if (c->name == clipName) clip = c.get();
        if (!clip) {
            warnings.push_back(where + ": the model has no such clip");
            continue;
        }
        if (!entry.is_object()) {
            warnings.push_back(where + ": expected an object");
            continue;
        }
        if (!ReadNumberField(entry, "length", clip->length) || !(clip->length >= 0))
            warnings.push_back(where + "/length: expected a number of seconds");
        if (auto loop = entry.find("loop"); loop != entry.end()) {
            if (loop->is_boolean()) clip->loop = loop->get<bool>();
            else warnings.push_back(where + "/loop: expected true or false");
        }
        auto events = entry.find("events");
        // Without "events" the clip keeps those it has; a list, even an empty one, replaces them.
        if (events == entry.end()) continue;
        if (!events->is_array()) {
            warnings.push_back(where + "/events: expected a list");
            continue;
        }
        clip->events.clear();
        for (size_t i = 0; i < events->size(); ++i) {
            const nlohmann::json& e = (*events)[i];
            const std::string at = where + "/events/" + std::to_string(i);
            AnimationEvent event;
            auto function = e.is_object() ? e.find("function") : e.end();
            if (function == e.end() || !function->is_string() || function->get<std::string>().empty()) {
                warnings.push_back(at + ": an event needs a \"function\" name");
                // An event without a function name has nothing to call and is dropped.
                continue;
            }
            event.function = function->get<std::string>();
            bool ok = ReadNumberField(e, "time", event.time) && ReadNumberField(e, "float", event.floatArg);
            // The argument kinds are tried in the order float, string, int, and the last one
            // present sets arg. An event with both "float" and "int" ends as Int, with floatArg
            // still filled in.
            if (e.contains("float")) event.arg = EventArgKind::Float;
            if (auto s = e.find("string"); s != e.end()) {
                ok = ok && s->is_string();
                if (s->is_string()) event.stringArg = s->get<std::string>();
                event.arg = EventArgKind::String;
            }
            if (auto n = e.find("int"); n != e.end()) {
                // Only whole JSON numbers pass: 2 is accepted, while 2.0 is stored as a floating
                // value and refused.
                ok = ok && n->is_number_integer();
                if (n->is_number_integer()) event.intArg = n->get<int>();
                event.arg = EventArgKind::Int;
            }
            // The event is still added; a string or int of the wrong type just keeps its default
            // value.
            if (!ok) warnings.push_back(at + ": time, float and int are numbers and string is text");
            // The sidecar's length was applied above, so the new one counts: in a clip of 1.2
            // seconds, an event at 1.5 moves to 1.2.
            event.time = std::clamp(event.time, 0.0f, clip->length);
            clip->events.push_back(std::move(event));
        }
        // The file may list events in any order, so sorting waits until the last one is in.
        clip->SortEvents();
    }
}

}  // namespace bf
