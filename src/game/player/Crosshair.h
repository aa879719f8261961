#pragma once
// The aiming reticle around the bow on the screen: a ring of dots and a main dot running on a
// circle. Drags turn the main dot; while aiming the outline shrinks from its relaxed to its
// tensed scale, and that tension is the bow's draw. After a release it must relax fully before
// it can tense again.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

class Camera;
class Image;
class Template;
class UIRect;
template <class T>
class TypeBuilder;

class Crosshair : public Behaviour {
public:
    float minTenseStateToShoot = 0.2f;  // 0..1: below this tension a release shoots nothing
    Ref<Image> outline;
    Ref<Image> mainDot;
    float tensedScale = 0.45f;   // outline scale when fully drawn
    float tensedSpeed = 0.6f;    // scale units per second
    Color tensedColor{1, 0.85f, 0.3f, 1};
    float relaxedScale = 1;
    float relaxedSpeed = 3;      // scale units per second
    Color relaxedColor{1, 1, 1, 1};
    float sensitivity = 0.05f;   // degrees of drag angle times inches, added to the radian angle
    float dotSpeed = 4;          // scale units per second
    const Template* dotTemplate = nullptr;
    int dotCount = 12;
    float radius = 90;           // canvas units
    float minCos = 0.7f;         // -1..1

    std::vector<Ref<UIRect>> dots;
    static inline Ref<Crosshair> instance;
    Ref<Camera> cam;
    bool aimingNow = false;
    float angle = Pi / 2;  // radians, 0 straight down, pi/2 right; never wrapped
    bool coolDown = false;

    static Crosshair* Instance() { return instance.Get(); }
    // The main dot's screen position: the aiming ray passes through it.
    Vector3 Position() const;
    void SwitchAim(bool b);
    void Translate(Vector2 fingerDelta);
    // The draw force in 0..1; 0 while cooling down or below the shooting minimum.
    float GetForceState() const;
    // How far the outline has gone from relaxed (0) to tensed (1).
    float RawTension() const;
    void SyncAngleWithPlayerForward();

    void OnCreate() override;
    void OnStart() override;
    void AfterUpdate() override;

    static void Describe(TypeBuilder<Crosshair>& t);

private:
    UIRect* Rect() const;
    void PlaceMainDot();
};

}  // namespace bf
