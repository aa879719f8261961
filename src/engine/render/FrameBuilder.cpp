/*
 * Turns a world's renderers, lights and post-process volumes into one RenderFrame: flat arrays of
 * instances, bones, sprite vertices and particles, and batches that name ranges in them. For each
 * camera, Build culls the renderers, describes the rest as Items, splits them into opaque and
 * transparent, sorts both groups and emits their batches. Sorting must come first, because the
 * emitters merge neighbours only. Shadow casters then take a similar path from the light's view.
 * The Item list is one static vector cleared before each use, so two builds must not overlap.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace bf {

namespace {

// One draw as the sorts and emitters see it, with borrowed pointers that must stay valid until the
// batches are emitted. Creation settles ties, which gives std::sort, itself not stable, a
// repeatable result.
struct Item {
    Renderer* renderer;
    const Mesh* mesh;
    const Material* material;
    const Texture* texture;
    Color color;  // the renderer's own or its material's
    float emission;
    BatchKind kind;
    float depth;
    int order;
    uint64_t creation;
};

std::vector<Item>& Items() {
    // Kept between frames so that its memory is reused; it allocates again only when a pass needs
    // more room than before.
    static std::vector<Item> items = [] {
        std::vector<Item> v;
        v.reserve(1024);
        return v;
    }();
    return items;
}

const Bounds& BoundsOf(Renderer& r, Bounds& cache, int& frame) {
    // Several cameras and the shadow pass share one computation per frame. A renderer that moves
    // after its first query keeps the earlier bounds until the frame count changes.
    if (frame != Time::frameCount) {
        cache = r.Bounds();
        frame = Time::frameCount;
    }
    return cache;
}

bool SameLook(const Item& a, const Item& b) { return a.material == b.material && a.color == b.color && a.emission == b.emission; }

bool OpaqueBefore(const Item& a, const Item& b) {
    // The kind leads, so plain meshes form one stretch that skinned draws do not interrupt. The
    // keys that follow put everything an instanced draw must share side by side.
    if (a.kind != b.kind) return a.kind < b.kind;
    // std::less orders unrelated pointers consistently, which the plain < does not promise.
    if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
    // Renderers with equal overrides sit together, so they still share instanced draws.
    const float ca[5] = {a.color.r, a.color.g, a.color.b, a.color.a, a.emission};
    const float cb[5] = {b.color.r, b.color.g, b.color.b, b.color.a, b.emission};
    for (int i = 0; i < 5; ++i)
        if (ca[i] != cb[i]) return ca[i] < cb[i];
    if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
    return a.creation < b.creation;
}

bool TransparentBefore(const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;  // far first
    if (a.order != b.order) return a.order < b.order;
    return a.creation < b.creation;
}

Matrix4 StaticMatrix(const Item& it) {
    // Reached for a skinned renderer that Describe turned into a plain mesh, because it has no
    // bones or its mesh no skin. It then stands where its root bone is, if it has one.
    if (it.renderer->Kind() == RendererKind::Skinned) {
        const auto* s = static_cast<const SkinnedMeshRenderer*>(it.renderer);
        if (s->rootBone) return s->rootBone->LocalToWorld();
    }
    return it.renderer->GetTransform().LocalToWorld();
}

void EmitSkinned(const Item& it, DrawBatch& b, RenderFrame& f) {
    const auto* s = static_cast<const SkinnedMeshRenderer*>(it.renderer);
    b.first = static_cast<uint32_t>(f.bones.size());
    // Makes room for the most bones possible, lets the renderer write in place and cuts the array
    // back to the number written. The address is taken after the resize, which may move the
    // buffer. For a skinned batch, first and count thus mean bones, not instances.
    f.bones.resize(f.bones.size() + SkinnedMeshRenderer::kMaxBones);
    const int n = s->WriteSkinMatrices(f.bones.data() + b.first, SkinnedMeshRenderer::kMaxBones);
    f.bones.resize(b.first + static_cast<size_t>(n));
    b.count = static_cast<uint32_t>(n);
}

DrawBatch BatchFor(const Item& it) {
    DrawBatch b;
    b.kind = it.kind;
    b.mesh = it.mesh;
    b.material = it.material;
    b.texture = it.texture;
    b.color = it.color;
    b.emission = it.emission;
    return b;
}

// Items sorted by OpaqueBefore: runs of one mesh and material become one instanced batch.
void EmitOpaque(std::span<const Item> items, RenderFrame& f) {
    for (size_t i = 0; i < items.size();) {
        const Item& head = items[i];
        DrawBatch b = BatchFor(head);
        if (head.kind == BatchKind::Skinned) {
            EmitSkinned(head, b, f);
            f.batches.push_back(b);
            ++i;
            continue;
        }
        b.first = static_cast<uint32_t>(f.instances.size());
        size_t j = i;
        // Sprites and particles count as transparent, so head is a plain mesh here and matches
        // itself. At least one instance is taken, and i moves on; a further opaque kind without
        // its own branch would make the outer loop stand still.
        while (j < items.size() && items[j].kind == BatchKind::Mesh && items[j].mesh == head.mesh && SameLook(items[j], head)) {
            f.instances.push_back(StaticMatrix(items[j]));
            ++j;
        }
        b.count = static_cast<uint32_t>(j - i);
        f.batches.push_back(b);
        i = j;
    }
}

// Items sorted far to near: meshes one at a time (each blends over what lies behind it), runs
// of sprites sharing a texture and material in one batch.
// Blended particles of one emitter, far to near along the camera's view, so the near ones cover
// the far ones. Added light needs no order.
void SortParticles(std::span<ParticleInstance> particles, const Vector3& eye, const Vector3& forward) {
    std::sort(particles.begin(), particles.end(), [&](const ParticleInstance& a, const ParticleInstance& b) {
        return glm::dot(a.position - eye, forward) > glm::dot(b.position - eye, forward);
    });
}

// Walks the sorted items and keeps their order. Sprites are joined only while they follow one
// another, since reaching past another item would draw it at the wrong depth.
void EmitTransparent(std::span<const Item> items, const Quaternion& cameraRotation, const Vector3& eye, RenderFrame& f) {
    for (size_t i = 0; i < items.size();) {
        const Item& head = items[i];
        DrawBatch b = BatchFor(head);
        if (head.kind == BatchKind::Particles) {
            // One draw per emitter.
            const auto* e = static_cast<const ParticleEmitter*>(head.renderer);
            const std::span<const ParticleInstance> live = e->Instances();
            b.first = static_cast<uint32_t>(f.particles.size());
            b.count = static_cast<uint32_t>(live.size());
            f.particles.insert(f.particles.end(), live.begin(), live.end());
            // Sorts just the part of the frame's array that this emitter has added; the emitter's
            // own list keeps its order.
            if (head.material->blend != BlendMode::Additive)
                SortParticles(std::span(f.particles).subspan(b.first), eye, cameraRotation * Vector3Forward);
            if (e->sprite) b.uvRect = Vector4(e->sprite->UvMin(), e->sprite->UvMax());
            b.flat = e->facing == ParticleFacing::Ground;
            f.batches.push_back(b);
            ++i;
            continue;
        }
        if (head.kind != BatchKind::Sprites) {
            if (head.kind == BatchKind::Skinned) {
                EmitSkinned(head, b, f);
            } else {
                b.first = static_cast<uint32_t>(f.instances.size());
                f.instances.push_back(StaticMatrix(head));
                b.count = 1;
            }
            f.batches.push_back(b);
            ++i;
            continue;
        }
        // Counted in quads, not vertices: with 8 vertices already there, first is 2. The count
        // below is in quads too.
        b.first = static_cast<uint32_t>(f.spriteVertices.size() / 4);
        size_t j = i;
        while (j < items.size() && items[j].kind == BatchKind::Sprites && items[j].texture == head.texture &&
               SameLook(items[j], head)) {
            const auto* s = static_cast<const SpriteRenderer*>(items[j].renderer);
            Vector3 c[4];
            s->Corners(cameraRotation, c);
            Vector2 uv0 = s->sprite->UvMin(), uv1 = s->sprite->UvMax();
            // Flipping swaps the texture edges and leaves the corners where they are.
            if (s->flipX) std::swap(uv0.x, uv1.x);
            if (s->flipY) std::swap(uv0.y, uv1.y);
            const Color32 color = Color32::FromColor(s->color);
            f.spriteVertices.push_back({c[0], {uv0.x, uv0.y}, color});
            f.spriteVertices.push_back({c[1], {uv1.x, uv0.y}, color});
            f.spriteVertices.push_back({c[2], {uv1.x, uv1.y}, color});
            f.spriteVertices.push_back({c[3], {uv0.x, uv1.y}, color});
            ++j;
        }
        b.count = static_cast<uint32_t>(j - i);
        f.batches.push_back(b);
        i = j;
    }
}

// Fills item from a renderer; false when it has nothing to draw.
bool Describe(Renderer& r, Item& it) {
    it.renderer = &r;
    it.mesh = nullptr;
    it.texture = nullptr;
    it.order = 0;
    it.creation = r.CreationIndex();
    it.material = &r.GetMaterial();
    it.color = r.GetColor();
    it.emission = r.emission;
    switch (r.Kind()) {
        case RendererKind::Mesh:
            it.mesh = static_cast<MeshRenderer&>(r).GetMesh();
            it.kind = BatchKind::Mesh;
            return it.mesh && !it.mesh->indices.empty();
        case RendererKind::Skinned: {
            const auto& s = static_cast<SkinnedMeshRenderer&>(r);
            it.mesh = s.mesh.get();
            // Skinning needs a skinned mesh as well as bones; without either, the mesh is drawn
            // rigidly.
            it.kind = it.mesh && it.mesh->IsSkinned() && !s.bones.empty() ? BatchKind::Skinned : BatchKind::Mesh;
            return it.mesh && !it.mesh->indices.empty();
        }
        case RendererKind::Sprite: {
            const auto& s = static_cast<SpriteRenderer&>(r);
            if (!s.sprite || !s.sprite->texture) return false;
            it.texture = s.sprite->texture.get();
            it.kind = BatchKind::Sprites;
            it.order = s.sortingOrder;
            return true;
        }
        case RendererKind::Particles: {
            const auto& e = static_cast<ParticleEmitter&>(r);
            it.material = &e.DrawMaterial();
            // Replaces the material and colour set above: an emitter draws with its own choice of
            // material, and that material's colour holds unless the renderer overrides it.
            // Likewise the sprite's texture goes before the material's.
            it.color = r.HasColorOverride() ? r.GetColor() : it.material->color;
            it.texture = e.sprite && e.sprite->texture ? e.sprite->texture.get() : it.material->texture.get();
            it.kind = BatchKind::Particles;
            return !e.Instances().empty();
        }
        case RendererKind::Other: return false;
    }
    return false;
}

bool IsTransparent(const Item& it) {
    // A colour alpha below 1 is enough: an opaque material with alpha 0.5 is sorted and drawn
    // among the transparent items.
    return it.kind == BatchKind::Sprites || it.kind == BatchKind::Particles || it.material->blend != BlendMode::Opaque || it.color.a < 1;
}

// The frame has a single shadow matrix, so one camera decides where it lies: the first one marked
// main, else the first in the list.
Camera* ShadowCamera(const RenderWorld& world) {
    for (Camera* c : world.cameras)
        if (c->isMain) return c;
    return world.cameras.empty() ? nullptr : world.cameras.front();
}

Matrix4 ShadowMatrix(const Camera& cam, const Light& light, int mapSize) {
    // The box is centred half the shadow distance ahead of the camera. A distance of 60 gives r =
    // 30, so the box is 60 wide and its centre lies 30 in front.
    const float r = std::max(light.shadowDistance, 1.0f) * 0.5f;
    const Transform& t = cam.GetTransform();
    const Vector3 center = t.Position() + t.Forward() * r;
    Vector3 dir = Normalized(light.Direction());
    if (SqrMagnitude(dir) == 0) dir = Vector3Down;
    // An up vector nearly parallel to the view direction would leave lookAt without a sideways
    // axis, so a steep light uses forward instead.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3Forward : Vector3Up;
    const float back = r + 100;  // room for casters above the shadowed area
    const Matrix4 view = glm::lookAtLH(center - dir * back, center, up);
    // With r = 30 the eye stands 130 behind the centre and the far plane lies at 210, which leaves
    // 80 beyond the centre.
    Matrix4 proj = glm::orthoLH_NO(-r, r, -r, r, 0.1f, back + r + 50);
    // Snap to whole shadow texels so the shadows do not crawl as the camera moves.
    const Vector4 origin = proj * view * Vector4(0, 0, 0, 1);
    // Clip space runs from -1 to 1, so half the map size is the number of texels per unit. On a
    // 2048 map an origin at 0.1 falls on texel 102.4; rounding to 102 shifts the projection by
    // -0.4 / 1024. The shift can go straight into the translation column because w is 1 in an
    // orthographic projection.
    const float half = static_cast<float>(mapSize) * 0.5f;
    const Vector2 texel(origin.x * half, origin.y * half);
    const Vector2 offset = (glm::round(texel) - texel) / half;
    proj[3][0] += offset.x;
    proj[3][1] += offset.y;
    return proj * view;
}

}  // namespace

void FrameBuilder::Build(RenderWorld* world, const Settings& settings, RenderFrame& f) {
    f.Clear();
    f.width = Screen::Width();
    f.height = Screen::Height();
    // std::clamp would let a NaN through, hence the check before it.
    f.renderScale = std::isfinite(settings.renderScale) ? std::clamp(settings.renderScale, 0.25f, 1.0f) : 1.0f;
    if (!world) return;
    std::vector<Item>& items = Items();

    // Cameras in ascending depth, equal depths in enabling order.
    Camera* order[32];
    int cameraCount = 0;
    for (Camera* c : world->cameras)
        if (cameraCount < 32) order[cameraCount++] = c;
    // Insertion sort: stable, and without the buffer std::stable_sort would allocate.
    for (int i = 1; i < cameraCount; ++i)
        for (int j = i; j > 0 && order[j]->depth < order[j - 1]->depth; --j) std::swap(order[j], order[j - 1]);

    for (int ci = 0; ci < cameraCount; ++ci) {
        const Camera& cam = *order[ci];
        const Transform& ct = cam.GetTransform();
        CameraPass pass;
        pass.viewProjection = cam.ViewProjection();
        pass.position = ct.Position();
        pass.right = ct.Right();
        pass.up = ct.Up();
        pass.clearColor = cam.clearColor;
        pass.clear = cam.clear;
        pass.fog = cam.fog;
        pass.fogColor = cam.fogColor;
        pass.fogStart = cam.fogStart;
        // Keeps the fog range at least 0.01 long, so that its length is never zero or negative.
        pass.fogEnd = std::max(cam.fogEnd, cam.fogStart + 0.01f);
        FrustumPlanes planes;
        PlanesFromMatrix(pass.viewProjection, planes);
        const Vector3 forward = ct.Forward();

        items.clear();
        for (Renderer* r : world->Renderers()) {
            // The mask holds the shift within 0 to 31; shifting a 32-bit value further is
            // undefined.
            const uint32_t layerBit = 1u << (static_cast<uint32_t>(r->Owner().Layer()) & 31u);
            if (!(cam.cullingMask & layerBit)) continue;
            const Bounds& b = BoundsOf(*r, r->cachedBounds, r->boundsFrame);
            if (!BoundsInPlanes(planes, b)) continue;
            Item it;
            if (!Describe(*r, it)) continue;
            it.depth = glm::dot(b.center - pass.position, forward);
            items.push_back(it);
        }
        // The partition may shuffle the items, which does no harm as both halves are sorted next.
        const auto split = std::partition(items.begin(), items.end(), [](const Item& it) { return !IsTransparent(it); });
        const size_t opaqueCount = static_cast<size_t>(split - items.begin());
        std::sort(items.begin(), split, OpaqueBefore);
        std::sort(split, items.end(), TransparentBefore);

        const std::span<const Item> all(items);
        pass.opaqueBegin = static_cast<uint32_t>(f.batches.size());
        EmitOpaque(all.first(opaqueCount), f);
        // One batch array serves all passes. Each camera's two ranges touch, and the next camera's
        // begin where these end.
        pass.opaqueEnd = pass.transparentBegin = static_cast<uint32_t>(f.batches.size());
        EmitTransparent(all.subspan(opaqueCount), ct.Rotation(), pass.position, f);
        pass.transparentEnd = static_cast<uint32_t>(f.batches.size());
        f.cameras.push_back(pass);
    }

    const Light* light = world->lights.empty() ? nullptr : world->lights.front();
    if (light) {
        f.light.direction = Normalized(light->Direction());
        f.light.color = light->color * light->intensity;
        f.light.color.a = 1;
        f.light.ambient = light->ambientColor;
    } else {
        // Without a light, white ambient alone lights the scene.
        f.light.color = Color::black;
        f.light.ambient = Color::white;
    }

    Camera* shadowCamera = ShadowCamera(*world);
    if (light && light->shadows && settings.shadows && light->shadowStrength > 0 && shadowCamera) {
        f.light.shadows = true;
        f.light.shadowStrength = Clamp01(light->shadowStrength);
        f.light.shadowViewProjection = ShadowMatrix(*shadowCamera, *light, settings.shadowMapSize);
        FrustumPlanes planes;
        PlanesFromMatrix(f.light.shadowViewProjection, planes);
        items.clear();
        for (Renderer* r : world->Renderers()) {
            if (!r->castShadows || r->Kind() == RendererKind::Sprite || r->Kind() == RendererKind::Particles) continue;
            const Bounds& b = BoundsOf(*r, r->cachedBounds, r->boundsFrame);
            if (!BoundsInPlanes(planes, b)) continue;
            Item it;
            // The order of the tests matters: Describe fills in the material that the other two
            // read. Transparent items cast no shadow.
            if (!Describe(*r, it) || IsTransparent(it) || !it.material->castShadows) continue;
            it.depth = 0;
            items.push_back(it);
        }
        // Casters need no material order: group by mesh alone so the depth pass batches more.
        for (Item& it : items) {
            // Safe to clear only now that castShadows has been read. Sorting and emitting opaque
            // items compare and copy the pointer but do not follow it.
            it.material = nullptr;
            it.color = Color::white;
            it.emission = 0;
        }
        std::sort(items.begin(), items.end(), OpaqueBefore);
        f.light.casterBegin = static_cast<uint32_t>(f.batches.size());
        EmitOpaque(items, f);
        f.light.casterEnd = static_cast<uint32_t>(f.batches.size());
    }

    float colorWeight = 0;
    Color vignetteColor{0, 0, 0, 1};
    float smoothness = 0;
    for (const PostProcessVolume* v : world->volumes) {
        const float w = Clamp01(v->weight);
        if (w <= 0) continue;
        // Each volume's say in the colour and smoothness is its vignette strength. Red at 0.5 and
        // blue at 0.25 add up to a vignette of 0.75 that is two thirds red and one third blue.
        const float vig = w * Clamp01(v->vignetteIntensity);
        f.post.vignette += vig;
        f.post.desaturation += w * Clamp01(v->desaturation);
        vignetteColor = vignetteColor + v->vignetteColor * vig;
        smoothness += Clamp01(v->vignetteSmoothness) * vig;
        colorWeight += vig;
    }
    if (colorWeight > 0) {
        // Divides by the unclamped sum: two volumes at 0.8 are averaged over 1.6, and the strength
        // itself is cut to 1 afterwards.
        f.post.vignetteColor = vignetteColor * (1.0f / colorWeight);
        f.post.smoothness = smoothness / colorWeight;
    }
    f.post.vignetteColor.a = 1;
    f.post.vignette = Clamp01(f.post.vignette);
    f.post.desaturation = Clamp01(f.post.desaturation);
}

}  // namespace bf
