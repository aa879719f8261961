/*
 * Turns one press of Back into one step out of the menu. Back tries the layers in a fixed order
 * and returns after the first that it closes, so the order of the checks decides what counts as
 * innermost. The quit prompt is raised only when every check has failed.
 */
#include "game/ui/MenuBack.h"

#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "game/missions/ItemSelector.h"
#include "game/missions/Map.h"
#include "game/missions/QuestView.h"
#include "game/ui/BackClosable.h"

namespace bf {

void MenuBack::OnStart() {
    if (SceneObject* prompt = quitPrompt.Get()) prompt->SetActive(false);
}

void MenuBack::Back() {
    if (BackClosable::CloseInnermost()) return;
    if (QuestView* view = questView.Get(); view && view->Showing()) {
        view->Hide();
        return;
    }
    // Only the first open strip in list order is closed; another one takes another press.
    for (const Ref<ItemSelector>& s : selectors) {
        if (ItemSelector* selector = s.Get(); selector && selector->opened) {
            selector->Close();
            return;
        }
    }
    if (Map* m = map.Get(); m && m->discoverMapNow) {
        // A toggle, so it is called only while discoverMapNow is set; otherwise Back would switch
        // the other way.
        m->SwitchMap();
        return;
    }
    if (SceneObject* prompt = quitPrompt.Get()) prompt->SetActive(true);
}

void MenuBack::Quit() { Application::Quit(); }

void MenuBack::Update() {
    if (BackClosable::BackPressed()) Back();
}

void MenuBack::Describe(TypeBuilder<MenuBack>& t) {
    t.Field("questView", &MenuBack::questView)
        .Field("selectors", &MenuBack::selectors)
        .Field("map", &MenuBack::map)
        .Field("quitPrompt", &MenuBack::quitPrompt)
        .Method("Back", &MenuBack::Back)
        .Method("Quit", &MenuBack::Quit);
}

}  // namespace bf
