/*
 * Switches one camera between two views of the scene and turns taps into an open quest panel.
 * SwitchMap closes the curtain, Switch flips discoverMapNow behind it and ShowView derives camera,
 * light and object visibility from that flag alone, before the curtain opens again. Update runs
 * apart from this: it sends a new press through MarkerAt and hands the marker found to questView.
 */
#include "game/missions/Map.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/missions/QuestMarker.h"
#include "game/missions/QuestMarkerLight.h"
#include "game/missions/QuestView.h"
#include "game/ui/Curtain.h"

namespace bf {

// Both references are looked up once. No view is applied here, so until the first switch the scene
// looks as it was laid out, with discoverMapNow at its default false.
void Map::OnCreate() {
    light.Reset(FindFirst<Light>());
    cam.Reset(Camera::Main());
}

void Map::SwitchMap() {
    Curtain* curtain = Curtain::Instance.Get();
    // Without a curtain the view changes at once, and Switch then finds none to open either.
    if (!curtain) {
        Switch();
        return;
    }
    curtain->SetColor(Color::white);
    // The callback runs later, when the map may already be destroyed, so it holds a Ref and tests
    // it instead of capturing the raw pointer.
    Ref<Map> self(this);
    curtain->Close(curtainSwitchHalfTime, [self] {
        if (Map* map = self.Get()) map->Switch();
    });
}

void Map::Switch() {
    // The flag must flip before ShowView, which reads it. From false it becomes true: the camera
    // goes to mapCameraPos and turns orthographic, the light takes mapLightColor, and
    // OnDiscoverMapElements replace OnCharacterLibraryElements.
    discoverMapNow = !discoverMapNow;
    ShowView();
    if (Curtain* curtain = Curtain::Instance.Get()) curtain->Open(curtainSwitchHalfTime, nullptr);
}

// Sets the whole state for the current flag rather than toggling parts, so running it twice
// changes nothing. Each missing reference skips just its own part; the projection still changes
// when the camera place is empty.
void Map::ShowView() {
    if (Camera* camera = cam.Get()) {
        if (Transform* place = (discoverMapNow ? mapCameraPos : defaultCameraPos).Get()) {
            camera->GetTransform().SetPosition(place->Position());
            camera->GetTransform().SetRotation(place->Rotation());
        }
        camera->orthographic = discoverMapNow;
    }
    if (Light* l = light.Get()) l->color = discoverMapNow ? mapLightColor : menuLightColor;
    for (const Ref<SceneObject>& o : OnDiscoverMapElements)
        if (SceneObject* object = o.Get()) object->SetActive(discoverMapNow);
    for (const Ref<SceneObject>& o : OnCharacterLibraryElements)
        if (SceneObject* object = o.Get()) object->SetActive(!discoverMapNow);
}

void Map::CloseQuestDescription() {
    if (QuestView* view = questView.Get()) view->Hide();
}

QuestMarker* Map::MarkerAt(Vector2 screenPoint) const {
    const Camera* camera = cam.Get();
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    RaycastHit hit;
    // Triggers count as hits here. One hit decides the result: if its collider belongs to neither
    // a marker nor a beam, the answer is null, whatever lies behind it.
    if (!Physics::Raycast(ray.origin, ray.direction, hit, kPickDistance, kAllLayers, QueryTriggers::Use))
        return nullptr;
    if (!hit.collider) return nullptr;
    // The search goes up through the parents, so a collider on a child object still finds its
    // marker. A beam leads back through host, which QuestMarker::OnCreate fills in.
    if (QuestMarker* marker = hit.collider->FindInParents<QuestMarker>()) return marker;
    if (QuestMarkerLight* beam = hit.collider->FindInParents<QuestMarkerLight>()) return beam->host.Get();
    return nullptr;
}

void Map::Update() {
    QuestView* view = questView.Get();
    if (!view || view->Showing()) return;
    const PointerState pointer = Input::Pointer();
    // Acts on the frame of the press alone; a finger held down does not pick again.
    if (!pointer.pressedThisFrame) return;
    QuestMarker* marker = MarkerAt(pointer.position);
    if (!marker) return;
    view->Show();
    view->DisplayQuest(marker);
}

void Map::Describe(TypeBuilder<Map>& t) {
    t.Field("curtainSwitchHalfTime", &Map::curtainSwitchHalfTime)
        .Field("mapCameraPos", &Map::mapCameraPos)
        .Field("defaultCameraPos", &Map::defaultCameraPos)
        .Field("questView", &Map::questView)
        .Field("OnDiscoverMapElements", &Map::OnDiscoverMapElements)
        .Field("OnCharacterLibraryElements", &Map::OnCharacterLibraryElements)
        .Field("menuLightColor", &Map::menuLightColor)
        .Field("mapLightColor", &Map::mapLightColor)
        .Method("SwitchMap", &Map::SwitchMap)
        .Method("CloseQuestDescription", &Map::CloseQuestDescription);
}

}  // namespace bf
