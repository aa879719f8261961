/*
 * Gathers triangles as vertices, indices and runs, where a run is a contiguous stretch of indices
 * drawn with one texture. Setting a texture only records it; the next triangle opens a run if the
 * texture differs from the last run's. The runs therefore follow the index list in drawing order,
 * which copying underneath has to preserve.
 */
#include "engine/ui/UiMesh.h"

#include <cmath>

namespace bf {

void UiMesh::Clear() {
    vertices.clear();
    indices.clear();
    runs.clear();
    texture = nullptr;
}

void UiMesh::SetTexture(const Texture* t) { texture = t; }

UiRun& UiMesh::CurrentRun() {
    // Only the last run is considered, so textures A, B, A give three runs and later triangles
    // still draw over earlier ones.
    if (runs.empty() || runs.back().texture != texture)
        runs.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
    return runs.back();
}

uint32_t UiMesh::AddVertex(const UiVertex& v) {
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void UiMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Fetched before the indices are pushed, because a new run takes its firstIndex from the
    // current index count.
    UiRun& run = CurrentRun();
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    run.indexCount += 3;
}

void UiMesh::AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
    const uint32_t i = AddVertex(bl);
    AddVertex(tl);
    AddVertex(tr);
    AddVertex(br);
    // Both triangles share the diagonal from bottom-left to top-right and have the same winding.
    AddTriangle(i, i + 1, i + 2);
    AddTriangle(i + 2, i + 3, i);
}

void UiMesh::AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& c) {
    AddQuad({{min.x, min.y}, {uvMin.x, uvMin.y}, c}, {{min.x, max.y}, {uvMin.x, uvMax.y}, c},
            {{max.x, max.y}, {uvMax.x, uvMax.y}, c}, {{max.x, min.y}, {uvMax.x, uvMin.y}, c});
}

void UiMesh::AddCopiesBelow(const Vector2* offsets, int count, const Color& color, bool fadeWithGraphic) {
    if (count <= 0 || indices.empty()) return;
    scratchVertices.clear();
    scratchIndices.clear();
    scratchRuns.clear();
    const auto vertexCount = static_cast<uint32_t>(vertices.size());
    const auto indexCount = static_cast<uint32_t>(indices.size());
    // Grown with room to spare, so that a text a little longer than before needs no new buffer.
    const size_t copies = static_cast<size_t>(count) + 1;
    if (scratchVertices.capacity() < copies * vertexCount) scratchVertices.reserve(2 * copies * vertexCount);
    if (scratchIndices.capacity() < copies * indexCount) scratchIndices.reserve(2 * copies * indexCount);
    // The last pass adds the original unchanged, after the copies, so that it draws on top of
    // them.
    for (int c = 0; c <= count; ++c) {
        const bool original = c == count;
        // With 4 vertices and 2 offsets the bases are 0, 4 and 8, so the original's index 1
        // becomes 9.
        const uint32_t vertexBase = static_cast<uint32_t>(c) * vertexCount;
        const uint32_t indexBase = static_cast<uint32_t>(c) * indexCount;
        for (const UiVertex& v : vertices) {
            if (original) {
                scratchVertices.push_back(v);
                continue;
            }
            UiVertex copy = v;
            copy.position += offsets[c];
            copy.color = color;
            if (fadeWithGraphic) copy.color.a = color.a * v.color.a;
            scratchVertices.push_back(copy);
        }
        for (uint32_t i : indices) scratchIndices.push_back(i + vertexBase);
        for (UiRun r : runs) {
            r.firstIndex += indexBase;
            // Neighbouring runs with one texture are joined, so a mesh with a single texture stays
            // one run. Textures A and B repeat as A, B for each copy, since regrouping them would
            // change what lies on top.
            if (!scratchRuns.empty() && scratchRuns.back().texture == r.texture &&
                scratchRuns.back().firstIndex + scratchRuns.back().indexCount == r.firstIndex)
                scratchRuns.back().indexCount += r.indexCount;
            else
                scratchRuns.push_back(r);
        }
    }
    // The old buffers become the scratch space of the next call, so their capacity is reused.
    vertices.swap(scratchVertices);
    indices.swap(scratchIndices);
    runs.swap(scratchRuns);
}

// The absolute value makes winding irrelevant, and triangles that overlap are each counted in
// full.
float UiMesh::Area() const {
    double area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                      c = vertices[indices[i + 2]].position;
        area += std::fabs(static_cast<double>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y))) * 0.5;
    }
    return static_cast<float>(area);
}

}  // namespace bf
