/*
 * Turns one in-memory mesh into a glTF model holding one buffer, one primitive, one node and one
 * scene, then saves it through ReplaceFile. WriteGltfMesh copies each attribute with AddView,
 * which appends bytes to the shared buffer, and describes them with AddAccessor, whose index goes
 * into the primitive. Those indices are positions in the model's arrays, so entries are only ever
 * appended. NormalsFollowFaces decides whether the normals need storing at all.
 */
#include "engine/render/GltfMeshWriter.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/data/FileReplace.h"

namespace bf {

namespace {

// Appends raw bytes as a new buffer view (4-byte aligned) and returns its index.
int AddView(tinygltf::Model& model, const void* data, size_t bytes, int target) {
    // Buffer 0 must exist before the first call. The offset is taken after padding and before the
    // insert: with 6 bytes present, two zeros are added and the view starts at 8.
    std::vector<unsigned char>& buffer = model.buffers[0].data;
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    view.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), p, p + bytes);
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

int AddAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count, bool normalized = false) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.normalized = normalized;
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
}

// Flat-shaded meshes (no vertex shared between faces) get the same normals back from their
// triangles when they are read: leaving them out saves a third of the file.
bool NormalsFollowFaces(const Mesh& mesh) {
    Mesh faces;
    faces.positions = mesh.positions;
    faces.indices = mesh.indices;
    faces.RecalculateNormals();
    // Expects as many normals as positions, or none. For unit vectors the limit allows about a
    // quarter of a degree. The negated test also makes a NaN count as a difference, so such
    // normals are written out.
    for (size_t i = 0; i < mesh.normals.size(); ++i)
        if (!(glm::dot(faces.normals[i], mesh.normals[i]) > 0.99999f)) return false;
    return true;
}

}  // namespace

bool WriteGltfMesh(const Mesh& mesh, const std::filesystem::path& file, std::string& error) {
    // The later steps rest on this check: positions[0] seeds the extents, and every index is below
    // the vertex count, so narrowing to 16 bits loses nothing.
    if (!mesh.IsValid() || mesh.positions.empty()) {
        error = file.string() + ": the mesh is empty or malformed";
        return false;
    }
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "bowfront";
    model.buffers.emplace_back();
    const size_t n = mesh.positions.size();

    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    {
        const int view = AddView(model, mesh.positions.data(), n * sizeof(Vector3), TINYGLTF_TARGET_ARRAY_BUFFER);
        const int acc = AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        // glTF requires the minimum and maximum on the POSITION accessor.
        Vector3 lo = mesh.positions[0], hi = mesh.positions[0];
        for (const Vector3& p : mesh.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
        model.accessors[size_t(acc)].minValues = {lo.x, lo.y, lo.z};
        model.accessors[size_t(acc)].maxValues = {hi.x, hi.y, hi.z};
        prim.attributes["POSITION"] = acc;
    }
    // A valid mesh may have no normals, so the count is compared first, which also keeps
    // NormalsFollowFaces from being run for nothing.
    if (mesh.normals.size() == n && !NormalsFollowFaces(mesh)) {
        const int view = AddView(model, mesh.normals.data(), n * sizeof(Vector3), TINYGLTF_TARGET_ARRAY_BUFFER);
        prim.attributes["NORMAL"] = AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    }
    if (mesh.colors.size() == n) {
        std::vector<uint8_t> bytes(n * 4);
        // Clamping comes first because a value outside 0 to 1 would not fit the byte. Rounding to
        // nearest keeps the error small: 0.5 gives 127.5, stored as 128 and read as about 0.502.
        auto toByte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
        for (size_t i = 0; i < n; ++i) {
            const Color& c = mesh.colors[i];
            bytes[i * 4] = toByte(c.r), bytes[i * 4 + 1] = toByte(c.g), bytes[i * 4 + 2] = toByte(c.b), bytes[i * 4 + 3] = toByte(c.a);
        }
        const int view = AddView(model, bytes.data(), bytes.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
        prim.attributes["COLOR_0"] =
            AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, n, true);
    }
    {
        // With 65535 vertices the highest index is 65534, so the 16-bit value 65535, which glTF
        // reserves for primitive restart, never appears.
        const bool small = n <= 65535;
        std::vector<uint16_t> shorts;
        if (small) shorts.assign(mesh.indices.begin(), mesh.indices.end());
        const int view = small ? AddView(model, shorts.data(), shorts.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER)
                               : AddView(model, mesh.indices.data(), mesh.indices.size() * 4,
                                         TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        prim.indices = AddAccessor(model, view,
                                   small ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                   TINYGLTF_TYPE_SCALAR, mesh.indices.size());
    }
    model.buffers[0].uri.clear();

    tinygltf::Mesh m;
    m.name = mesh.name;
    m.primitives.push_back(prim);
    model.meshes.push_back(m);
    tinygltf::Node node;
    node.name = mesh.name;
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    // The mesh is reached from the default scene through node 0, so a reader that walks the scene
    // finds it.
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, indent the JSON and choose text over binary. The writer
    // is given the temporary path, and its result tells ReplaceFile whether the write worked.
    return ReplaceFile(
        file,
        [&](const std::filesystem::path& temp) { return writer.WriteGltfSceneToFile(&model, temp.string(), true, true, true, false); },
        error);
}

}  // namespace bf
