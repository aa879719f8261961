/*
 * Turns finger drags into an aiming angle and the time spent aiming into a draw force. Translate
 * adds to the angle and PlaceMainDot puts the main dot there; SwitchAim starts or ends the draw.
 * AfterUpdate moves the outline's scale, which is itself the stored tension: RawTension reads it
 * back and GetForceState turns it into the force. Read the force before SwitchAim(false), because
 * the cooldown it starts makes the force 0.
 */
#include "game/player/Crosshair.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/player/Player.h"

namespace bf {
namespace {

float ScaleOf(const Image& image) { return image.GetTransform().LocalScale().x; }

// Steps a uniform scale towards the target; x is read as the scale of all three axes.
float MoveScale(Transform& t, float target, float maxDelta) {
    const float next = MoveTowards(t.LocalScale().x, target, maxDelta);
    t.SetLocalScale(Vector3(next));
    return next;
}

}  // namespace

UIRect* Crosshair::Rect() const { return dynamic_cast<UIRect*>(&GetTransform()); }

Vector3 Crosshair::Position() const {
    if (Image* dot = mainDot.Get()) return dot->GetTransform().Position();
    return GetTransform().Position();
}

void Crosshair::OnCreate() {
    cam = Camera::Main();
    instance = this;
    if (dotTemplate) {
        // A negative count is treated as none. Twelve dots stand 30 degrees apart, and each starts
        // at scale 0, hidden until AfterUpdate grows it.
        const int n = dotCount > 0 ? dotCount : 0;
        for (int i = 0; i < n; ++i) {
            SceneObject* dot = Instantiate(*dotTemplate, Owner().GetScene(), &GetTransform());
            if (!dot) continue;
            const float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(n);
            dot->GetTransform().SetLocalPosition(Vector3(std::cos(a), std::sin(a), 0) * radius);
            dot->GetTransform().SetLocalScale(Vector3(0));
            dots.emplace_back(dynamic_cast<UIRect*>(&dot->GetTransform()));
        }
    }
    // Done after the ring dots are added, so that the main dot ends up last among the siblings.
    if (Image* dot = mainDot.Get()) dot->GetTransform().SetAsLastSibling();
}

void Crosshair::OnStart() { SyncAngleWithPlayerForward(); }

void Crosshair::SyncAngleWithPlayerForward() {
    // A positive forward z gives pi/2, the right side; a negative one gives 3pi/2, the left side.
    angle = Pi - Sign(Player::Forward().z) * Pi / 2;
    PlaceMainDot();
}

void Crosshair::PlaceMainDot() {
    if (Image* dot = mainDot.Get())
        dot->GetTransform().SetLocalPosition(Vector3(std::sin(angle), -std::cos(angle), 0) * radius);
}

void Crosshair::SwitchAim(bool b) {
    if (b == aimingNow) return;
    aimingNow = b;
    if (b) {
        // The side test reads the angle reduced to one turn: the stored angle keeps accumulating.
        const float wrapped = Repeat(angle, 2 * Pi);
        // Pi minus the wrapped angle is positive on the right half. A negative product means the
        // dot is on the side the player faces away from, so it is moved over; otherwise the last
        // aim is kept. An angle of 7 wraps to about 0.72, which is on the right.
        if (Player::Forward().z * (Pi - wrapped) < 0) SyncAngleWithPlayerForward();
    } else {
        coolDown = true;
    }
}

void Crosshair::Translate(Vector2 fingerDelta) {
    if (Camera* camera = cam.Get()) {
        const Vector3 screen = camera->WorldToScreenPoint(Player::ArrowSpawnPosition());
        GetTransform().SetPosition(Vector3(screen.x, screen.y, 0));
    }
    if (SqrMagnitude(fingerDelta) < 1e-10f) return;
    const Vector2 d = fingerDelta / Screen::Dpi();
    Image* dot = mainDot.Get();
    const Vector2 p = dot ? Vector2(dot->GetTransform().LocalPosition()) : Vector2(0, -radius);
    // The sign tells which way the drag turns the dot: positive is counterclockwise, the direction
    // in which angle grows.
    const float cross = d.y * p.x - d.x * p.y;
    const float lengths = Magnitude(d) * Magnitude(p);
    // The clamp keeps rounding from pushing the cosine outside the range of acos.
    const float degrees = lengths > 0 ? std::acos(Clamp(Dot(d, p) / lengths, -1.0f, 1.0f)) * Rad2Deg : 0.0f;
    const float a = cross < 0 ? -degrees : degrees;
    // With the dot at the right and sensitivity 0.05, half an inch straight up adds 90 * 0.05 *
    // 0.5 = 2.25 radians. A drag straight outwards adds nothing.
    angle += a * sensitivity * Magnitude(d);
    PlaceMainDot();
}

float Crosshair::RawTension() const {
    Image* o = outline.Get();
    if (!o) return 0;
    if (tensedScale == relaxedScale) return 1;
    // Going from 1 down to 0.45, a scale of 0.725 gives -0.275 / -0.55 = 0.5. Equal scales are
    // handled above, as they would divide by zero.
    return Clamp01((ScaleOf(*o) - relaxedScale) / (tensedScale - relaxedScale));
}

float Crosshair::GetForceState() const {
    if (coolDown) return 0;
    const float raw = RawTension();
    if (minTenseStateToShoot >= 1) return raw >= 1 ? 1.0f : 0.0f;
    // Stretches the range above the minimum over 0..1: with a minimum of 0.2, a tension of 0.6
    // gives 0.5.
    return Clamp01((raw - minTenseStateToShoot) / (1 - minTenseStateToShoot));
}

void Crosshair::AfterUpdate() {
    const bool tensing = aimingNow && !coolDown;
    const float target = tensing ? tensedScale : relaxedScale;
    const float speed = tensing ? tensedSpeed : relaxedSpeed;
    Image* o = outline.Get();
    if (o) {
        // The cooldown ends only when the outline sits exactly on its relaxed scale, so aiming
        // again earlier doesn't draw yet.
        if (ScaleOf(*o) == target) {
            coolDown = false;
        } else {
            MoveScale(o->GetTransform(), target, speed * Time::deltaTime);
            // Read after the scale has moved. The tensed colour appears once a release would
            // shoot, and the alpha follows the tension, so a relaxed crosshair is invisible.
            const Color& tint = GetForceState() > 0 ? tensedColor : relaxedColor;
            const Color c{tint.r, tint.g, tint.b, RawTension()};
            o->color = c;
            if (Image* dot = mainDot.Get()) dot->color = c;
        }
    }
    Image* dot = mainDot.Get();
    const Vector2 p = dot ? Vector2(dot->GetTransform().LocalPosition()) : Vector2(0);
    const float r2 = radius * radius;
    for (const Ref<UIRect>& ringDot : dots) {
        UIRect* rect = ringDot.Get();
        if (!rect) continue;
        float dotTarget = 0;
        if (aimingNow && r2 > 0) {
            // Both points lie on the circle, so this is the cosine of the angle between them. With
            // minCos 0.7, a ring dot 30 degrees away grows to about 0.55 and one 60 degrees away
            // shrinks to 0.
            const float c = Dot(p, Vector2(rect->LocalPosition())) / r2;
            dotTarget = minCos < 1 ? Clamp01((c - minCos) / (1 - minCos)) : (c >= 1 ? 1.0f : 0.0f);
        }
        MoveScale(*rect, dotTarget, dotSpeed * Time::deltaTime);
    }
}

void Crosshair::Describe(TypeBuilder<Crosshair>& t) {
    t.Field("minTenseStateToShoot", &Crosshair::minTenseStateToShoot)
        .Field("outline", &Crosshair::outline)
        .Field("mainDot", &Crosshair::mainDot)
        .Field("tensedScale", &Crosshair::tensedScale)
        .Field("tensedSpeed", &Crosshair::tensedSpeed)
        .Field("tensedColor", &Crosshair::tensedColor)
        .Field("relaxedScale", &Crosshair::relaxedScale)
        .Field("relaxedSpeed", &Crosshair::relaxedSpeed)
        .Field("relaxedColor", &Crosshair::relaxedColor)
        .Field("sensitivity", &Crosshair::sensitivity)
        .Field("dotSpeed", &Crosshair::dotSpeed)
        .Field("dotTemplate", &Crosshair::dotTemplate)
        .Field("dotCount", &Crosshair::dotCount)
        .Field("radius", &Crosshair::radius)
        .Field("minCos", &Crosshair::minCos);
}

}  // namespace bf
