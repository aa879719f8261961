/*
 * Turns the raw bytes behind glTF accessors into plain float or uint32 arrays. ReadFloats and
 * ReadUints both go through Locate, which checks the accessor, its buffer view and its buffer,
 * then fills a Located with a start address and a step. Component reads one value at a time from
 * that as a double, and the callers narrow it to their own type. No state is kept between calls,
 * but a Located points into the model's buffers and is usable only while those stay unchanged.
 */
#include "engine/animation/GltfReader.h"

#include <algorithm>
#include <cstring>

namespace bf::gltf {
namespace {

// The bytes of element i, component c; the accessor was checked by Locate.
struct Located {
    // Stays null for an accessor with no elements, which Locate accepts; the read loops then run
    // zero times and never touch it.
    const unsigned char* base = nullptr;
    // Bytes from one element to the next, more than the element's own size when attributes are
    // interleaved in one view.
    size_t stride = 0;
    size_t componentSize = 0;
    int components = 0;
    size_t count = 0;
    int componentType = 0;
    bool normalized = false;
};

// The component count has to match exactly: a VEC3 accessor cannot be read as four components, so
// callers with a choice must look at the type first.
bool Locate(const tinygltf::Model& m, int index, int wantedComponents, Located& out, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) {
        error = "accessor " + std::to_string(index) + " is sparse, which is not supported";
        return false;
    }
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (components <= 0 || componentSize <= 0) {
        error = "accessor " + std::to_string(index) + " has an unknown type";
        return false;
    }
    if (components != wantedComponents) {
        error = "accessor " + std::to_string(index) + " has " + std::to_string(components) + " components, expected " +
                std::to_string(wantedComponents);
        return false;
    }
    out.components = components;
    out.componentSize = static_cast<size_t>(componentSize);
    out.count = a.count;
    out.componentType = a.componentType;
    out.normalized = a.normalized;
    // An empty accessor needs no bytes, so it succeeds before its buffer view is looked up.
    if (a.count == 0) return true;
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) {
        error = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= m.buffers.size()) {
        error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(view.buffer)].data;
    const size_t elementSize = out.componentSize * static_cast<size_t>(components);
    // A byteStride of 0 means the elements are tightly packed.
    out.stride = view.byteStride > 0 ? view.byteStride : elementSize;
    const size_t start = view.byteOffset + a.byteOffset;
    // Counts beyond the view's size cannot fit (and must not overflow the product below).
    const bool fits = a.count <= view.byteLength && out.stride <= view.byteLength && a.byteOffset <= view.byteLength;
    // The last element needs only its own bytes, not a whole stride: three float VEC3s at stride
    // 16 need 16 * 2 + 12 = 44 bytes, not 48.
    const size_t needed = fits ? a.byteOffset + out.stride * (a.count - 1) + elementSize : 0;
    if (!fits || needed > view.byteLength || view.byteOffset + view.byteLength > data.size()) {
        error = "accessor " + std::to_string(index) + " reaches past the end of its buffer";
        return false;
    }
    out.base = data.data() + start;
    return true;
}

template <class T>
T Load(const unsigned char* p) {
    T v;
    // Offsets and strides come from the file, so p may not be aligned for T; a copy works at any
    // address.
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// A double holds every 8, 16 and 32 bit integer exactly, so ReadUints gets large indices back
// unchanged.
double Component(const Located& l, size_t element, int component) {
    const unsigned char* p = l.base + element * l.stride + static_cast<size_t>(component) * l.componentSize;
    switch (l.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return Load<float>(p);
        case TINYGLTF_COMPONENT_TYPE_DOUBLE: return Load<double>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return l.normalized ? Load<uint8_t>(p) / 255.0 : Load<uint8_t>(p);
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // The signed range is lopsided: -128 / 127 is about -1.008, so the lowest value is
            // clamped to -1.
            return l.normalized ? std::max(Load<int8_t>(p) / 127.0, -1.0) : Load<int8_t>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return l.normalized ? Load<uint16_t>(p) / 65535.0 : Load<uint16_t>(p);
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return l.normalized ? std::max(Load<int16_t>(p) / 32767.0, -1.0) : Load<int16_t>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return Load<uint32_t>(p);
        case TINYGLTF_COMPONENT_TYPE_INT: return Load<int32_t>(p);
        default: return 0;
    }
}

}  // namespace

int Count(const tinygltf::Model& m, int accessor) {
    if (accessor < 0 || static_cast<size_t>(accessor) >= m.accessors.size()) return -1;
    return static_cast<int>(m.accessors[static_cast<size_t>(accessor)].count);
}

bool ReadFloats(const tinygltf::Model& m, int accessor, int components, std::vector<float>& out, std::string& error) {
    Located l;
    if (!Locate(m, accessor, components, l, error)) return false;
    // Elements lie end to end without the stride's gaps: component 1 of element 2 of a VEC3 lands
    // at 2 * 3 + 1 = 7.
    out.resize(l.count * static_cast<size_t>(components));
    for (size_t i = 0; i < l.count; ++i)
        for (int c = 0; c < components; ++c)
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = static_cast<float>(Component(l, i, c));
    return true;
}

bool ReadUints(const tinygltf::Model& m, int accessor, int components, std::vector<uint32_t>& out,
               std::string& error) {
    Located l;
    if (!Locate(m, accessor, components, l, error)) return false;
    // Normalized integers are refused as well, since Component returns them as fractions and the
    // cast below would cut 0.5 to 0.
    if (l.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT || l.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE ||
        l.normalized) {
        error = "accessor " + std::to_string(accessor) + " holds no whole numbers";
        return false;
    }
    out.resize(l.count * static_cast<size_t>(components));
    for (size_t i = 0; i < l.count; ++i)
        for (int c = 0; c < components; ++c) {
            const double v = Component(l, i, c);
            // Checked before the cast, because converting a negative double to uint32_t is
            // undefined. On this failure out is already resized and partly filled.
            if (v < 0) {
                error = "accessor " + std::to_string(accessor) + " holds a negative index";
                return false;
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = static_cast<uint32_t>(v);
        }
    return true;
}

}  // namespace bf::gltf
