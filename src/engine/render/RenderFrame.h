#pragma once
// What one frame draws, built on the CPU by the render system and handed to a backend. Every
// list is reused from frame to frame.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"

namespace bf {

class Mesh;
class Material;
class Texture;

enum class BatchKind : uint8_t { Mesh, Skinned, Sprites, Particles };

struct DrawBatch {
    BatchKind kind = BatchKind::Mesh;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture* texture = nullptr;  // sprites and particles
    Color color = Color::white;        // the renderers' colour: their override or the material's
    float emission = 0;
    Vector4 uvRect{0, 0, 1, 1};        // particles: the sprite's texture rectangle (min, max)
    bool flat = false;                 // particles: lying on the ground instead of facing the camera
    uint32_t first = 0;  // first instance matrix, bone matrix, sprite quad or particle
    uint32_t count = 0;  // instances, bones, quads or particles
};

// One camera-facing particle quad.
struct ParticleInstance {
    Vector3 position{0, 0, 0};  // world
    float size = 0;             // world units, side of the quad
    Color32 color{};
};

struct SpriteVertex {
    Vector3 position{0, 0, 0};
    Vector2 uv{0, 0};
    Color32 color{};
};

struct CameraPass {
    Matrix4 viewProjection{1};
    Vector3 position{0, 0, 0};
    Vector3 right{1, 0, 0}, up{0, 1, 0};  // the camera's axes, for facing quads
    Color clearColor;
    CameraClear clear = CameraClear::Color;
    bool fog = false;
    Color fogColor;
    float fogStart = 0, fogEnd = 1;
    uint32_t opaqueBegin = 0, opaqueEnd = 0;
    uint32_t transparentBegin = 0, transparentEnd = 0;
};

struct FrameLight {
    Vector3 direction{0, -1, 0};  // travel direction
    Color color{0, 0, 0, 1};      // intensity included
    Color ambient{1, 1, 1, 1};
    bool shadows = false;
    float shadowStrength = 0;
    Matrix4 shadowViewProjection{1};
    uint32_t casterBegin = 0, casterEnd = 0;
};

struct RenderFrame {
    int width = 0, height = 0;
    float renderScale = 1;  // the 3-D view is drawn at this part of width x height, then stretched
    std::vector<CameraPass> cameras;
    std::vector<DrawBatch> batches;
    std::vector<Matrix4> instances;
    std::vector<Matrix4> bones;
    std::vector<SpriteVertex> spriteVertices;  // four per quad
    std::vector<ParticleInstance> particles;
    FrameLight light;
    PostProcessParams post;

    void Clear() {
        cameras.clear();
        batches.clear();
        instances.clear();
        bones.clear();
        spriteVertices.clear();
        particles.clear();
        light = FrameLight{};
        post = PostProcessParams{};
    }
};

}  // namespace bf
