#pragma once
// A template: a tree of objects in assets/templates/**.template.json, instantiated as many times
// as needed (see Instantiate.h). Loaded once through Assets and shared; pools key on its address.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace bf {

struct AssetFile;

class Template {
public:
    Template(std::string name, std::string file, nlohmann::json root)
        : name(std::move(name)), file(std::move(file)), root(std::move(root)) {}

    const std::string& Name() const { return name; }  // "walker"
    const std::string& File() const { return file; }  // "templates/zombies/walker.template.json"
    const nlohmann::json& Root() const { return root; }

    // Errors in the template's own data are logged by its first instantiation only.
    bool ErrorsShown() const { return errorsShown; }
    void MarkErrorsShown() const { errorsShown = true; }

    // The loader behind Assets::Load<Template>.
    static std::unique_ptr<Template> Load(const AssetFile& file);

private:
    std::string name;
    std::string file;
    nlohmann::json root;
    mutable bool errorsShown = false;
};

}  // namespace bf
