#pragma once
// The menu's two views on one camera: the character podium and the world map, switched behind
// the white curtain. On the map a tap on a quest marker (or its beam) opens the quest panel;
// taps are not picked while the panel is open.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace bf {

class Camera;
class Light;
class QuestMarker;
class QuestView;
class Transform;
template <class T>
class TypeBuilder;

class Map : public Behaviour {
public:
    static constexpr float kPickDistance = 10000;  // world units

    float curtainSwitchHalfTime = 0.3f;  // seconds to close, and again to open
    Ref<Transform> mapCameraPos;
    Ref<Transform> defaultCameraPos;
    Ref<QuestView> questView;
    std::vector<Ref<SceneObject>> OnDiscoverMapElements;
    std::vector<Ref<SceneObject>> OnCharacterLibraryElements;
    Color menuLightColor = Color::white;
    Color mapLightColor = Color::white;
    bool discoverMapNow = false;
    Ref<Camera> cam;
    Ref<Light> light;

    void SwitchMap();
    void CloseQuestDescription();
    // The marker under a screen point, through its beam too; null when none.
    QuestMarker* MarkerAt(Vector2 screenPoint) const;

    void OnCreate() override;
    void Update() override;

    static void Describe(TypeBuilder<Map>& t);

private:
    void Switch();
    void ShowView();
};

}  // namespace bf
