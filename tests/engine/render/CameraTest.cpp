/*
 * Checks the camera's conversions between world, viewport and screen in both projections, then how
 * the main camera is chosen and how zero settings are handled. The fixture sets a 1280 by 720
 * screen and a camera at (12, 2, -1). The screen size is static state outside the fixture's world,
 * so the test that changes it also sets it back.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/input/Screen.h"

namespace bf {
namespace {

// Removes from the offset to p its part along the ray and measures what is left, which needs a
// unit direction. The ray counts as an endless line here, so a point behind the origin can also
// give zero; the caller checks the sign of the dot product for that.
float DistanceToRay(const Ray& ray, const Vector3& p) {
    const Vector3 d = p - ray.origin;
    return Magnitude(d - ray.direction * glm::dot(d, ray.direction));
}

class CameraProjection : public ::testing::TestWithParam<bool> {
protected:
    CameraProjection() {
        Screen::SetSize(1280, 720);
        camera = &test::AddGameCamera(world, {12, 2, -1});
        camera->orthographic = GetParam();
        camera->orthographicSize = 4;
        camera->fieldOfView = 50;
    }
    test::World world;
    Camera* camera = nullptr;
};

TEST_P(CameraProjection, ScreenPointAndRayAgree) {
    const Vector3 points[] = {{0, 0, 0}, {0, 3, 4}, {-5, -1, -3}, {2, 2.5f, 7}, {0, 0.1f, -6}};
    for (const Vector3& p : points) {
        const Vector3 s = camera->WorldToScreenPoint(p);
        const Ray ray = camera->ScreenPointToRay(Vector2(s));
        EXPECT_LT(DistanceToRay(ray, p), 1e-3f) << p.x << " " << p.y << " " << p.z;
        EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f);
        const Vector3 back = camera->ScreenToWorldPoint(s);
        EXPECT_LT(Distance(back, p), 1e-3f);
        // Screen z is depth, not straight-line distance: the point with x = -5 gives 17 whatever
        // its y and z.
        EXPECT_NEAR(s.z, 12.0f - p.x, 1e-3f);  // distance along the view, which runs along -x
    }
}

TEST_P(CameraProjection, WorldPlusZIsScreenRightAndUpIsUp) {
    // This point has the camera's own y and z, so it lies straight ahead and lands at half of 1280
    // by 720.
    const Vector3 center = camera->WorldToScreenPoint({0, 2, -1});
    EXPECT_NEAR(center.x, 640, 0.01);
    EXPECT_NEAR(center.y, 360, 0.01);
    EXPECT_GT(camera->WorldToScreenPoint({0, 2, 0}).x, center.x);
    EXPECT_GT(camera->WorldToScreenPoint({0, 3, -1}).y, center.y);
    // Viewport and screen coordinates follow the screen's size.
    Screen::SetSize(640, 480);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 2, -1}).x, 320, 0.01);
    EXPECT_NEAR(camera->WorldToViewportPoint({0, 2, -1}).y, 0.5, 1e-5);
    Screen::SetSize(1280, 720);
}

INSTANTIATE_TEST_SUITE_P(PerspectiveAndOrthographic, CameraProjection, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Orthographic" : "Perspective"; });

TEST(CameraTest, MainIsTheFirstEnabledCameraMarkedMain) {
    test::World world;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& side = test::AddGameCamera(world);
    side.isMain = false;
    Camera& main = test::AddGameCamera(world);
    EXPECT_EQ(Camera::Main(), &main);
    main.SetEnabled(false);
    // The other camera is enabled but not marked main, and it must not be used as a fallback.
    EXPECT_EQ(Camera::Main(), nullptr);
    side.isMain = true;
    EXPECT_EQ(Camera::Main(), &side);
}

TEST(CameraTest, DegenerateSettingsStayFinite) {
    test::World world;
    Camera& c = test::AddGameCamera(world);
    // Equal clip planes leave no depth range and a zero angle leaves no view height, both of which
    // a projection divides by. Only finite results are asked for, not particular values.
    c.nearClip = 0;
    c.farClip = 0;
    c.fieldOfView = 0;
    const Vector3 s = c.WorldToScreenPoint({0, 1, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    c.orthographic = true;
    c.orthographicSize = 0;
    const Ray r = c.ScreenPointToRay({10, 10});
    EXPECT_TRUE(std::isfinite(r.origin.x) && std::isfinite(r.direction.x));
}

}  // namespace
}  // namespace bf
