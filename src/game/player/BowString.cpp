/*
 * Builds one stretched box per entry of points and lays each from its tip to a shared nock.
 * OnCreate fills strings in the order of points, and Draw pairs the two lists by index, so neither
 * may be reordered alone. After the first Draw, the RotationApplied event of an IKHelper found
 * among the parents drives the redraws.
 */
#include "game/player/BowString.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/IKHelper.h"
#include "game/player/Player.h"

namespace bf {

void BowString::OnCreate() {
    Scene& scene = Owner().GetScene();
    for (size_t i = 0; i < points.size(); ++i) {
        SceneObject& box = scene.CreateObject("String", &GetTransform());
        box.SetLayer(Owner().Layer());
        box.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Box);
        MeshRenderer& renderer = box.AddComponent<MeshRenderer>();
        renderer.material = material;
        renderer.castShadows = false;
        strings.emplace_back(&box.GetTransform());
    }
    ik = FindInParents<IKHelper>();
    // With no IKHelper above this object nothing is subscribed, and only the Draw below places the
    // boxes.
    if (IKHelper* helper = ik.Get()) helper->RotationApplied.Subscribe(this, &BowString::Draw);
    Draw();
}

void BowString::OnDestroy() {
    if (IKHelper* helper = ik.Get()) helper->RotationApplied.Unsubscribe(this, &BowString::Draw);
}

void BowString::Draw() {
    Transform& self = GetTransform();
    Vector3 nock(0);
    if (hooked) {
        // The nock has to be in this transform's space, because the tips' and boxes' local
        // positions are mixed with it below. The tips must therefore be direct children of this
        // object.
        nock = self.InverseTransformVector(Player::RightHandPos() - self.Position());
    } else if (points.size() >= 2 && points[0] && points[1]) {
        nock = (points[0]->LocalPosition() + points[1]->LocalPosition()) * 0.5f;
    }
    const Vector3 scale = self.LossyScale();
    // Dividing by the world scale keeps the thickness constant: radius 0.006 under a scale of 2
    // becomes 0.003 locally. A zero scale gives zero thickness instead of a division by zero.
    const float sx = scale.x != 0 ? radius / scale.x : 0.0f;
    const float sy = scale.y != 0 ? radius / scale.y : 0.0f;
    for (size_t i = 0; i < points.size() && i < strings.size(); ++i) {
        Transform* tip = points[i].Get();
        Transform* box = strings[i].Get();
        if (!tip || !box) continue;
        const Vector3 p = tip->LocalPosition();
        const Vector3 span = nock - p;
        box->SetLocalPosition((nock + p) * 0.5f);
        // A tip that lies on the nock gives no direction to look along, so the box keeps its last
        // rotation.
        if (SqrMagnitude(span) > 1e-12f) box->SetLocalRotation(LookRotation(span, Vector3Up));
        box->SetLocalScale(Vector3(sx, sy, Magnitude(span)));
    }
}

void BowString::Describe(TypeBuilder<BowString>& t) {
    t.Field("material", &BowString::material)
        .Field("points", &BowString::points)
        .Field("radius", &BowString::radius);
}

}  // namespace bf
