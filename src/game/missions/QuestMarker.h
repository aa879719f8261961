#pragma once
// A quest's marker on the world map: unlocked once the player's level reaches its minimum, lit
// by a beam while unlocked, with the trail leading to it thinning out towards a marker reached at
// this very level. The level is read once, before the first frame.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Material;
class Quest;
class Renderer;
struct Sprite;
class SpriteRenderer;
class Transform;
template <class T>
class TypeBuilder;

class QuestMarker : public Behaviour {
public:
    static constexpr float absoluteWayScale = 8.0f;  // a trail segment's full width
    static constexpr bool showFarQuests = true;

    std::shared_ptr<Sprite> locationPreview;
    const Quest* quest = nullptr;
    int minLevelToPlay = 0;  // 0: the quest's own minimum
    std::shared_ptr<Material> lockMaterial;
    std::shared_ptr<Material> unlockMaterial;
    std::vector<Ref<Renderer>> renderers;
    std::shared_ptr<Sprite> icon;
    Ref<SceneObject> lightCylinder;  // optional beam, tappable like the marker
    Ref<Transform> wayRoot;          // optional: its children are the trail's segments
    std::vector<Ref<SpriteRenderer>> spriteRenderers;

    // Level 1 without an experience bar in the scene.
    bool IsUnlocked() const;

    void OnCreate() override;
    void OnStart() override;

    static void Describe(TypeBuilder<QuestMarker>& t);
};

}  // namespace bf
