/*
 * Prepares a map marker and shows whether the player's level unlocks it. OnCreate settles the
 * required level, collects the icon sprites and links the light beam to this marker; OnStart then
 * relies on these to set the beam, the way, the materials and the sprite colours. The look is set
 * once there, while IsUnlocked compares with the current level at each call.
 */
#include "game/missions/QuestMarker.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/ExtensionMethods.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestMarkerLight.h"
#include "game/missions/Xp.h"

namespace bf {
namespace {

// Without an Xp instance the player counts as level 1, so markers that ask for level 1 stay open.
int PlayerLevel() { return Xp::Instance ? Xp::Instance->Level() : 1; }

}  // namespace

bool QuestMarker::IsUnlocked() const { return PlayerLevel() >= minLevelToPlay; }

void QuestMarker::OnCreate() {
    // A level of 0 or less means "not set" and is taken from the quest; a positive one overrides
    // the quest's minLevel.
    if (minLevelToPlay <= 0) minLevelToPlay = quest ? quest->minLevel : 1;
    spriteRenderers.clear();
    for (SpriteRenderer* s : FindAllInChildren<SpriteRenderer>(true)) {
        s->sprite = icon;
        spriteRenderers.emplace_back(s);
    }
    SceneObject* beam = lightCylinder.Get();
    if (!beam) return;
    const std::vector<MeshRenderer*> meshes = beam->FindAllInChildren<MeshRenderer>(true);
    if (!meshes.empty()) {
        const Color lit = unlockMaterial ? unlockMaterial->color : Color::white;
        // Halfway to white: a channel of 0.2 becomes 0.6. Only the first mesh of the beam is
        // tinted.
        meshes.front()->SetColor(Lerp(lit, Color::white, 0.5f));
    }
    // The host link lets Map::MarkerAt turn a hit on the beam into this marker, even if the beam
    // is not among its children. An existing component is reused.
    ExtensionMethods::AddComponentOrGetIfExists<QuestMarkerLight>(*beam).host.Reset(this);
}

void QuestMarker::OnStart() {
    const bool unlocked = IsUnlocked();
    if (SceneObject* beam = lightCylinder.Get()) beam->SetActive(unlocked);
    if (Transform* way = wayRoot.Get()) {
        const int level = PlayerLevel();
        const int n = static_cast<int>(way->ChildCount());
        for (int k = 0; k < n; ++k) {
            Vector3 scale(absoluteWayScale, 10, absoluteWayScale);
            // Below the required level the way is hidden by a zero scale, at exactly that level it
            // tapers, and above it has full width. With absoluteWayScale 2 and four pieces, the
            // taper gives 2, 1.5, 1 and 0.5. The division by n is never reached with no children.
            if (level < minLevelToPlay) {
                scale = Vector3(0);
            } else if (level == minLevelToPlay) {
                const float width = static_cast<float>(n - k) * absoluteWayScale / static_cast<float>(n);
                scale = Vector3(width, 10, width);
            }
            way->Children()[static_cast<size_t>(k)]->SetLocalScale(scale);
        }
    }
    const std::shared_ptr<Material>& material = unlocked ? unlockMaterial : lockMaterial;
    for (const Ref<Renderer>& r : renderers)
        if (Renderer* renderer = r.Get()) renderer->material = material;
    // The sprites keep their own material and take just the colour of the chosen one, or white
    // when it is not set.
    const Color color = material ? material->color : Color::white;
    for (const Ref<SpriteRenderer>& s : spriteRenderers)
        if (SpriteRenderer* sprite = s.Get()) sprite->color = color;
}

void QuestMarker::Describe(TypeBuilder<QuestMarker>& t) {
    t.Field("locationPreview", &QuestMarker::locationPreview)
        .Field("quest", &QuestMarker::quest)
        .Field("minLevelToPlay", &QuestMarker::minLevelToPlay)
        .Field("lockMaterial", &QuestMarker::lockMaterial)
        .Field("unlockMaterial", &QuestMarker::unlockMaterial)
        .Field("renderers", &QuestMarker::renderers)
        .Field("icon", &QuestMarker::icon)
        .Field("lightCylinder", &QuestMarker::lightCylinder)
        .Field("wayRoot", &QuestMarker::wayRoot);
}

}  // namespace bf
