/*
 * Makes materials as shared pointers: a new one per Create call, one common fallback from Default.
 */
#include "engine/render/Material.h"

namespace bf {

std::shared_ptr<Material> Material::Create(const Color& c, bool lit) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->lit = lit;
    return m;
}

const std::shared_ptr<Material>& Material::Default() {
    // Built on the first call; changing it affects every user of the fallback.
    static const std::shared_ptr<Material> fallback = [] {
        auto m = std::make_shared<Material>("Default");
        return m;
    }();
    return fallback;
}

}  // namespace bf
