/*
 * Describes the render types to the type registry, by the names and members that data may use, and
 * gives the asset system a function for turning a mesh, material or texture file into an object.
 * RegisterRenderTypes does both and is the only entry point; the three loaders are plain functions
 * it hands over. The two halves meet in LoadMaterialAsset, which looks up the Material record made
 * here and lets the registry fill the object through it. A loader that fails returns null once the
 * cause has been reported.
 */
#include "engine/render/RenderTypes.h"

#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace bf {

namespace {

// LoadGltfMesh returns shared ownership while a loader returns a unique pointer, and a shared
// pointer cannot release its object. The contents are therefore moved into a new Mesh. The source
// is left moved-from, so LoadGltfMesh must not hand out a mesh that something else still uses.
std::unique_ptr<Mesh> LoadMeshAsset(const AssetFile& f) {
    std::string error;
    std::shared_ptr<Mesh> mesh = LoadGltfMesh(f.path, error);
    if (!mesh) {
        LogError("{}", error);
        return nullptr;
    }
    auto owned = std::make_unique<Mesh>(std::move(*mesh));
    owned->name = f.name;
    return owned;
}

// Texture::Load logs its own failures, so null is passed on here without a second message.
std::unique_ptr<Texture> LoadTextureAsset(const AssetFile& f) {
    std::shared_ptr<Texture> t = Texture::Load(f.path.string());
    if (!t) return nullptr;
    // ResourceId declares only copying, which gives a new number, so the moved-to texture has a
    // different Id() from the one that was loaded. Size, pixels and version carry over unchanged.
    auto owned = std::make_unique<Texture>(std::move(*t));
    // Texture::Load names the texture after its full path; the asset's name replaces that.
    owned->name = f.name;
    return owned;
}

// Starts from a default Material and lets the registry overwrite the members that the JSON sets.
// Null means either that ReadJsonFile gave no document or that the top level is something other
// than an object, such as an array.
std::unique_ptr<Material> LoadMaterialAsset(const AssetFile& f) {
    std::string error;
    std::optional<nlohmann::json> json = ReadJsonFile(f.path, f.relative, error);
    if (!json) {
        LogError("{}", error);
        return nullptr;
    }
    auto material = std::make_unique<Material>(f.name);
    const TypeRegistry& registry = TypeRegistry::Get();
    // Without a Material record the JSON content goes unused and the caller gets a material with
    // default values, so RegisterRenderTypes has to run before materials are loaded.
    const TypeRecord* record = registry.Find<Material>();
    ReadContext ctx(f.relative);
    if (!json->is_object()) {
        ctx.Error("a material is a JSON object");
        return nullptr;
    }
    // A field that does not read keeps its default and is reported; the material stays usable.
    if (record) registry.ReadFields(*record, material.get(), *json, ctx);
    return material;
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
    // The strings are the spellings used in data, so renaming one breaks files that contain it.
    // The C++ enumerators can be renamed freely.
    r.Enum<PrimitiveType>("PrimitiveType", {{"None", PrimitiveType::None},
                                            {"Box", PrimitiveType::Box},
                                            {"Sphere", PrimitiveType::Sphere},
                                            {"Capsule", PrimitiveType::Capsule},
                                            {"Cylinder", PrimitiveType::Cylinder},
                                            {"Plane", PrimitiveType::Plane},
                                            {"Quad", PrimitiveType::Quad}});
    r.Enum<BlendMode>("BlendMode", {{"Opaque", BlendMode::Opaque}, {"Transparent", BlendMode::Transparent}, {"Additive", BlendMode::Additive}});
    r.Enum<CameraClear>("CameraClear", {{"Color", CameraClear::Color}, {"DepthOnly", CameraClear::DepthOnly}, {"Nothing", CameraClear::Nothing}});

    // LoadMaterialAsset reads through this same record, so a Material member left off the list
    // cannot be set from a material file.
    r.Struct<Material>("Material")
        .Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("lit", &Material::lit)
        .Field("vertexColors", &Material::vertexColors)
        .Field("blend", &Material::blend)
        .Field("receiveShadows", &Material::receiveShadows)
        .Field("castShadows", &Material::castShadows)
        .Field("doubleSided", &Material::doubleSided)
        .Field("fog", &Material::fog)
        .Field("renderQueue", &Material::renderQueue);

    r.Component<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("clearColor", &Camera::clearColor)
        .Field("clear", &Camera::clear)
        .Field("isMain", &Camera::isMain)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("fog", &Camera::fog)
        .Field("fogColor", &Camera::fogColor)
        .Field("fogStart", &Camera::fogStart)
        .Field("fogEnd", &Camera::fogEnd);
    r.Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowDistance", &Light::shadowDistance);
    r.Component<PostProcessVolume>("PostProcessVolume")
        .Field("weight", &PostProcessVolume::weight)
        .Field("vignetteColor", &PostProcessVolume::vignetteColor)
        .Field("vignetteIntensity", &PostProcessVolume::vignetteIntensity)
        .Field("vignetteSmoothness", &PostProcessVolume::vignetteSmoothness)
        .Field("desaturation", &PostProcessVolume::desaturation);

    // The mesh is bound directly to its member, while primitive goes through a getter and setter
    // pair, so a value coming from data has the same effect as a call to SetPrimitive.
    r.Component<MeshFilter>("MeshFilter")
        .Field("mesh", &MeshFilter::mesh)
        .Property("primitive", &MeshFilter::Primitive, &MeshFilter::SetPrimitive);
    // Renderer is abstract because Bounds is pure virtual, so this entry serves as the base that
    // the concrete renderers below name as their second template argument. The members listed here
    // are not repeated there.
    r.Component<Renderer>("Renderer")
        .Field("material", &Renderer::material)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("useOwnColor", &Renderer::useOwnColor)
        .Field("ownColor", &Renderer::ownColor)
        .Field("emission", &Renderer::emission)
        .Method("ResetColor", &Renderer::ResetColor);
    r.Component<MeshRenderer, Renderer>("MeshRenderer");
    // The inverse bind matrices are not listed, so code has to supply them; the skinning code uses
    // identity for a bone that has none.
    r.Component<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer")
        .Field("mesh", &SkinnedMeshRenderer::mesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
    r.Component<SpriteRenderer, Renderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("billboard", &SpriteRenderer::billboard)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);

    // A gradient is read as one value by FromJson instead of member by member, so that function
    // alone decides its JSON form.
    r.Value<ColorGradient>("ColorGradient", &ColorGradient::FromJson);
    r.Enum<ParticleSpace>("ParticleSpace", {{"World", ParticleSpace::World}, {"Local", ParticleSpace::Local}});
    r.Enum<ParticleFacing>("ParticleFacing", {{"Camera", ParticleFacing::Camera}, {"Ground", ParticleFacing::Ground}});
    r.Struct<ParticleBurst>("ParticleBurst").Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    r.Component<ParticleEmitter, Renderer>("ParticleEmitter");

    // Each kind pairs a folder name with the extensions its loader takes, so supporting another
    // extension means both listing it here and having the loader understand it.
    Assets::RegisterLoader<Mesh>(AssetKind{"models", {".gltf", ".glb"}}, LoadMeshAsset);
    Assets::RegisterLoader<Material>(AssetKind{"materials", {".json"}}, LoadMaterialAsset);
    Assets::RegisterLoader<Texture>(AssetKind{"textures", {".png"}}, LoadTextureAsset);
}

}  // namespace bf
