/*
 * Checks the choice of main camera by changing one property at a time on the same three cameras,
 * so each expectation depends on the state left by the steps before it.
 */
#include "platform/graphics/camera.h"

#include <gtest/gtest.h>

#include "testing/engine_fixture.h"

namespace Platform {
namespace {

class CameraTest : public ::Testing::EngineTest {};

TEST_F(CameraTest, MainIsTheActiveEnabledTaggedCameraOfHighestDepthAndTheFirstAmongEquals)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    auto& first = Make("First").AddComponent<Camera>();
    auto& second = Make("Second").AddComponent<Camera>();
    auto& interface = Make("Interface").AddComponent<Camera>();
    // Deeper than both others to the end, so it would win each later check if the tag were not
    // required.
    interface.depth = 10.0f;
    EXPECT_EQ(Camera::Main(), nullptr) << "untagged cameras are not the main camera";
    first.GetGameObject().SetTag(Camera::MainCameraTag);
    second.GetGameObject().SetTag(Camera::MainCameraTag);
    EXPECT_EQ(Camera::Main(), &first) << "equal depths: the first found";
    second.depth = 1.0f;
    EXPECT_EQ(Camera::Main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
    // Enabled again first, so that only its inactive object rules it out.
    second.SetEnabled(true);
    second.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

} // namespace
} // namespace Platform
