// The ad-server connector's tests' fixture: the targets' fixture with the loopback ad server, scripted stand-ins of
// the consent, advertising-identifier and application-metadata services registered as Core starts them, and a
// "CrossPromo" node naming the connector's source.
#pragma once

#include <memory>
#include <string>

#include "core/services/platform_service_interfaces.h"
#include "core/utility/culture_info.h"
#include "crosspromo/target_test_support.h"
#include "testing/qarn_test_server.h"

namespace Mirvalen::CrossPromo::Testing {

// What the stand-ins answer; the test sets it before starting.
struct DeviceScript {
    // Read by StartConnector, so it has to be cleared before that call; the connector then runs
    // without a consent service.
    bool consentService = true;
    bool advertisingService = true;
    // Feeds both the cached status and the status inside a fetched answer. Changing it during a
    // test raises no event; the next call simply sees the new value.
    Consent::ConsentStatus status = Consent::ConsentStatus::Denied;
    std::string id = "38400000-8cf0-11bd-b23e-10b96e40000d";
    // Counts the calls to GetAdvertisingIdInfoAsync, so a test can tell whether the identifier was
    // asked for at all.
    int fetches = 0;

    static DeviceScript& Current()
    {
        static DeviceScript script;
        return script;
    }
};

class ScriptedConsentService final : public CoreService, public Consent::IConsentService {
public:
    // Gives tests the instance Core created, for raising its events. It returns a reference to the
    // pointer, so the constructor and destructor can set it; null while no instance lives.
    static ScriptedConsentService*& Last()
    {
        static ScriptedConsentService* last = nullptr;
        return last;
    }
    ScriptedConsentService() { Last() = this; }
    // Clears the pointer only if it still names this object: a newer instance may have been built
    // before this one is destroyed.
    ~ScriptedConsentService() override
    {
        if (Last() == this) Last() = nullptr;
    }
    Platform::Event<Consent::ConsentType>& ConsentChanged() override { return changed; }
    Platform::Event<Consent::ConsentType, const std::optional<std::string>&, Consent::ConsentStatus>&
    ConsentStatusChanged() override
    {
        return statusChanged;
    }
    Platform::Event<const std::string&>& AskForConsentFailed() override { return failed; }
    std::vector<Consent::Consent> GetConsents(Consent::ConsentType) override { return {}; }
    Consent::ConsentStatus GetConsentStatus(const std::string&) override { return Consent::ConsentStatus::Unknown; }
    bool DidAskForConsent(Consent::ConsentType) override { return false; }
    // Already completed with an empty list of consents, so nothing waits for a dialog.
    Task<Consent::ConsentViewResult> AskForConsentAsync(Consent::ConsentType) override
    {
        return Task<Consent::ConsentViewResult>::FromResult(Consent::ConsentViewResult(std::vector<Consent::Consent>{}));
    }
    Task<Consent::ConsentViewResult> OpenConsentManagementAsync() override { return AskForConsentAsync({}); }

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}

private:
    Platform::Event<Consent::ConsentType> changed;
    Platform::Event<Consent::ConsentType, const std::optional<std::string>&, Consent::ConsentStatus> statusChanged;
    Platform::Event<const std::string&> failed;
};

class ScriptedAdvertisingIdService final : public CoreService, public Advertisements::IAdvertisingIdService {
public:
    Platform::Event<Consent::ConsentStatus>& ConsentStatusChanged() override { return changed; }
    // The answer is a snapshot in a completed task: a status changed in the script afterwards does
    // not alter an answer already handed out.
    Task<std::shared_ptr<const Advertisements::AdvertisingIdInfo>> GetAdvertisingIdInfoAsync() override
    {
        auto& script = DeviceScript::Current();
        ++script.fetches;
        auto info = std::make_shared<Advertisements::AdvertisingIdInfo>();
        info->IsSupported = true;
        info->Id = script.id;
        info->ConsentStatus = script.status;
        return Task<std::shared_ptr<const Advertisements::AdvertisingIdInfo>>::FromResult(info);
    }
    Consent::ConsentStatus GetCachedConsentStatus() override { return DeviceScript::Current().status; }

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}

private:
    Platform::Event<Consent::ConsentStatus> changed;
};

class ScriptedMetadataService final : public CoreService, public Application::IApplicationMetadataService {
public:
    // Tests expect this value as app_id in the event body and use it in the queue answers they
    // script.
    std::string StoreApplicationIdentifier() const override { return "com.example.game"; }
    std::string GetPrivacyPolicyUrl(bool) const override { return {}; }
    std::string GetTermsOfServiceUrl(bool) const override { return {}; }

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}
};

// A test first adjusts DeviceScript and the ad server's answers, then calls StartConnector once
// they are in place.
class QarnTest : public TargetTest {
protected:
    QarnTest()
    {
        DeviceScript::Current() = {};
        Utility::CultureInfo::SetCurrentCulture(Utility::CultureInfo("en-US"));
        Registry().Class<ScriptedMetadataService>("Tests.Qarn.Metadata", "Tests")
            .Base<CoreService>()
            .Implements<Application::IApplicationMetadataService>();
    }
    // Culture and script are process-wide, so they are put back for tests that run later.
    ~QarnTest() override
    {
        Utility::CultureInfo::SetCurrentCulture(Utility::CultureInfo());
        DeviceScript::Current() = {};
    }

    // Registers the stand-ins the script asks for, configures the connector against the loopback ad server and starts.
    std::shared_ptr<CrossPromoService> StartConnector(const std::string& qarnFields = "", std::string serviceUrl = "")
    {
        // The flag keeps a second StartConnector in the same test from registering the class
        // twice. Clearing the script's field after the first call does not take the registration
        // back.
        if (DeviceScript::Current().consentService && !consentRegistered) {
            consentRegistered = true;
            Registry().Class<ScriptedConsentService>("Tests.Qarn.Consent", "Tests")
                .Base<CoreService>()
                .Implements<Consent::IConsentService>();
        }
        if (DeviceScript::Current().advertisingService && !advertisingRegistered) {
            advertisingRegistered = true;
            Registry().Class<ScriptedAdvertisingIdService>("Tests.Qarn.AdvertisingId", "Tests")
                .Base<CoreService>()
                .Implements<Advertisements::IAdvertisingIdService>();
        }
        // An empty `serviceUrl` selects the loopback server. `qarnFields` is raw JSON placed
        // straight after the last value, so it must be empty or begin with a comma, as in
        // ,"queryForBanners":false.
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath,
                        R"({"CoreAssets":{},"CrossPromo":{"waterfallsSource":"Mirvalen.CrossPromo.Qarn.QarnWaterfallSource"},)"
                        R"("CrossPromo.Qarn":{"serviceUrl":")" +
                            (serviceUrl.empty() ? adServer.ServiceUrl() : serviceUrl) + R"(","bannerHtmlContainer":")" + server.Url("/test/banner.html") +
                            "\"" + qarnFields + "}}");
        // Comes after the write and before Start, so that the service starts with the
        // configuration just written.
        config = FreshConfig();
        Start();
        return Core::GetService<CrossPromoService>();
    }
    std::size_t QueueRequests() const { return adServer.RequestsTo(::Testing::QarnTestServer::QueuePath).size(); }
    // Satisfied by `count` or more requests, so a test that needs an exact number must also
    // compare QueueRequests.
    bool WaitForQueueRequests(std::size_t count)
    {
        return PumpUntil([&] { return QueueRequests() >= count; });
    }

    ::Testing::QarnTestServer adServer;
    bool consentRegistered = false;
    bool advertisingRegistered = false;
};

} // namespace Mirvalen::CrossPromo::Testing
