/*
 * Builds the scene that player tests run in and hands out pointers to its parts. The constructor
 * works in a fixed order: input mode, camera, optional volume, HUD with joystick and crosshair,
 * optional inventory, and the archer last, so that his hooks run when the rest is in place. Tests
 * then inject input, step the world and read the parts through the public fields. Input state is
 * shared by the whole process, which is why the destructor resets it.
 */
#pragma once
// The whole engine headless with an archer on the play plane, a camera looking along -x at
// him, and a screen-space HUD with the crosshair and the joystick's left-half area. Objects are
// built whole before their hooks run, as scene loading does.
#include <functional>
#include <string>

#include "World.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/missions/Inventory.h"
#include "game/player/CameraBehaviour.h"
#include "game/player/Crosshair.h"
#include "game/player/CustomJoystick.h"
#include "game/player/Health.h"
#include "game/player/IKHelper.h"
#include "game/player/Player.h"

namespace bf::test {

// Chosen before construction, since the constructor reads them once. Switching a part off leaves
// its pointer in ArcherWorld null.
struct ArcherOptions {
    bool healthVolume = true;  // the "HealthPP" volume in the scene
    bool touchDevice = true;   // no mouse: touches drive the player
    bool inventory = false;    // the game's inventory (the arrow to shoot comes from it)
    bool animator = false;     // the archer's animator controller on the player (no bones)
    float frameTime = 1.0f / 60.0f;
};

struct ArcherWorld {
    explicit ArcherWorld(ArcherOptions o = {}) : world(Options(o.frameTime)) {
        // Set before any object is built, so that components whose hooks look at the input device
        // find the right one.
        Input::SetMousePresent(!o.touchDevice);
        Scene& scene = world.GetScene();
        SceneObject& camera = scene.BeginConstruction("Main Camera");
        camera.GetTransform().SetPosition({8, 1.4f, 0});
        camera.GetTransform().SetRotation(LookRotation(Vector3(-1, 0, 0)));
        camera.AddComponent<Camera>().fieldOfView = 50;
        followCamera = &camera.AddComponent<CameraBehaviour>();
        // Added to the hips' height of 0.95, the 0.45 gives 1.4, the height the camera starts at.
        followCamera->offset = {8, 0.45f, 0};
        scene.EndConstruction(camera);

        if (o.healthVolume) {
            SceneObject& pp = scene.BeginConstruction("Low Health");
            pp.SetTag("HealthPP");
            volume = &pp.AddComponent<PostProcessVolume>();
            scene.EndConstruction(pp);
        }

        SceneObject& c = scene.BeginConstruction("HUD", nullptr, &TypeOf<UIRect>());
        c.AddComponent<Canvas>();
        auto& scaler = c.AddComponent<CanvasScaler>();
        scaler.referenceResolution = {1280, 720};
        // Zero scales by width alone: the HUD's scale is the screen width over 1280, whatever the
        // height.
        scaler.matchWidthOrHeight = 0;
        scene.EndConstruction(c);
        canvas = &c.GetTransform();
        // Lays the canvas out now, before any frame has run, ahead of the children that are
        // anchored to it.
        UiSystem::Layout(scene);

        // The joystick's area: the left half of the screen.
        SceneObject& area = Build("Joystick Area", canvas, {0, 0}, {0, 0}, [&](SceneObject& a) {
            // Build was given a size of zero, which for stretched anchors means no margin, so the
            // area covers exactly half the width and the full height.
            Rect(a).SetAnchors({0, 0}, {0.5f, 1});
            // Fully transparent, yet left open to raycasts so that it can receive touches. The
            // background and handle are taken out of raycasting because they would lie in front of
            // it.
            a.AddComponent<Image>().color = Color{1, 1, 1, 0};
        });
        SceneObject& back = Build("Background", &area.GetTransform(), {200, 200}, {0, 0},
                                  [](SceneObject& b) { b.AddComponent<Image>().raycastTarget = false; });
        SceneObject& knob = Build("Handle", &back.GetTransform(), {90, 90}, {0, 0},
                                  [](SceneObject& k) { k.AddComponent<Image>().raycastTarget = false; });
        joystick = &area.AddComponent<CustomJoystick>();
        joystick->background = back.GetComponent<Image>();
        joystick->handle = knob.GetComponent<Image>();
        joystick->pixelSize = 100;
        // The joystick was added to an object already finished, so its images were assigned after
        // that. Cancel puts it at rest now that they are known.
        joystick->Cancel();

        // The outline and dot are built inside the fill callback, so the crosshair has both images
        // before its own construction ends.
        SceneObject& cross = Build("Crosshair", canvas, {10, 10}, {0, 0}, [&](SceneObject& x) {
            SceneObject& outline = Build("Outline", &x.GetTransform(), {220, 220}, {0, 0},
                                         [](SceneObject& i) { i.AddComponent<Image>().raycastTarget = false; });
            SceneObject& dot = Build("Main Dot", &x.GetTransform(), {24, 24}, {0, 0},
                                     [](SceneObject& i) { i.AddComponent<Image>().raycastTarget = false; });
            Crosshair& ch = x.AddComponent<Crosshair>();
            ch.outline = outline.GetComponent<Image>();
            ch.mainDot = dot.GetComponent<Image>();
            ch.minTenseStateToShoot = 0.2f;
            ch.relaxedScale = 1;
            ch.tensedScale = 0.5f;
            ch.tensedSpeed = 1;   // fully drawn in half a second
            // Going back from 0.5 to 1 at this speed takes a quarter of a second, twice as fast as
            // drawing.
            ch.relaxedSpeed = 2;
            ch.radius = 80;
            ch.sensitivity = 0.05f;
        });
        crosshair = cross.GetComponent<Crosshair>();

        if (o.inventory) {
            SceneObject* inv = Instantiate(*Assets::Load<Template>("@templates/missions/inventory"), scene);
            // Instantiate may give null, in which case the inventory pointer stays null as if the
            // option were off.
            inventory = inv ? inv->GetComponent<Inventory>() : nullptr;
        }

        SceneObject& p = scene.BeginConstruction("Archer");
        p.SetLayer(8);
        // Plain child objects stand in for the skeleton's bones, at fixed offsets from the
        // archer's feet, so aiming and shooting have points to work from without a model.
        SceneObject& hips = scene.CreateObject("Hips", &p.GetTransform());
        hips.GetTransform().SetLocalPosition({0, 0.95f, 0});
        SceneObject& arm = scene.CreateObject("Bow Arm", &p.GetTransform());
        arm.GetTransform().SetLocalPosition({0, 1.42f, 0.1f});
        SceneObject& spawnPoint = scene.CreateObject("Arrow Spawn", &p.GetTransform());
        spawnPoint.GetTransform().SetLocalPosition({0, 1.4f, 0.45f});
        SceneObject& hand = scene.CreateObject("Right Hand", &p.GetTransform());
        hand.GetTransform().SetLocalPosition({0, 1.45f, -0.1f});
        if (o.animator) {
            auto* a = static_cast<Animator*>(p.AddComponent(TypeOf<Animator>()));
            // Assigned while the archer is still under construction, so the animator has its
            // controller when its hooks run.
            a->controller = Assets::Load<AnimatorController>("@animators/archer");
        }
        health = &p.AddComponent<Health>();
        health->maxHealth = 5;
        // No healing over time, so health changes in a test come from what the test does.
        health->regenSpeed = 0;
        ik = &p.AddComponent<IKHelper>();
        ik->targetBone = &arm.GetTransform();
        player = &p.AddComponent<Player>();
        player->hips = &hips.GetTransform();
        player->rightHand = &hand.GetTransform();
        player->arrowStartPoint = &spawnPoint.GetTransform();
        player->ik = ik;
        player->maxFreeMovementSpeed = 2;
        player->maxAimingMovementSpeed = 1;
        // From rest to the full speed of 2 takes 2 / 100 = 0.02 s, about two frames at the default
        // rate, so tests needn't wait for the archer to get going.
        player->acceleration = 100;
        player->deacceleration = 100;
        player->rotationSpeed = 100000;  // turns at once
        player->rotationDelay = 0.5f;
        scene.EndConstruction(p);
    }
    // Without this, a finger left down or the chosen mouse mode would carry over into the next
    // test.
    ~ArcherWorld() { Input::Reset(); }

    // Static because it runs in the initializer of world, before the fixture's other members are
    // set up.
    static World::Options Options(float frameTime) {
        World::Options w;
        w.frameTime = frameTime;
        w.installSystems = true;
        w.registerTypes = &RegisterGameTypes;
        return w;
    }

    // A null parent means the canvas, which must exist by then. The fill callback runs after size
    // and position are set and before construction ends, so components added in it are complete
    // when their hooks run, and it may override the rect.
    SceneObject& Build(const std::string& name, Transform* parent, Vector2 size, Vector2 position,
                       const std::function<void(SceneObject&)>& fill = {}) {
        Scene& scene = world.GetScene();
        SceneObject& o = scene.BeginConstruction(name, parent ? parent : canvas, &TypeOf<UIRect>());
        Rect(o).SetSizeDelta(size);
        Rect(o).SetAnchoredPosition(position);
        if (fill) fill(o);
        scene.EndConstruction(o);
        return o;
    }
    // The object must have been created with a UIRect as its transform, as Build does; for a plain
    // one the cast yields null.
    static UIRect& Rect(SceneObject& o) { return *dynamic_cast<UIRect*>(&o.GetTransform()); }

    // The archer walks along z, so this is his place along the level.
    float Z() const { return player->GetTransform().Position().z; }
    // The screen's right half, where an aiming finger goes down.
    static constexpr Vector2 kRightHalf{1000, 300};
    static constexpr Vector2 kLeftHalf{250, 250};

    // Declared first, so it is built before the pointers below are set. They point to objects
    // living in its scene and are valid only as long as those objects are.
    World world;
    Transform* canvas = nullptr;
    PostProcessVolume* volume = nullptr;
    CameraBehaviour* followCamera = nullptr;
    CustomJoystick* joystick = nullptr;
    Crosshair* crosshair = nullptr;
    Health* health = nullptr;
    IKHelper* ik = nullptr;
    Player* player = nullptr;
    Inventory* inventory = nullptr;
};

}  // namespace bf::test
