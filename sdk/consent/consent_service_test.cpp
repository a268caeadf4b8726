/*
 * Runs ConsentService against simulated consent and identifier vendors and checks results, cached
 * statuses, events and log messages. Each test sets the configuration and then starts the service,
 * since the views are read only at start. Recorded events are compared as text:
 * "status:type:service:status", "changed:type" or "failed:message". The table covers combinations
 * of configuration and requested type, and the other tests cover the cache, failures, threads,
 * consent management and automatic asking.
 */
#include "sdk/consent/consent_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/consent/consent_test_fixture.h"

namespace Mirvalen::Consent::Testing {
namespace {

// A view that reports an error for the identifier consent, for the requests whose second view fails.
class RefusingIdentifierView final : public IConsentView {
public:
    // Matches the type 2 it is configured for, so the request gets past the service's support
    // check and fails on the view's own answer.
    ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
    Task<ConsentViewResult> Show() override
    {
        return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::string("identifier view refused")));
    }
    Task<ConsentViewResult> ShowLegalConsentManagement() override { throw std::logic_error("none"); }
};

class ConsentServiceTest : public ConsentTest {
protected:
    ConsentServiceTest()
    {
        // The service creates views by full type name, so the class must be registered before a
        // configuration can name it.
        Registry().Class<RefusingIdentifierView>("Tests.RefusingIdentifierView", "Tests").Implements<IConsentView>();
        // One granted and one denied service let the tests tell the two statuses apart. The
        // identifier below is not limited, which the service reports as Granted.
        Device().Configure({.decisions = {{"analytics", true}, {"ads", false}}});
        Identifier().Configure({.id = "0f8fad5b-d9cb-469f-a165-70867728950e", .limitAdTracking = false});
    }
};

// Both texts must equal the service's messages exactly, as they are compared with the result's
// error and with the failure event.
constexpr const char* Unsupported = "Unable to ask for consent. Unsupported consent type.";
constexpr const char* InvalidView = "Configuration error. Invalid consent type for view.";

TEST_F(ConsentServiceTest, ConfigurationAndRequestTable)
{
    // Both status events come before the single change event, because the service announces types
    // only after going through the whole list.
    const std::string legalEvents = "status:Legal:analytics:Granted status:Legal:ads:Denied changed:Legal";
    // The empty place between the two colons is the missing service identifier of the identifier
    // consent.
    const std::string identifierEvents = "status:AdvertisingIdentifier::Granted changed:AdvertisingIdentifier";
    // The two entries join into one view entry of type 1 | 2 = 3. The view does not support both,
    // so even the request for Legal alone is refused.
    const std::string sameClassTwice = R"("consent":{"consentTypeViewConfigurations":[
        {"consentType":1,"consentViewTypeName":"Mirvalen.Consent.UsercentricsConsentView"},
        {"consentType":2,"consentViewTypeName":"Mirvalen.Consent.UsercentricsConsentView"}]})";
    // Type 1 never becomes supported, while type 2 keeps working alone. A request for both is
    // refused as a whole.
    const std::string missingClass = R"("consent":{"consentTypeViewConfigurations":[
        {"consentType":1,"consentViewTypeName":"Mirvalen.Consent.NoSuchView"},
        {"consentType":2,"consentViewTypeName":"Mirvalen.Consent.AdvertisingIdentifierConsentView"}]})";
    struct Row {
        const char* name;
        std::string nodes;
        ConsentType request;
        std::string error;  // empty: success
        std::size_t consents;
        std::string events; // space-separated
        // Expected DidAskForConsent for the same type as the request. Refused requests leave it
        // false because no view was shown.
        bool asked;
    };
    // The rows asking for None succeed with no consents and no events, with or without a
    // configuration node, and still do not count as asked.
    const std::vector<Row> rows = {
        {"two views, legal", TwoViews, ConsentType::Legal, "", 2, legalEvents, true},
        {"two views, identifier", TwoViews, ConsentType::AdvertisingIdentifier, "", 1, identifierEvents, true},
        {"two views, all", TwoViews, ConsentType::All, "", 3,
         "status:Legal:analytics:Granted status:Legal:ads:Denied status:AdvertisingIdentifier::Granted changed:Legal "
         "changed:AdvertisingIdentifier",
         true},
        {"two views, none", TwoViews, ConsentType::None, "", 0, "", false},
        {"one class for both, legal", sameClassTwice, ConsentType::Legal, InvalidView, 0,
         std::string("failed:") + InvalidView, false},
        {"one class for both, all", sameClassTwice, ConsentType::All, InvalidView, 0,
         std::string("failed:") + InvalidView, false},
        {"missing class, legal", missingClass, ConsentType::Legal, Unsupported, 0, std::string("failed:") + Unsupported,
         false},
        {"missing class, identifier", missingClass, ConsentType::AdvertisingIdentifier, "", 1, identifierEvents, true},
        {"missing class, all", missingClass, ConsentType::All, Unsupported, 0, std::string("failed:") + Unsupported,
         false},
        {"former list key, legal", R"("consent":{"consentViewDefinitions":[
            {"consentType":1,"consentViewTypeName":"Mirvalen.Consent.UsercentricsConsentView"}]})",
         ConsentType::Legal, "", 2, legalEvents, true},
        {"no node, legal", "", ConsentType::Legal, Unsupported, 0, std::string("failed:") + Unsupported, false},
        {"no node, none", "", ConsentType::None, "", 0, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Configure(row.nodes);
        Start();
        // Clears the events of the previous row, so that each row is compared with its own events
        // only.
        events.clear();
        RecordEvents();
        const ConsentViewResult& result = Await(consent->AskForConsentAsync(row.request));
        EXPECT_EQ(result.Error().value_or(""), row.error);
        // A failed result carries no consent list, which counts as 0 here.
        EXPECT_EQ(result.Consents() ? result.Consents()->size() : 0u, row.consents);
        std::string seen;
        for (const auto& event : events) seen += (seen.empty() ? "" : " ") + event;
        EXPECT_EQ(seen, row.events);
        EXPECT_EQ(consent->DidAskForConsent(row.request), row.asked);
        tokens.clear();
        Stop();
        Platform::Vendors::ResetSimulatedVendors();
        // The fixture's constructor set these decisions only once, so they are set again after the
        // reset for the next row.
        Device().Configure({.decisions = {{"analytics", true}, {"ads", false}}});
    }
    // Both messages come from rows that ran earlier in the loop, one without a node and one with
    // the missing class.
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "'ConsentConfigNode' is not set up."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "consent view type 'Mirvalen.Consent.NoSuchView' not found."));
}

TEST_F(ConsentServiceTest, CacheAnswersPerTemplateAndTheIdentifierConsentComesFromItsService)
{
    Configure(TwoViews);
    Start();
    EXPECT_EQ(consent->GetConsentStatus("analytics"), ConsentStatus::Unknown);
    // Before anything is asked there is already one identifier consent, with status Unknown,
    // because it is built on demand and not looked up in the cache.
    ASSERT_EQ(consent->GetConsents(ConsentType::AdvertisingIdentifier).size(), 1u);
    EXPECT_EQ(consent->GetConsents(ConsentType::AdvertisingIdentifier)[0].Status(), ConsentStatus::Unknown);

    Await(consent->AskForConsentAsync(ConsentType::All));
    EXPECT_EQ(consent->GetConsentStatus("analytics"), ConsentStatus::Granted);
    EXPECT_EQ(consent->GetConsentStatus("ads"), ConsentStatus::Denied);
    const auto legal = consent->GetConsents(ConsentType::Legal);
    ASSERT_EQ(legal.size(), 2u);
    // The order is the one in which the consents were first received.
    EXPECT_EQ(legal[0].ServiceIdentifier(), "analytics");
    EXPECT_EQ(legal[1].ServiceIdentifier(), "ads");
    const auto identifier = consent->GetConsents(ConsentType::AdvertisingIdentifier);
    ASSERT_EQ(identifier.size(), 1u);
    EXPECT_EQ(identifier[0].Status(), ConsentStatus::Granted);
    EXPECT_FALSE(identifier[0].ServiceIdentifier());
    EXPECT_TRUE(consent->DidAskForConsent(ConsentType::All));

    for (ConsentType mask : {ConsentType::All, ConsentType::None}) {
        // Cleared for each mask, so the second one has to produce its own warning.
        log.Clear();
        EXPECT_TRUE(consent->GetConsents(mask).empty());
        EXPECT_TRUE(log.Contains(Platform::LogType::Warning,
                                 "ConsentService GetConsents invalid 'consentType'. GetConsents method does not support "
                                 "'consentType' parameter in form of bitmask."));
    }
}

TEST_F(ConsentServiceTest, AFailingSecondViewAppliesNothingAndRaisesOnlyTheFailure)
{
    // The identifier view is listed first on purpose. Sorting by priority puts Legal at 0 and the
    // identifier at 1, so the refusing view comes second.
    Configure(R"("consent":{"consentTypeViewConfigurations":[
        {"consentType":2,"consentViewTypeName":"Tests.RefusingIdentifierView"},
        {"consentType":1,"consentViewTypeName":"Mirvalen.Consent.UsercentricsConsentView"}]})");
    Start();
    RecordEvents();
    const ConsentViewResult& result = Await(consent->AskForConsentAsync(ConsentType::All));
    EXPECT_EQ(result.Error().value_or(""), "identifier view refused");
    // The comparison is exact, so a status or change event for the legal view's consents would
    // fail the test.
    EXPECT_EQ(events, std::vector<std::string>{"failed:identifier view refused"});
    // The legal view was shown first (priority) and answered; none of its consents reached the cache.
    EXPECT_EQ(Device().Bridge().Methods(), (std::vector<std::string>{"getInstance", "showFirstLayerIfNeeded"}));
    EXPECT_EQ(consent->GetConsentStatus("analytics"), ConsentStatus::Unknown);
}

TEST_F(ConsentServiceTest, APlatformFailureFailsTheRequest)
{
    // Scripted before the request, so that the legal view's call to the platform meets the
    // failure.
    Device().ScriptNext({.failure = "no network"});
    Configure(TwoViews);
    Start();
    RecordEvents();
    const ConsentViewResult& result = Await(consent->AskForConsentAsync(ConsentType::Legal));
    // The platform failure arrives as an error result and not as an exception, which is why the
    // failure event is raised too.
    EXPECT_EQ(result.Error().value_or(""), "no network");
    EXPECT_EQ(events, std::vector<std::string>{"failed:no network"});
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "AndroidUsercentricsNativeProxy::OnResponseFailed Error message: no network"));
}

TEST_F(ConsentServiceTest, ViewsAnsweredOnTheVendorsThreadsAreAppliedOnTheMainThread)
{
    // The delays keep both answers from being ready at once, so the task is still open when it is
    // checked below. With one decision here, the request yields one legal and one identifier
    // status event, hence two entries in the expected vector.
    Device().Configure({.decisions = {{"analytics", true}}, .delayMilliseconds = 20});
    Identifier().Configure({.id = "0f8fad5b-d9cb", .limitAdTracking = true, .delayMilliseconds = 20});
    Configure(TwoViews);
    Start();
    std::vector<bool> onMainThread;
    auto token = consent->ConsentStatusChanged().Add([&](ConsentType, const std::optional<std::string>&, ConsentStatus) {
        onMainThread.push_back(Utility::ThreadUtility::IsMainThread());
    });
    const auto task = consent->AskForConsentAsync(ConsentType::All);
    EXPECT_FALSE(task.IsCompleted());
    Await(task);
    EXPECT_EQ(onMainThread, (std::vector<bool>{true, true}));
    // Limited ad tracking is reported as Denied, the counterpart of the fixture's unlimited
    // identifier.
    EXPECT_EQ(consent->GetConsents(ConsentType::AdvertisingIdentifier)[0].Status(), ConsentStatus::Denied);
    // The handler refers to a local vector, so it must be removed before the test returns.
    consent->ConsentStatusChanged().Remove(token);
}

TEST_F(ConsentServiceTest, ConsentManagementNeedsAViewConfiguredForLegalAlone)
{
    // Type 3 joins Legal and the identifier, so the entry is not equal to Legal and management
    // finds no view.
    Configure(R"("consent":{"consentTypeViewConfigurations":[
        {"consentType":3,"consentViewTypeName":"Mirvalen.Consent.UsercentricsConsentView"}]})");
    Start();
    RecordEvents();
    const ConsentViewResult& refused = Await(consent->OpenConsentManagementAsync());
    EXPECT_EQ(refused.Error().value_or(""), "Unable to open consent management: legal consent view is not configured.");
    // This refusal is only returned to the caller; unlike a refused request for consent, it raises
    // no failure event.
    EXPECT_TRUE(events.empty());
    // The service must stop and start again to pick up the next configuration.
    Stop();

    Configure(TwoViews);
    Start();
    RecordEvents();
    const ConsentViewResult& managed = Await(consent->OpenConsentManagementAsync());
    EXPECT_FALSE(managed.HasError());
    EXPECT_EQ(Device().Bridge().Methods(), (std::vector<std::string>{"getInstance", "showSecondLayer"}));
    // The change event comes last, after the status events of the consents that management
    // returned.
    EXPECT_EQ(events.back(), "changed:Legal");
    EXPECT_EQ(consent->GetConsentStatus("ads"), ConsentStatus::Denied);
}

TEST_F(ConsentServiceTest, AsksAutomaticallyAtStartForTheConfiguredTypes)
{
    Configure(R"("consent":{"consentTypeViewConfigurations":[
        {"consentType":1,"consentViewTypeName":"Mirvalen.Consent.UsercentricsConsentView","askForConsentAutomatically":true},
        {"consentType":2,"consentViewTypeName":"Mirvalen.Consent.AdvertisingIdentifierConsentView"}]})");
    Start();
    // Already true straight after the start, because the type is marked before its view is shown.
    EXPECT_TRUE(consent->DidAskForConsent(ConsentType::Legal));
    EXPECT_FALSE(consent->DidAskForConsent(ConsentType::AdvertisingIdentifier));
    // No task of the automatic request is available to wait for, so the test pumps until its
    // result shows in the cache.
    EXPECT_TRUE(PumpUntil([&] { return consent->GetConsentStatus("analytics") == ConsentStatus::Granted; }));
}

} // namespace
} // namespace Mirvalen::Consent::Testing
