#pragma once
// The whole engine headless with the game's types, and the pieces of progression built whole
// before their hooks run: items, an inventory, an experience bar and the archer to pick up at.
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "World.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/missions/Inventory.h"
#include "game/missions/Item.h"
#include "game/missions/Xp.h"
#include "game/player/Player.h"

namespace bf::test {

struct MissionsWorld {
    explicit MissionsWorld(float frameTime = 1.0f / 60.0f) : world(Options(frameTime)) {}
    explicit MissionsWorld(World::Options o) : world(std::move(o)) {}

    static World::Options Options(float frameTime) {
        World::Options o;
        o.frameTime = frameTime;
        o.installSystems = true;
        o.registerTypes = &RegisterGameTypes;
        return o;
    }

    Item& MakeItem(Item::ItemSubType type, float startProgress, std::vector<ItemEffect> effects = {}) {
        Item& item = items.emplace_back();
        item.SubType = type;
        item.startProgress = startProgress;
        item.effects = std::move(effects);
        return item;
    }

    Inventory& MakeInventory(const std::vector<const Item*>& list) {
        Scene& scene = world.GetScene();
        SceneObject& o = scene.BeginConstruction("Inventory");
        auto& inventory = o.AddComponent<Inventory>();
        inventory.items = list;
        inventory.Equipped.Subscribe(&o, [this](const Item* item) { equipped.push_back(item); });
        scene.EndConstruction(o);
        return inventory;
    }

    // A bar with a text, a fill, badges and a pick-up source, as the mission scenes hold it.
    Xp& MakeXp() {
        Scene& scene = world.GetScene();
        SceneObject& text = world.Create("XpText");
        valueText = &text.AddComponent<Text>();
        SceneObject& fill = world.Create("XpFill");
        fillImage = &fill.AddComponent<Image>();
        SceneObject& o = scene.BeginConstruction("Xp");
        auto& xp = o.AddComponent<Xp>();
        o.AddComponent<Image>();
        auto& source = o.AddComponent<AudioSource>();
        source.playOnAwake = false;
        xp.valueText = valueText;
        xp.fillImage = fillImage;
        xp.XpCrystal = Assets::Load<Template>("templates/missions/xp_crystal");
        xp.bubbleTemplate = Assets::Load<Template>("templates/missions/bubble");
        xp.minPitch = 1;
        xp.pitchOctaveDownTime = 1;
        xp.semitonePerScore = 1;
        scene.EndConstruction(o);
        return xp;
    }

    // The archer standing at `position`, his hips 1 m above it.
    SceneObject& MakeArcher(Vector3 position) {
        Scene& scene = world.GetScene();
        SceneObject& archer = scene.BeginConstruction("Archer");
        archer.SetTag("Player");
        archer.GetTransform().SetPosition(position);
        SceneObject& hips = scene.CreateObject("hips", &archer.GetTransform());
        hips.GetTransform().SetLocalPosition({0, 1, 0});
        archer.AddComponent<Player>().hips = &hips.GetTransform();
        scene.EndConstruction(archer);
        return archer;
    }

    World world;
    std::deque<Item> items;  // stable addresses
    std::vector<const Item*> equipped;
    Text* valueText = nullptr;
    Image* fillImage = nullptr;
};

}  // namespace bf::test
