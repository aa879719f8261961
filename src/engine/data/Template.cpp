/*
 * Turns a template file into a shared Template, logging the reason and returning null if it cannot
 * be read or its top level is not an object; nothing inside the object is checked here.
 */
#include "engine/data/Template.h"

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonFile.h"

namespace bf {

std::unique_ptr<Template> Template::Load(const AssetFile& file) {
    std::string error;
    std::optional<nlohmann::json> json = ReadJsonFile(file.path, file.relative, error);
    if (!json) {
        LogError("{}", error);
        return nullptr;
    }
    if (!json->is_object()) {
        LogError("{}: a template is one object, not {}", file.relative, json->type_name());
        return nullptr;
    }
    return std::make_unique<Template>(file.name, file.relative, std::move(*json));
}

}  // namespace bf
