/*
 * Loads a glTF model and flattens its node tree into one mesh, with every vertex moved into the
 * model's space. The loader picks the root nodes, walks down from each while multiplying matrices,
 * and appends each triangle primitive it meets to the shared mesh. A reader turns accessors of
 * varying number formats into plain arrays and checks their ranges first. The first failure writes
 * one error text and returns false up the whole chain, so the half-built mesh is dropped.
 */
#include "engine/render/GltfMesh.h"

#include <tiny_gltf.h>

#include <glm/gtc/type_ptr.hpp>

namespace bf {

namespace {

// Holds references to the caller's model and error text, so it must not outlive either.
struct Reader {
    const tinygltf::Model& model;
    std::string& error;
    std::string where;

    // Returns false so that a caller can report and leave in a single return statement.
    bool Fail(const std::string& message) {
        error = where + ": " + message;
        return false;
    }

    // Every element of an accessor as floats (normalized integers scaled to 0..1), `components`
    // per element.
    bool Floats(int index, std::vector<float>& out, int& components) {
        if (index < 0 || index >= static_cast<int>(model.accessors.size())) return Fail("accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
        // A sparse accessor keeps replacement values outside its buffer view, so reading the view
        // alone would give wrong elements.
        if (a.sparse.isSparse) return Fail("sparse accessors are not supported");
        // An unknown type yields a negative count and a 3x3 or 4x4 matrix more than four; both are
        // refused below.
        components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (components <= 0 || components > 4 || size <= 0) return Fail("accessor " + std::to_string(index) + " has an unsupported type");
        out.assign(a.count * static_cast<size_t>(components), 0.0f);
        // Must come before the range check, where count - 1 would wrap around for an empty
        // accessor. Empty data is a success with an empty result.
        if (a.count == 0) return true;
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size()))
            return Fail("accessor " + std::to_string(index) + " has no buffer view");
        const tinygltf::BufferView& v = model.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(model.buffers.size())) return Fail("buffer view without a buffer");
        const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(v.buffer)].data;
        const size_t element = static_cast<size_t>(components * size);
        // A stride of zero means tightly packed elements; a larger one skips over interleaved
        // attributes.
        const size_t stride = v.byteStride ? v.byteStride : element;
        const size_t start = v.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a full stride: three 12-byte elements at
        // stride 16 end 44 bytes after start, not 48.
        const size_t end = start + (a.count - 1) * stride + element;
        if (stride < element || end > v.byteOffset + v.byteLength || end > data.size())
            return Fail("accessor " + std::to_string(index) + " reaches past its buffer");
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = data.data() + start + i * stride;
            for (int c = 0; c < components; ++c) {
                const unsigned char* q = p + c * size;
                float f = 0;
                switch (a.componentType) {
                    // Copied bytewise because the data may not be aligned for a float.
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? *q / 255.0f : *q; break;
                    case TINYGLTF_COMPONENT_TYPE_BYTE: {
                        const float s = static_cast<float>(static_cast<int8_t>(*q));
                        // Signed values have one extra negative step: -128 / 127 is about -1.008,
                        // so it is clamped to -1.
                        f = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t u;
                        std::memcpy(&u, q, 2);
                        f = a.normalized ? u / 65535.0f : u;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        int16_t s;
                        std::memcpy(&s, q, 2);
                        f = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        uint32_t u;
                        std::memcpy(&u, q, 4);
                        f = static_cast<float>(u);
                        break;
                    }
                    // INT and DOUBLE have a known size, so they pass the earlier size check and
                    // are turned away here.
                    default: return Fail("accessor " + std::to_string(index) + " has an unsupported component type");
                }
                out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = f;
            }
        }
        return true;
    }

    // Accepts the three unsigned types and yields 32-bit indices. It does not compare them with a
    // vertex count; AddPrimitive does that.
    bool Indices(int index, std::vector<uint32_t>& out) {
        if (index < 0 || index >= static_cast<int>(model.accessors.size())) return Fail("index accessor does not exist");
        const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            return Fail("indices must be unsigned integers");
        std::vector<float> unused;
        int components = 0;
        // Floats cannot hold every 32-bit index exactly: read 32-bit indices directly.
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
            if (!Floats(index, unused, components)) return false;
            out.resize(unused.size());
            // Values of 8 and 16 bits fit a float exactly, so the way through Floats loses
            // nothing.
            for (size_t i = 0; i < unused.size(); ++i) out[i] = static_cast<uint32_t>(unused[i]);
            return true;
        }
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size())) return Fail("indices without a buffer view");
        const tinygltf::BufferView& v = model.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(model.buffers.size())) return Fail("buffer view without a buffer");
        const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(v.buffer)].data;
        const size_t stride = v.byteStride ? v.byteStride : 4;
        const size_t start = v.byteOffset + a.byteOffset;
        // The count test comes first so that count - 1 cannot wrap. The end must lie within both
        // the view and the buffer, whichever stops sooner.
        if (a.count > 0 && (stride < 4 || start + (a.count - 1) * stride + 4 > std::min(data.size(), v.byteOffset + v.byteLength)))
            return Fail("indices reach past their buffer");
        out.resize(a.count);
        for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], data.data() + start + i * stride, 4);
        return true;
    }
};

// A full matrix wins over separate parts; a missing part falls back to no move, no turn or scale
// 1. Both glTF and glm store matrices by column, so the 16 numbers are copied in order.
Matrix4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Matrix4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    Vector3 t(0), s(1);
    Quaternion r = QuaternionIdentity;
    if (n.translation.size() == 3) t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    // The file stores x, y, z, w but the constructor takes w first: [0, 0, 0, 1] becomes w = 1, no
    // rotation.
    if (n.rotation.size() == 4) r = Quaternion(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]));
    return TRS(t, r, s);
}

// Reads and checks all of a primitive's data before appending, so a failing one adds nothing. A
// mode of -1 means none was set and counts as triangles; other modes, strips and fans included,
// add nothing and still succeed.
bool AddPrimitive(Reader& rd, const tinygltf::Primitive& prim, const Matrix4& matrix, Mesh& out) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // lines and points are not drawn
    auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    const int posIndex = attr("POSITION");
    if (posIndex < 0) return rd.Fail("a primitive has no POSITION");
    std::vector<float> pos, nrm, col, uv;
    int pc = 0, nc = 0, cc = 0, uc = 0;
    if (!rd.Floats(posIndex, pos, pc)) return false;
    if (pc != 3) return rd.Fail("POSITION must have three components");
    const size_t n = pos.size() / 3;
    // Two failures meet here: Floats has already written its own message, while a wrong shape has
    // not. An empty error text tells them apart, which relies on the text being empty when loading
    // starts.
    if (attr("NORMAL") >= 0 && (!rd.Floats(attr("NORMAL"), nrm, nc) || nc != 3 || nrm.size() / 3 != n))
        return rd.error.empty() ? rd.Fail("NORMAL does not match POSITION") : false;
    if (attr("COLOR_0") >= 0 && (!rd.Floats(attr("COLOR_0"), col, cc) || cc < 3 || col.size() / static_cast<size_t>(cc) != n))
        return rd.error.empty() ? rd.Fail("COLOR_0 does not match POSITION") : false;
    if (attr("TEXCOORD_0") >= 0 && (!rd.Floats(attr("TEXCOORD_0"), uv, uc) || uc != 2 || uv.size() / 2 != n))
        return rd.error.empty() ? rd.Fail("TEXCOORD_0 does not match POSITION") : false;
    std::vector<uint32_t> idx;
    if (prim.indices >= 0) {
        if (!rd.Indices(prim.indices, idx)) return false;
    } else {
        // Without indices the vertices are used in order, each group of three forming a triangle.
        idx.resize(n);
        for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
    }
    for (uint32_t i : idx)
        if (i >= n) return rd.Fail("an index points past the vertices");

    // Indices count from the primitive's own first vertex. With 100 vertices already in the mesh,
    // its index 2 must become 102.
    const uint32_t base = static_cast<uint32_t>(out.positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 halves
    // the normal's x before it is normalized.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
    for (size_t v = 0; v < n; ++v) {
        out.positions.push_back(Vector3(matrix * Vector4(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2], 1)));
        out.normals.push_back(nrm.empty() ? Vector3(0) : Normalized(normalMatrix * Vector3(nrm[v * 3], nrm[v * 3 + 1], nrm[v * 3 + 2])));
        // Colours may have three or four parts, so the step follows cc; with three, alpha becomes
        // 1.
        const size_t c = v * static_cast<size_t>(cc);
        out.colors.push_back(col.empty() ? Color::white : Color{col[c], col[c + 1], col[c + 2], cc == 4 ? col[c + 3] : 1.0f});
        out.uvs.push_back(uv.empty() ? Vector2(0) : Vector2(uv[v * 2], uv[v * 2 + 1]));
    }
    // A negative determinant means the matrix mirrors, which reverses the winding. Swapping the
    // last two corners, 0 1 2 to 0 2 1, keeps front faces in front.
    const bool mirrored = glm::determinant(glm::mat3(matrix)) < 0;
    // Leftover indices that form no whole triangle are dropped: 7 indices give two triangles.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        out.indices.push_back(base + idx[t]);
        out.indices.push_back(base + idx[mirrored ? t + 2 : t + 1]);
        out.indices.push_back(base + idx[mirrored ? t + 1 : t + 2]);
    }
    // The zero normals pushed above only held the places. This has to follow the index loop,
    // because the faces are taken from the indices just added.
    if (nrm.empty()) {
        // Normals from the faces, for this part only.
        Mesh part;
        part.positions.assign(out.positions.begin() + base, out.positions.end());
        part.indices.assign(out.indices.end() - static_cast<long>(idx.size() / 3 * 3), out.indices.end());
        // The part's vertices start at 0 again, so with a base of 100 index 102 returns to 2.
        for (uint32_t& i : part.indices) i -= base;
        part.RecalculateNormals();
        std::copy(part.normals.begin(), part.normals.end(), out.normals.begin() + base);
    }
    return true;
}

// Adds a node's mesh, then its children, passing the combined matrix down. A mesh used by several
// nodes is copied once for each, with that node's matrix applied.
bool AddNode(Reader& rd, int index, const Matrix4& parent, Mesh& out, int depth) {
    if (index < 0 || index >= static_cast<int>(rd.model.nodes.size())) return rd.Fail("node " + std::to_string(index) + " does not exist");
    // Roots start at depth 0. A node that leads back to itself would recurse without end, and this
    // limit turns that into an error.
    if (depth > 64) return rd.Fail("nodes nest too deep (a cycle?)");
    const tinygltf::Node& node = rd.model.nodes[static_cast<size_t>(index)];
    const Matrix4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
        if (node.mesh >= static_cast<int>(rd.model.meshes.size())) return rd.Fail("node " + node.name + " names a missing mesh");
        for (const tinygltf::Primitive& p : rd.model.meshes[static_cast<size_t>(node.mesh)].primitives)
            if (!AddPrimitive(rd, p, world, out)) return false;
    }
    for (int child : node.children)
        if (!AddNode(rd, child, world, out, depth + 1)) return false;
    return true;
}

}  // namespace

// Returns null with error filled on failure; on success error is left untouched.
std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& path, std::string& error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    const std::string file = path.string();
    // Only the exact extension .glb selects the binary loader; any other is read as JSON text.
    const bool binary = path.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file) : loader.LoadASCIIFromFile(&model, &err, &warn, file);
    if (!ok) {
        error = file + ": " + (err.empty() ? "cannot read the model" : err);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(path.stem().string());
    Reader rd{model, error, file};
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // A default scene that is unset or out of range falls back to the first. Nodes outside the
        // chosen scene are not loaded.
        const int s = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size()) ? model.defaultScene : 0;
        roots = model.scenes[static_cast<size_t>(s)].nodes;
    } else {
        // With no scenes, the roots are the nodes that no node lists as a child. If node 0 of
        // three lists node 1, the roots are 0 and 2; starting from node 1 as well would add it
        // twice.
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const tinygltf::Node& n : model.nodes)
            for (int c : n.children)
                if (c >= 0 && c < static_cast<int>(isChild.size())) isChild[static_cast<size_t>(c)] = true;
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (!isChild[i]) roots.push_back(static_cast<int>(i));
    }
    for (int r : roots)
        if (!AddNode(rd, r, Matrix4(1), *mesh, 0)) return nullptr;
    // Also reached when the model holds only lines or points, as those are skipped without an
    // error.
    if (mesh->positions.empty()) {
        error = file + ": the model has no triangles";
        return nullptr;
    }
    // Done once after the last node, so that the bounds cover every part.
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

}  // namespace bf
