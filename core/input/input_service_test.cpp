/*
 * Checks the input service against a test engine: key events are posted to the platform's input
 * system, frames are run so that they are handled, and the hide count on a window stub shows how
 * many back requests arrived. The fixture registers the types and hands the stub to Core; a test
 * then sets a configuration and calls Initialize, in that order, because the configuration decides
 * whether an event system is made.
 */
#include "core/input/input_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/config/config.h"
#include "core/input/register_input_types.h"
#include "core/json/json.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "platform/engine/engine.h"
#include "platform/input/input_system.h"
#include "testing/framework/clean_framework.h"
#include "testing/framework/ui_service_stub.h"

namespace Mirvalen::Input {
namespace {

// The window service as Core::RequestBack reaches it when no state machine runs: it counts the hides.
class CountingWindows final : public CoreService, public ::Testing::UIServiceStub {
public:
    UI::IWindow* HideCurrentFocusedWindow() override
    {
        ++backRequests;
        return nullptr;
    }
    int backRequests = 0;

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}
};

class InputServiceTest : public Testing::FrameworkTest {
protected:
    InputServiceTest()
    {
        RegisterServiceTypes(Registry());
        RegisterInputTypes(Registry());
        // Members are built before this body runs, so the stub already exists; the fixture keeps
        // its own pointer to read the count.
        Core::SetUI(windows);
    }
    void UseConfig(const std::string& document)
    {
        Core::SetConfig(std::make_shared<Config>(std::move(*Serialization::Json::GetPropertyTreeFromJson(document))));
    }

    Platform::InputSystem input{Engine()};
    std::shared_ptr<CountingWindows> windows = std::make_shared<CountingWindows>();
    InputService service;
};

TEST_F(InputServiceTest, BackKeyReachesCoreRequestBackOncePerPress)
{
    // The setting is absent from this document, so the event system expected below comes from the
    // default.
    UseConfig("{}");
    service.Initialize();
    ASSERT_NE(service.EventSystem(), nullptr);
    auto& object = service.EventSystem()->GetGameObject();
    EXPECT_EQ(object.Name(), "Event System");
    EXPECT_NE(object.GetComponent<Platform::StandaloneInputModule>(), nullptr);
    EXPECT_EQ(object.GetScene().Name(), Platform::SceneManager::PersistentSceneName) << "kept across scene loads";

    Frame();
    input.Post(Platform::InputEvent::KeyDown(Platform::KeyCode::Escape));
    Frames(3);
    EXPECT_EQ(windows->backRequests, 1) << "a held key is one back request";
    input.Post(Platform::InputEvent::KeyUp(Platform::KeyCode::Escape));
    input.Post(Platform::InputEvent::KeyDown(Platform::KeyCode::A));
    Frame();
    EXPECT_EQ(windows->backRequests, 1) << "other keys are not back requests";

    service.Deinitialize();
    // The lookup follows a frame, so the test does not require the object to be gone as soon as
    // Deinitialize returns.
    Frame();
    EXPECT_EQ(Platform::FindObjectOfType<Platform::EventSystem>(), nullptr);
    input.Post(Platform::InputEvent::KeyDown(Platform::KeyCode::Escape));
    Frame();
    EXPECT_EQ(windows->backRequests, 1) << "a stopped service routes nothing";
}

TEST_F(InputServiceTest, ConfigurationCanLeaveTheEventSystemOut)
{
    UseConfig(R"({"inputConfig": {"createEventSystem": false}})");
    service.Initialize();
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_EQ(service.EventSystem(), nullptr);
    EXPECT_EQ(Platform::FindObjectOfType<Platform::EventSystem>(), nullptr);
}

} // namespace
} // namespace Mirvalen::Input
