// The consent tests' fixture: a clean framework with the SDK's types registered, a configuration document of the
// test's nodes, the framework's frame hooks (which hand the simulated vendors' answers to the main thread) and the
// simulated device reset before and after, with helpers to start the framework and to run frames until an answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/host/framework_frame_hooks.h"
#include "core/services/advertising_id_service_interface.h"
#include "core/services/consent_service_interface.h"
#include "core/services/core_test_fixture.h"
#include "platform/vendors/advertising_id_provider.h"
#include "platform/vendors/consent_platform.h"
#include "platform/vendors/simulated_vendors.h"
#include "sdk/register_sdk_types.h"
#include "testing/engine_fixture.h"

namespace Mirvalen::Consent::Testing {

// A simulated vendor's recorded calls, each as "method(arg, arg)".
inline std::vector<std::string> CallLog(const Platform::Vendors::JavaBridge& bridge)
{
    std::vector<std::string> calls;
    for (const auto& call : bridge.Calls()) {
        std::string text = call.method + "(";
        for (std::size_t i = 0; i < call.arguments.size(); ++i) {
            if (i) text += ", ";
            text += call.arguments[i];
        }
        calls.push_back(text + ")");
    }
    return calls;
}

// The "consent" node of a legal view and an identifier view, neither asked automatically.
inline const std::string TwoViews = R"("consent":{"consentTypeViewConfigurations":[
    {"consentType":1,"consentViewTypeName":"Mirvalen.Consent.UsercentricsConsentView"},
    {"consentType":2,"consentViewTypeName":"Mirvalen.Consent.AdvertisingIdentifierConsentView"}]})";

class ConsentTest : public Mirvalen::Testing::CoreTest {
protected:
    ConsentTest()
    {
        Platform::Vendors::ResetSimulatedVendors();
        Sdk::RegisterSdkTypes(Registry());
        pump.Frame();
    }
    ~ConsentTest() override
    {
        Core::Deinitialize();
        Platform::Vendors::ResetSimulatedVendors();
    }

    // The configuration document holding these nodes (comma-separated members), loaded as a fresh process would.
    void Configure(const std::string& nodes)
    {
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, "{" + nodes + "}");
        config = FreshConfig();
    }
    void Start()
    {
        bool started = false;
        Core::Initialize([&](bool result) { started = result; });
        ASSERT_TRUE(started);
        consent = Core::GetService<IConsentService>();
        advertising = Core::GetService<Advertisements::IAdvertisingIdService>();
        ASSERT_NE(consent, nullptr);
        ASSERT_NE(advertising, nullptr);
    }
    void Stop()
    {
        consent = nullptr;
        advertising = nullptr;
        Core::Deinitialize();
        pump.Frame();
    }
    // Runs frames until `done` answers true, for at most a few seconds of real time.
    bool PumpUntil(const std::function<bool()>& done) { return pump.FramesUntil(done); }
    // Waits for a task and gives a copy of its result.
    template <typename T>
    T Await(const Task<T>& task)
    {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    // Every consent event, as "status:<type>:<id>:<status>", "changed:<type>" and "failed:<error>".
    void RecordEvents()
    {
        tokens.emplace_back(consent->ConsentStatusChanged(),
                            [this](ConsentType type, const std::optional<std::string>& id, ConsentStatus status) {
                                events.push_back("status:" + ToString(type) + ":" + id.value_or("") + ":" +
                                                 ToString(status));
                            });
        tokens.emplace_back(consent->ConsentChanged(),
                            [this](ConsentType type) { events.push_back("changed:" + ToString(type)); });
        tokens.emplace_back(consent->AskForConsentFailed(),
                            [this](const std::string& error) { events.push_back("failed:" + error); });
    }
    static Platform::Vendors::ConsentPlatform& Device() { return Platform::Vendors::ConsentPlatform::getInstance(); }
    static Platform::Vendors::AdvertisingIdProvider& Identifier()
    {
        return Platform::Vendors::AdvertisingIdProvider::getInstance();
    }

    ::Testing::FramePump pump;
    Vantle::FrameworkFrameHooks hooks{pump.Engine()};
    std::shared_ptr<IConsentService> consent;
    std::shared_ptr<Advertisements::IAdvertisingIdService> advertising;
    std::vector<std::string> events;
    std::vector<Platform::ScopedSubscription> tokens;
};

} // namespace Mirvalen::Consent::Testing
