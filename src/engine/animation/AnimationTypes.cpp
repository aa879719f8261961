/*
 * Makes the animation module known to the data layer, so that scene files can name its components
 * and enum values and asset references can load models and controllers. Both loaders log the
 * reason when a file cannot be read and return null.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Model.h"
#include "engine/animation/ModelInstance.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ReadContext.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void RegisterAnimationTypes(TypeRegistry& r) {
    r.Enum<AnimatorCullingMode>("AnimatorCullingMode",
                                {{"AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate},
                                 {"CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms},
                                 {"CullCompletely", AnimatorCullingMode::CullCompletely}});
    // The field and method tables behind this name come from the type's own Describe.
    r.Component<Animator>("Animator");
    r.Component<ModelInstance>("ModelInstance");

    Assets::RegisterLoader<Model>(AssetKind{"models", {".gltf", ".glb"}}, [](const AssetFile& f) {
        std::string error;
        std::unique_ptr<Model> model = Model::Load(f.path, f.relative, error);
        if (!model) LogError("{}", error);
        return model;
    });
    Assets::RegisterLoader<AnimatorController>(
        AssetKind{"animators", {".animator.json"}}, [](const AssetFile& f) -> std::unique_ptr<AnimatorController> {
            std::string error;
            std::optional<nlohmann::json> json = ReadJsonFile(f.path, f.relative, error);
            if (!json) {
                LogError("{}", error);
                return nullptr;
            }
            // Made with the relative path of the asset, the same name the read errors above carry.
            ReadContext ctx(f.relative);
            std::unique_ptr<AnimatorController> controller =
                AnimatorController::Read(*json, ctx, &AnimatorController::AssetClip);
            // Read may give nothing. The name comes from the file, and the animator's warnings
            // show it.
            if (controller) controller->name = f.name;
            return controller;
        });
}

}  // namespace bf
