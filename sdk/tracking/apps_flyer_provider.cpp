/*
 * Connects the attribution SDK to the application: starts it when consent or a remote setting
 * permits, turns its conversion results into analytics properties and a stored setting, and passes
 * it the module versions. Initialize comes first, as it registers the callbacks; the start itself
 * may then come from there, from a successful remote configuration fetch or from a custom user id,
 * and sdkStarted lets only the first of these through. Success, failure and time-out all end in
 * the same notification and anonymising check. Standard exceptions from calls into the SDK are
 * logged here and go no further.
 */
#include "sdk/tracking/apps_flyer_provider.h"

#include <exception>
#include <utility>

#include "core/json/json.h"
#include "core/json/json_property.h"
#include "core/logging/log.h"
#include "core/reflection/type_registry.h"
#include "core/services/core.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "core/utility/thread_utility.h"
#include "platform/engine/ref.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/attribution_platform.h"
#include "sdk/services/identifier_mask.h"
#include "sdk/tw_core_modules.h"
#include "sdk/twsdk.h"

namespace Quorvex::Tidewell {

namespace {

using Mirvalen::Log;
using Mirvalen::Firebase::IFirebaseService;
using Platform::Vendors::AttributionPlatform;

AttributionPlatform& Sdk() { return AttributionPlatform::getInstance(); }
std::shared_ptr<IFirebaseService> Analytics() { return Mirvalen::Core::GetService<IFirebaseService>(); }

std::string Upper(std::string text)
{
    // Only ASCII letters change, so the result does not depend on the device's locale.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Accepts "true" in any mix of cases and nothing else: "1", "yes" or " true" with a space all
// count as false.
bool IsTrue(const std::string& text) { return Upper(text) == "TRUE"; }

// An exception skips the rest of the passed call, but the caller carries on with its next
// statement. Types not derived from std::exception still pass through.
template <typename F>
void Absorbing(const char* operation, F&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        Log::ErrorFormat("AppsFlyerProvider :: {0} :: {1}", operation, error.what());
    }
}

// The module's version up to its first "/", empty for a module the table does not hold.
std::string ModuleVersion(std::string_view module)
{
    std::string version = TWCoreModules::Version(module);
    // With "1.2/x" this gives "1.2"; without a slash, find returns npos and substr keeps the whole
    // text.
    return version.substr(0, version.find('/'));
}

// Flattens the top level of a JSON object into optional strings. A null becomes nullopt, a boolean
// "True" or "False", a nested tree its own JSON text, and other leaves keep their value as text.
// Input that is not an object throws, which onConversionDataSuccess catches.
AppsFlyerProvider::ConversionDictionary ParseConversion(const std::string& json)
{
    using Mirvalen::Serialization::Json::JsonObjectType;
    using Mirvalen::Serialization::Json::JsonProperty;
    AppsFlyerProvider::ConversionDictionary values;
    const auto tree = Mirvalen::Serialization::Json::GetPropertyTreeFromJson(json);
    if (!tree || tree->HasSequentialLayout()) throw std::runtime_error("the conversion data is not a JSON object");
    for (const auto& entry : tree->Properties()) {
        const auto* leaf = dynamic_cast<const JsonProperty*>(entry.value.get());
        if (!leaf || leaf->ObjectType() == JsonObjectType::Null) {
            values[entry.key] = std::nullopt;
        } else if (leaf->ObjectType() == JsonObjectType::Boolean) {
            values[entry.key] = leaf->Value() == "true" ? "True" : "False";
        } else {
            values[entry.key] = leaf->Value();
        }
    }
    for (const auto& entry : tree->PropertyTrees()) {
        values[entry.key] = Mirvalen::Serialization::Json::GetJsonFromPropertyTree(*entry.value);
    }
    return values;
}

// No answer within the time-out counts as a failure.
Platform::Routine ConversionTimeout(Platform::Ref<AppsFlyerProvider> adapter)
{
    co_await Platform::WaitForSecondsRealtime{AppsFlyerProvider::ConversionTimeoutSeconds};
    // The adapter may be gone by the time the wait ends, so the reference is tested before use. A
    // result that came in time has set the flag, and nothing more happens.
    if (adapter && !adapter->HasConversionData()) adapter->onConversionDataFail("conversion data timed out");
}

} // namespace

// The plug-in addresses its callbacks to the adapter's object; they arrive on the SDK's thread and run on the main
// thread, and only while the adapter still exists.
class AppsFlyerProvider::Callbacks final : public Platform::Vendors::IAttributionCallbacks {
public:
    explicit Callbacks(Platform::Ref<AppsFlyerProvider> adapter) : adapter(adapter) {}
    void onConversionDataSuccess(std::string data) override
    {
        // The text moves into the closure because the handler runs later, when this parameter no
        // longer exists.
        Post([data = std::move(data)](AppsFlyerProvider& target) { target.onConversionDataSuccess(data); });
    }
    void onConversionDataFail(std::string error) override
    {
        Post([error = std::move(error)](AppsFlyerProvider& target) { target.onConversionDataFail(error); });
    }
    void didReceivePurchaseRevenueValidationInfo(std::string info) override
    {
        Post([info = std::move(info)](AppsFlyerProvider& target) { target.didReceivePurchaseRevenueValidationInfo(info); });
    }

private:
    template <typename F>
    void Post(F call)
    {
        // The reference is resolved inside the queued task, not before queueing, since the adapter
        // can be destroyed between the two.
        Mirvalen::Utility::ThreadUtility::ExecuteOnMainThread([target = adapter, call = std::move(call)] {
            if (auto* provider = target.Get()) call(*provider);
        });
    }
    const Platform::Ref<AppsFlyerProvider> adapter;
};

// Registers the callbacks, sets up the purchase connector and starts the SDK at once if no custom
// user id is expected and the start is allowed. With USE_CUSTOM_USER_ID set to "true", the start
// is left to SetCustomUserId or GetConfiguration.
void AppsFlyerProvider::Initialize(const std::string& appId, const std::string& devKey)
{
    Log::Info("START APPS FLYER INITIALIZE ");
    useCustomUserId = IsTrue(TWSDK::GetLocalParameter("USE_CUSTOM_USER_ID"));
    run->callbacks = std::make_shared<Callbacks>(Platform::Ref<AppsFlyerProvider>(this));
    Absorbing("Initialize", [&] { Sdk().initSDK(devKey, appId, run->callbacks); });
    InitAppsFlyerPurchaseConnector();
    if (!useCustomUserId && ConsentAllowToStart()) StartAppsFlyer();
    // Without consent the permission can still arrive with the remote configuration, so later
    // successful fetches are watched. With consent there is nothing to wait for.
    if (!hasConsent) {
        if (const auto remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>()) {
            run->remoteLoaded = Platform::ScopedSubscription(
                remote->RemoteConfigLoadingSucceeded(),
                [this](const Mirvalen::Firebase::RemoteConfigValues&) { GetConfiguration(); });
        }
    }
    Log::Info("END APPS FLYER INITIALIZE ");
}

// Consent alone is enough; otherwise the remote key decides, and "true" there permits the start.
// The call also updates the remembered flag, so a key that is present with the value "false"
// clears an earlier "true".
bool AppsFlyerProvider::ConsentAllowToStart()
{
    if (hasConsent) return true;
    const auto remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
    std::string optOut;
    // A remembered opt-out stays in force while the key is absent.
    if (remote && remote->TryGetValue("AF_TW_ONE_TIME_OPT_OUT", optOut)) isOneTimeOptOut = IsTrue(optOut);
    return isOneTimeOptOut;
}

void AppsFlyerProvider::GetConfiguration()
{
    // Every successful fetch lands here: the SDK starts once per run, whatever their number.
    if (sdkStarted || !ConsentAllowToStart()) return;
    if (!useCustomUserId) {
        // In custom-id mode the start goes through SetCustomUserId, so that the id reaches the SDK
        // first. With no id known yet nothing happens here, and the later call that brings one
        // does the start.
        StartAppsFlyer();
    } else if (!customUserId.empty()) {
        SetCustomUserId(customUserId);
    }
}

void AppsFlyerProvider::SetCustomUserId(const std::string& customerId)
{
    Log::InfoFormat("AppsFlyerProvider :: SetCustomUserId=>{0}", Mirvalen::Advertisements::MaskIdentifier(customerId));
    // Kept even when the start is not allowed yet, so GetConfiguration can use it later. That
    // method passes this very member, which makes the line a harmless self-assignment.
    customUserId = customerId;
    Absorbing("SetCustomUserId", [&] { Sdk().setCustomerUserId(customerId); });
    // The id is set above before the SDK starts. Once the SDK runs, a further call only changes
    // the id.
    if (useCustomUserId && !sdkStarted && ConsentAllowToStart()) StartAppsFlyer();
}

// Only the step from granted to withdrawn anonymises; repeating false does nothing. Granting just
// records the flag, which the next check for a start will read.
void AppsFlyerProvider::ChangeConsent(bool consent)
{
    const bool withdrawn = hasConsent && !consent;
    // Must come before the call below, which returns early while hasConsent is still true.
    hasConsent = consent;
    if (withdrawn) AnonymizeUserWithoutConsent();
}

// Does nothing on a second call. The order matters: user id first, then the SDK, then the
// conversion time-out, which thus counts from the start and not from Initialize.
void AppsFlyerProvider::StartAppsFlyer()
{
    if (sdkStarted) return;
    if (!useCustomUserId && !IsTrue(TWSDK::GetLocalParameter("USE_CUSTOM_USER_ID"))) {
        const auto analytics = Analytics();
        const std::string instanceId = analytics ? analytics->AppInstanceId() : std::string();
        // The analytics instance id serves as user id when no custom one is in use. An empty id is
        // not sent, so the SDK's own value is left untouched.
        if (!instanceId.empty()) Absorbing("StartAppsFlyer", [&] { Sdk().setCustomerUserId(instanceId); });
    }
    Log::Info("AppsFlyerProvider :: StartAppsFlyer");
    Absorbing("StartAppsFlyer", [] {
        Sdk().startSDK();
        Sdk().adRevenueStart();
    });
    // Set outside the absorbed call, so a start that threw is also marked as done and is not
    // repeated by later fetches.
    sdkStarted = true;
    StartRoutine(ConversionTimeout(Platform::Ref<AppsFlyerProvider>(this)));
    // Uninstall tracking needs a push-messaging service, which this system does not have.
    if (Mirvalen::Core::IsInitialized()) SendAdditionalData();
    // If the core was already up, the data went out just above; the subscription covers an
    // initialisation that succeeds later.
    run->coreStarted = Platform::ScopedSubscription(Mirvalen::Core::InitializationSucceeded(), [this] { SendAdditionalData(); });
}

// Sets up purchase tracking only if the billing listener class can be loaded. The options are set
// between connectorInit and build, and observing begins last, on the finished connector.
void AppsFlyerProvider::InitAppsFlyerPurchaseConnector()
{
    Absorbing("InitAppsFlyerPurchaseConnector", [] {
        if (!Sdk().isClassLoadable(AttributionPlatform::BillingListenerClass)) {
            Log::Warning("AppsFlyerPurchaseConnector :: BillingClientStateListener Not Exist, tracking In App Purchases "
                         "will not be possible.");
            // Leaves only the lambda; Initialize carries on without purchase tracking.
            return;
        }
        Sdk().connectorInit("Google");
        Sdk().setIsSandbox(IsTrue(TWSDK::GetParameter("TWSDK_Test_Purchase")));
        Sdk().setAutoLogPurchaseRevenue({"AutoRenewableSubscriptions", "InAppPurchases"});
        Sdk().setPurchaseRevenueValidationListeners(true);
        Sdk().build();
        Sdk().startObservingTransactions();
    });
}

// Derives the ad source from the result. "Non-organic" with a media source of "partner" gives
// "partner"; another status, or a missing or null source, gives "organic". If af_status is missing
// or null, neither the property nor the stored setting is written.
void AppsFlyerProvider::onConversionDataSuccess(const std::string& conversion)
{
    try {
        // If parsing throws, the assignment never happens and the earlier conversionData stays as
        // it was.
        conversionData = ParseConversion(conversion);
        const auto status = conversionData.find("af_status");
        if (status != conversionData.end() && status->second) {
            const auto source = conversionData.find("media_source");
            std::string adSource = "organic";
            if (*status->second == "Non-organic" && source != conversionData.end() && source->second) {
                adSource = *source->second;
            }
            if (const auto analytics = Analytics()) analytics->SetUserPropertyString("ad_network", adSource);
            Platform::StoredSettings::Current()->SetString(AdSourceKey, adSource);
        }
        const auto campaign = conversionData.find("campaign");
        if (campaign != conversionData.end() && campaign->second) {
            if (const auto analytics = Analytics()) analytics->SetUserPropertyString("campaign", *campaign->second);
        }
    } catch (const std::exception& error) {
        Log::Warning(std::string("AppsFlyerProvider :: onConversionDataSuccess :: ") + error.what());
    }
    // Outside the try block, so unreadable data also counts as received: the time-out stays quiet
    // and listeners are still told.
    hasConversionData = true;
    OnReceivedConversionData();
    AnonymizeUserWithoutConsent();
}

// Serves both a reported failure and the time-out. Only the analytics property becomes "unknown";
// the ad source in the stored settings is not touched.
void AppsFlyerProvider::onConversionDataFail(const std::string&)
{
    if (const auto analytics = Analytics()) analytics->SetUserPropertyString("ad_network", "unknown");
    hasConversionData = true;
    OnReceivedConversionData();
    AnonymizeUserWithoutConsent();
}

void AppsFlyerProvider::OnReceivedConversionData() { receivedConversionData(); }

// Runs after every conversion result and when consent is withdrawn. It matters most after a start
// permitted by the remote key alone, where the SDK runs without consent.
void AppsFlyerProvider::AnonymizeUserWithoutConsent()
{
    Log::Info("AppsFlyer AnonymizeUserWithoutConsent");
    if (hasConsent) return;
    Log::Warning("AppsFlyer Anonymize user, you are missing AppsFlyer Consent");
    Absorbing("AnonymizeUserWithoutConsent", [] { Sdk().anonymizeUser(true); });
}

// Builds the key and value pairs for the SDK. The suffix of "twsdk" depends on whether the type
// registry finds the named provider: "IS" if it does, otherwise "AL".
std::vector<std::pair<std::string, std::string>> AppsFlyerProvider::AdditionalData()
{
    const bool mediation = Mirvalen::Reflection::TypeRegistry::Current().Find("Quorvex.Tidewell.IronSourceProvider");
    std::string twsdk = TWSDKVersion::Version;
    twsdk += ' ';
    twsdk += mediation ? "IS" : "AL";
    // Used twice in "iap": versions "1.2/x" and "3.4" give "1.2,1.2,3.4". A module absent from the
    // table leaves its place empty but keeps the comma, so positions do not shift.
    const std::string purchases = ModuleVersion("inapp_purchases");
    return {
        {"twsdk", twsdk},
        {"iap", purchases + "," + purchases + "," + ModuleVersion("inapp_purchases_android_gp")},
        {"cp", ModuleVersion("brimvale_cross_promotion") + "," + ModuleVersion("cross_promo_qarn")},
        {"ads", ModuleVersion("advertisements")},
        {"med", AttributionPlatform::PluginVersion},
    };
}

void AppsFlyerProvider::SendAdditionalData()
{
    try {
        // The pairs are built inside the try block too, so a failure while collecting versions is
        // logged like a failure to send.
        Sdk().setAdditionalData(AdditionalData());
    } catch (const std::exception& error) {
        Log::Error("AppsFlyerProvider :: SendAdditionalData Problem with ");
        Log::ErrorFormat("Error while sending AppsFlyer Additional Metadata.\n{0}\n{1}", error.what(), "");
    }
}

// This handler and the link handlers after it only log; they change no state and have no part in
// the start or the conversion result.
void AppsFlyerProvider::onAppOpenAttribution(const std::string& data)
{
    Log::InfoFormat("AppsFlyerProvider :: onAppOpenAttribution :: {0}", data);
}
void AppsFlyerProvider::onAppOpenAttributionFailure(const std::string& error)
{
    Log::InfoFormat("AppsFlyerProvider :: onAppOpenAttributionFailure :: {0}", error);
}
void AppsFlyerProvider::onInviteLinkGenerated(const std::string& link)
{
    Log::InfoFormat("AppsFlyerProvider :: onInviteLinkGenerated :: {0}", link);
}
void AppsFlyerProvider::onInviteLinkGeneratedFailure(const std::string& error)
{
    Log::InfoFormat("AppsFlyerProvider :: onInviteLinkGeneratedFailure :: {0}", error);
}
void AppsFlyerProvider::onOpenStoreLinkGenerated(const std::string& link)
{
    Log::InfoFormat("AppsFlyerProvider :: onOpenStoreLinkGenerated :: {0}", link);
}
void AppsFlyerProvider::didReceivePurchaseRevenueValidationInfo(const std::string& validationInfo)
{
    // The details may hold purchase tokens and order data: only their arrival is logged.
    Log::InfoFormat("AppsFlyer Purchase Connector :: didReceivePurchaseRevenueValidationInfo :: {0} characters",
                    validationInfo.size());
    // The arrival alone sets the flag; the text is not parsed.
    Platform::StoredSettings::Current()->SetInt(HavePurchaseKey, 1);
}
void AppsFlyerProvider::didReceivePurchaseRevenueError(const std::string& error)
{
    Log::InfoFormat("AppsFlyer Purchase Connector :: didReceivePurchaseRevenueError :: {0}", error);
}

// Both subscriptions hold a plain this pointer, so they must end before the component does. The
// SDK's callbacks need no such step, as they go through a checked reference.
void AppsFlyerProvider::OnDestroy()
{
    run->remoteLoaded.Reset();
    run->coreStarted.Reset();
}

} // namespace Quorvex::Tidewell
