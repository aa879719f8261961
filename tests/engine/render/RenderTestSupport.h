#pragma once
// Scenes built in code for the render tests, and an off-screen render system when GL is there.
#include <memory>

#include "World.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace bf::test {

// The game's framing: a camera on +x looking along -x at the play plane x = 0.
inline Camera& AddGameCamera(World& world, Vector3 position = {10, 1, 0}) {
    SceneObject& o = world.Create("Camera");
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetRotation(LookRotation(Vector3Left));
    Camera& c = o.AddComponent<Camera>();
    c.clearColor = Color::black;
    return c;
}

inline MeshRenderer& AddBox(World& world, Vector3 position, std::shared_ptr<Material> material, Vector3 size = Vector3(1)) {
    SceneObject& o = world.Create("Box");
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetLocalScale(size);
    o.AddComponent<MeshFilter>().mesh = SharedPrimitive(PrimitiveType::Box);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.material = std::move(material);
    return r;
}

// Null when no GL context can be made here (the caller skips).
inline RenderSystem* AddOffscreenRenderer(World& world, int width = 320, int height = 180) {
    auto system = RenderSystem::Create(RenderMode::Offscreen, width, height);
    if (!system) return nullptr;
    return &world.GetEngine().AddSystem(std::move(system));
}

inline Color32 PixelAt(const std::vector<Color32>& pixels, int width, int x, int yFromTop) {
    return pixels[static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

}  // namespace bf::test

#include "engine/render/SkinnedMeshRenderer.h"

namespace bf::test {

// A 0.5 x 2 x 0.5 column standing on the origin: its lower half follows bone 0, its upper half
// bone 1 (which sits 1 above bone 0 in the bind pose).
inline std::shared_ptr<Mesh> TwoBoneColumn() {
    std::shared_ptr<Mesh> box = CreateBox({0.5f, 2, 0.5f});
    auto m = std::make_shared<Mesh>(*box);
    m->name = "Column";
    for (Vector3& p : m->positions) p.y += 1;
    m->boneIndices.assign(m->positions.size(), glm::u16vec4(0));
    m->boneWeights.assign(m->positions.size(), Vector4(1, 0, 0, 0));
    for (size_t i = 0; i < m->positions.size(); ++i)
        if (m->positions[i].y > 1) m->boneIndices[i] = glm::u16vec4(1, 0, 0, 0);
    m->RecalculateBounds();
    return m;
}

struct SkinnedColumn {
    SceneObject* root;
    Transform* bones[2];
    SkinnedMeshRenderer* renderer;
};

inline SkinnedColumn AddSkinnedColumn(World& world, Vector3 position, std::shared_ptr<Material> material) {
    SkinnedColumn c{};
    c.root = &world.Create("Character");
    c.root->GetTransform().SetPosition(position);
    SceneObject& hips = world.Create("Hips", &c.root->GetTransform());
    SceneObject& chest = world.Create("Chest", &hips.GetTransform());
    chest.GetTransform().SetLocalPosition({0, 1, 0});
    c.bones[0] = &hips.GetTransform();
    c.bones[1] = &chest.GetTransform();
    SceneObject& body = world.Create("Body", &c.root->GetTransform());
    c.renderer = &body.AddComponent<SkinnedMeshRenderer>();
    c.renderer->mesh = TwoBoneColumn();
    c.renderer->bones = {c.bones[0], c.bones[1]};
    c.renderer->inverseBindMatrices = {Matrix4(1), glm::inverse(TRS({0, 1, 0}, QuaternionIdentity, Vector3(1)))};
    c.renderer->rootBone = c.bones[0];
    c.renderer->material = std::move(material);
    return c;
}

}  // namespace bf::test
