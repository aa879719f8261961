#pragma once
// The Back key in the menu: it closes what is open, innermost first (a panel of our own such as
// the settings, the quest panel, an open item strip, the world map), and only when nothing is
// left asks whether to quit.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class ItemSelector;
class Map;
class QuestView;

class MenuBack : public Behaviour {
public:
    Ref<QuestView> questView;
    std::vector<Ref<ItemSelector>> selectors;
    Ref<Map> map;
    Ref<SceneObject> quitPrompt;  // a BackClosable panel: Back again keeps playing

    // What one press of Back does.
    void Back();
    void Quit();

    void OnStart() override;
    void Update() override;
    static void Describe(TypeBuilder<MenuBack>& t);
};

}  // namespace bf
