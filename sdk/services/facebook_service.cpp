/*
 * Decides when the social-network SDK starts, keeps its privacy switches in step with the player's
 * consent and passes the game's requests on to it. Starting runs from OnInitialize, or from a
 * later consent signal, through InitializeSdk to OnInitComplete, which applies the consents,
 * activates the app and sends what was queued. App events logged before the SDK is ready wait in
 * eventsQueue; other requests are dropped with a warning. SDK callbacks are moved to the main
 * thread, and those that need the service hold a handle that may turn out empty by then.
 */
#include "sdk/services/facebook_service.h"

#include <exception>
#include <utility>

#include "core/logging/log.h"
#include "core/services/advertising_id_service_interface.h"
#include "core/services/core.h"
#include "core/services/scriptlet_host_service_interface.h"
#include "core/utility/thread_utility.h"
#include "platform/engine/routine.h"
#include "platform/vendors/social_network_platform.h"
#include "sdk/services/facebook_results.h"

namespace Mirvalen::Social {

namespace {

using Consent::ConsentStatus;
using Consent::ConsentType;
using Platform::Vendors::SocialNetworkAnswer;
using Platform::Vendors::SocialNetworkPlatform;
using Utility::ThreadUtility;

constexpr const char* ServiceName = "FacebookService";

SocialNetworkPlatform& Sdk() { return SocialNetworkPlatform::getInstance(); }

// Looked up anew at each use. The result may be null, and the code below treats that as an unknown
// status or skips the step.
std::shared_ptr<Consent::IConsentService> ConsentService() { return Core::GetService<Consent::IConsentService>(); }
std::shared_ptr<Advertisements::IAdvertisingIdService> AdvertisingIdService()
{
    return Core::GetService<Advertisements::IAdvertisingIdService>();
}

// The SDK answers on its own thread; the service's callers get the answer on the main thread.
template <typename Result, typename... Extra>
SocialNetworkPlatform::AnswerCallback OnMainThread(IFacebookService::Callback<Result> callback, Extra... extra)
{
    // Without a callback the request still goes to the SDK, just with no answer handler.
    if (!callback) return {};
    return [callback = std::move(callback), extra...](const SocialNetworkAnswer& answer) {
        // The answer is copied into the task, because the SDK's reference need not be valid once
        // its own callback has returned.
        ThreadUtility::ExecuteOnMainThread([callback, answer, extra...] {
            // Picks the concrete class for the requested interface at compile time. The result is
            // local to this task, so a callback must copy whatever it wants to keep.
            const auto result = [&] {
                if constexpr (std::is_same_v<Result, ILoginResult>) {
                    // The logged-in state is not part of the answer; it is read when this task
                    // runs on the main thread.
                    return LoginResult(answer, Sdk().isLoggedIn());
                } else if constexpr (std::is_same_v<Result, IGraphApiResult>) {
                    return GraphApiResult(answer);
                } else if constexpr (std::is_same_v<Result, IShareResult>) {
                    return ShareResult(answer);
                } else {
                    // Every interface not named above ends up here, so a new kind of result needs
                    // its own branch before this one.
                    return InviteResult(answer);
                }
            }();
            callback(result);
        });
    };
}

// Waits one frame on the host, then asks for the identifier when the legal consent was asked but it was not.
Platform::Routine FetchIfOnlyLegalWasAsked(Platform::Weak<FacebookService> service, std::function<void()> fetch)
{
    co_await Platform::NextFrame{};
    // The service may have gone away during the frame that was waited.
    if (!service) co_return;
    const auto consent = ConsentService();
    // If the legal question is still open, nothing is fetched here; the consent subscriptions
    // carry the start on later.
    if (consent && consent->DidAskForConsent(ConsentType::Legal) &&
        !consent->DidAskForConsent(ConsentType::AdvertisingIdentifier)) {
        fetch();
    }
}

} // namespace

void FacebookService::OnInitialize()
{
    const auto config = Core::Config();
    configNode = config ? config->GetConfigNode<FacebookConfigNode>(FacebookConfigNode::ConfigKey)
                        : std::make_shared<FacebookConfigNode>();
    // From here on configNode is never null, which the other methods rely on when they read it
    // without a check. Defaults stand in both for a missing configuration and for a missing node.
    if (!configNode) configNode = std::make_shared<FacebookConfigNode>();
    if (const auto consent = ConsentService()) {
        // These handlers capture the bare service pointer, so OnDeinitialize has to drop the
        // subscriptions.
        consentFailed = Platform::ScopedSubscription(consent->AskForConsentFailed(),
                                                     [this](const std::string& error) { ConsentFailed(error); });
        consentChanged =
            Platform::ScopedSubscription(consent->ConsentChanged(), [this](ConsentType type) { ConsentChanged(type); });
    }
    // Comes after the subscriptions on purpose: an SDK that is already running, or is started by
    // hand, still has to hear of later consent changes.
    if (IsSdkInitialized() || !configNode->initializeAutomatically) return;
    // A decision already known, granted or denied, lets the SDK start at once; only an unknown one
    // makes it wait.
    if (AdvertisingIdConsent() != ConsentStatus::Unknown) {
        InitializeSdk();
        return;
    }
    if (const auto host = Core::ScriptletHost()) {
        // The routine outlives this call, so it gets handles to the service instead of a plain
        // pointer.
        host->StartSteplet(FetchIfOnlyLegalWasAsked(anchor.Handle(), [self = anchor.Handle()] {
            if (auto* service = self.Get()) service->FetchAdvertisingId();
        }));
    }
}

void FacebookService::OnDeinitialize()
{
    consentFailed.Reset();
    consentChanged.Reset();
    advertisingIdStatusChanged.Reset();
}

bool FacebookService::IsSdkInitialized() const { return Sdk().isInitialized(); }
bool FacebookService::IsLoggedIn() const { return Sdk().isLoggedIn(); }

void FacebookService::InitializeSdk()
{
    // Several paths can ask for the start, and the SDK may not report itself initialized until it
    // has finished. The flag covers that gap, so init is not called twice.
    if (IsSdkInitialized() || initStarted) return;
    initStarted = true;
    const FacebookConfigNode& node = *configNode;
    const auto self = anchor.Handle();
    try {
        Sdk().init({.appId = node.appId,
                    .clientToken = node.clientToken,
                    .cookie = node.cookie,
                    .logging = Log::CanDisplayLog(Log::Severity::Info),
                    .status = node.status,
                    .xfbml = node.xfbml,
                    .frictionlessRequests = true,
                    .authResponse = {},
                    .javascriptSdkLocale = "en_US"},
                   [self](bool isVantleHidden) {
                       // The handle is resolved inside the main-thread task, not before, so a
                       // service destroyed in the meantime is simply skipped.
                       ThreadUtility::ExecuteOnMainThread([self, isVantleHidden] {
                           if (auto* service = self.Get()) service->OnHideVantle(isVantleHidden);
                       });
                   },
                   [self] {
                       ThreadUtility::ExecuteOnMainThread([self] {
                           if (auto* service = self.Get()) service->OnInitComplete();
                       });
                   });
    } catch (const std::exception& error) {
        // Clears the flag so that a later consent signal or a manual call can try again.
        initStarted = false;
        Log::ErrorFormat("{0} :: {1} :: {2}", ServiceName, "InitializeSdk", error.what());
    }
}

// The order matters: the consents are set before the app is activated and before queued events go
// out, so neither happens under the SDK's default switches. Listeners are told last, when all of
// this is done.
void FacebookService::OnInitComplete()
{
    Log::InfoFormat("{0} :: {1}", ServiceName, "OnInitComplete");
    initStarted = false;
    SetConsents();
    Sdk().activateApp();
    ResolveEventQueue();
    sdkInitialized();
}

// Hidden here refers to the game's own view: when it is covered the SDK's view is about to show,
// and when it returns that view has closed.
void FacebookService::OnHideVantle(bool isVantleHidden)
{
    Log::InfoFormat("{0} :: {1} :: isVantleHidden={2}", ServiceName, "OnHideVantle", isVantleHidden);
    if (isVantleHidden) {
        viewWillShow();
    } else {
        viewClosed();
    }
}

// Without a consent service the status is Unknown, which blocks events just as a refusal does.
ConsentStatus FacebookService::LegalConsent() const
{
    const auto consent = ConsentService();
    return consent ? consent->GetConsentStatus(UsercentricsServiceId) : ConsentStatus::Unknown;
}

ConsentStatus FacebookService::AdvertisingIdConsent() const
{
    const auto advertising = AdvertisingIdService();
    return advertising ? advertising->GetCachedConsentStatus() : ConsentStatus::Unknown;
}

void FacebookService::SetConsents()
{
    SetLegalConsent(LegalConsent());
    SetAdvertisingIdConsent(AdvertisingIdConsent());
}

// Only Granted turns automatic event logging on; Denied and Unknown both turn it off.
void FacebookService::SetLegalConsent(ConsentStatus status)
{
    Log::InfoFormat("{0} :: {1} :: {2}", ServiceName, "SetLegalConsent", Consent::ToString(status));
    if (status == ConsentStatus::Granted) {
        Sdk().setDataProcessingOptions({});
        Sdk().setAutoLogAppEventsEnabled(true);
    } else {
        Sdk().setAutoLogAppEventsEnabled(false);
    }
}

// Unlike the legal consent, Unknown changes nothing here: the SDK keeps the tracking setting it
// had.
void FacebookService::SetAdvertisingIdConsent(ConsentStatus status)
{
    Log::InfoFormat("{0} :: {1} :: {2}", ServiceName, "SetAdvertisingIdConsent", Consent::ToString(status));
    if (status == ConsentStatus::Granted) Sdk().setAdvertiserTrackingEnabled(true);
    if (status == ConsentStatus::Denied) Sdk().setAdvertiserTrackingEnabled(false);
}

void FacebookService::ConsentChanged(ConsentType consentType)
{
    if (IsSdkInitialized()) {
        // Every later decision reaches the SDK, a withdrawal included.
        if (consentType == ConsentType::Legal) SetLegalConsent(LegalConsent());
        // The event carries only the type, so the current status is read again from its service.
        if (consentType == ConsentType::AdvertisingIdentifier) SetAdvertisingIdConsent(AdvertisingIdConsent());
        return;
    }
    // Before the start only a decision on the advertising identifier counts. A legal decision
    // needs no action yet, because SetConsents reads it once the SDK is ready.
    if (consentType == ConsentType::AdvertisingIdentifier && configNode->initializeAutomatically &&
        AdvertisingIdConsent() != ConsentStatus::Unknown) {
        InitializeSdk();
    }
}

void FacebookService::ConsentFailed(const std::string& error)
{
    Log::InfoFormat("{0} :: {1} :: {2}", ServiceName, "ConsentFailed", error);
    // A failed consent request must not hold up the start for good, so the identifier is asked for
    // directly.
    FetchAdvertisingId();
}

void FacebookService::FetchAdvertisingId()
{
    const auto advertising = AdvertisingIdService();
    if (!advertising) return;
    // Subscribed before the request is made, so a status that changes while it runs is not missed.
    advertisingIdStatusChanged = Platform::ScopedSubscription(
        advertising->ConsentStatusChanged(), [this](ConsentStatus status) { AdvertisingIdStatusChanged(status); });
    // Copied now so that the completion handler can test it without touching the service, which
    // may be gone by then.
    const bool automatic = configNode->initializeAutomatically;
    advertising->GetAdvertisingIdInfoAsync().Then([self = anchor.Handle(), automatic](const auto& done) {
        Log::InfoFormat("{0} :: {1} :: After GetAdvertisingIdInfoAsync", ServiceName, "FetchAdvertisingId");
        // A fault is only logged. In automatic mode the SDK starts all the same, with whatever
        // status is cached.
        if (done.IsFaulted()) {
            Log::ErrorFormat("{0} :: {1} :: Fail to async ask for Advertising Id", ServiceName, "FetchAdvertisingId");
        }
        if (!automatic) return;
        ThreadUtility::ExecuteOnMainThread([self] {
            auto* service = self.Get();
            // The status handler may already have started the SDK; a start still in progress is
            // caught by the flag in InitializeSdk.
            if (service && !service->IsSdkInitialized()) service->InitializeSdk();
        });
    });
}

void FacebookService::AdvertisingIdStatusChanged(ConsentStatus status)
{
    // Listens for one change only; later ones arrive through ConsentChanged.
    advertisingIdStatusChanged.Reset();
    if (IsSdkInitialized()) {
        SetAdvertisingIdConsent(status);
    } else if (configNode->initializeAutomatically) {
        InitializeSdk();
    }
}

// Returns true when the SDK is not ready, so callers use it as a guard and leave on true.
bool FacebookService::WarnIfNotInitialized(const char* operation) const
{
    if (IsSdkInitialized()) return false;
    Log::WarningFormat("{0} :: {1} :: {2}", ServiceName, operation, FacebookNotInitializedMessage);
    return true;
}

bool FacebookService::MaySend(const std::string& what) const
{
    // Anything but Granted stops the event, an unknown status included.
    if (LegalConsent() == ConsentStatus::Granted) return true;
    // The player's refusal holds for explicit events too, not only for the SDK's automatic logging.
    Log::InfoFormat("{0} :: {1} not sent: no legal consent", ServiceName, what);
    return false;
}

void FacebookService::Send(const FbEvent& event)
{
    // Consent is checked at sending, not at queueing: an event logged while the question was open
    // goes out if the player has agreed by the time the SDK is ready, and is dropped otherwise.
    if (!MaySend(event.eventName)) return;
    // An event without parameters is sent with an empty set.
    Sdk().logAppEvent(event.eventName, event.eventValue, event.parameters.value_or(FacebookParameters{}));
}

void FacebookService::SendOrQueue(const char* operation, FbEvent event)
{
    if (WarnIfNotInitialized(operation)) {
        eventsQueue.push_back(std::move(event));
        return;
    }
    Send(event);
}

void FacebookService::ResolveEventQueue()
{
    while (!eventsQueue.empty()) {
        // The event leaves the queue before it is sent, so the queue is already consistent while
        // Send runs. Events go out in the order in which they were logged.
        const FbEvent event = std::move(eventsQueue.front());
        eventsQueue.pop_front();
        Send(event);
    }
}

void FacebookService::LogEvent(const std::string& eventName) { SendOrQueue("LogEvent", {eventName, {}, {}}); }

void FacebookService::LogEvent(const std::string& eventName, std::optional<float> valueToSum,
                               const FacebookParameters& parameters)
{
    SendOrQueue("LogEvent", {eventName, parameters, valueToSum});
}

void FacebookService::LogLevelEvent(std::int32_t level)
{
    // Level 12 is sent as parameter "fb_level" = 12, with no value to sum.
    SendOrQueue("LogLevelEvent", {"fb_mobile_level_achieved", FacebookParameters{{"fb_level", level}}, {}});
}

void FacebookService::LogCompletedTutorial(const std::string& contentId, bool success)
{
    // The outcome is sent as the integer 1 or 0, not as a boolean.
    SendOrQueue("LogCompletedTutorial",
                {"fb_mobile_tutorial_completion",
                 FacebookParameters{{"fb_content_id", contentId}, {"fb_success", std::int32_t{success ? 1 : 0}}},
                 {}});
}

void FacebookService::LogSpentCreditsEvent(const std::string& contentId, const std::string& contentType,
                                           float totalValue)
{
    // The amount travels as the event's value to sum, not among its parameters.
    SendOrQueue("LogSpentCreditsEvent",
                {"fb_mobile_spent_credits",
                 FacebookParameters{{"fb_content_id", contentId}, {"fb_content_type", contentType}}, totalValue});
}

void FacebookService::LogPurchase(float amount, const std::string& currency) { LogPurchase(amount, currency, {}); }

void FacebookService::LogPurchase(float amount, const std::string& currency, const FacebookParameters& parameters)
{
    // A purchase before the SDK is ready is not kept.
    if (WarnIfNotInitialized("LogPurchase") || !MaySend("purchase")) return;
    Sdk().logPurchase(amount, currency, parameters);
}

void FacebookService::FacebookLogin(const std::vector<std::string>& permissions, Callback<ILoginResult> callback)
{
    // Read permissions are the default; publishing has to be asked for through the other overload.
    FacebookLogin(permissions, true, std::move(callback));
}

void FacebookService::FacebookLogin(const std::vector<std::string>& permissions, bool readPermission,
                                    Callback<ILoginResult> callback)
{
    // When the SDK is not ready the callback is dropped and never called, so a caller must not
    // wait for it. The same holds for the Graph API, sharing and invitations.
    if (WarnIfNotInitialized("FacebookLogin")) return;
    auto answer = OnMainThread<ILoginResult>(std::move(callback));
    if (readPermission) {
        Sdk().logInWithReadPermissions(permissions, std::move(answer));
    } else {
        Sdk().logInWithPublishPermissions(permissions, std::move(answer));
    }
}

void FacebookService::FacebookLogout()
{
    if (WarnIfNotInitialized("FacebookLogout")) return;
    Sdk().logOut();
}

void FacebookService::GraphApiCall(const std::string& query, HttpMethod method, Callback<IGraphApiResult> callback)
{
    // The map is spelled out to select the overload that takes form data as a map.
    GraphApiCall(query, method, std::map<std::string, std::string>{}, std::move(callback));
}

void FacebookService::GraphApiCall(const std::string& query, HttpMethod method, const WebForm& form,
                                   Callback<IGraphApiResult> callback)
{
    if (WarnIfNotInitialized("GraphApiCall")) return;
    // The other two overloads end here. The method goes over as its enum number, so the order of
    // HttpMethod has to agree with what the SDK expects.
    Sdk().graphApi(query, static_cast<int>(method), form.fields, OnMainThread<IGraphApiResult>(std::move(callback)));
}

void FacebookService::GraphApiCall(const std::string& query, HttpMethod method,
                                   const std::map<std::string, std::string>& formData,
                                   Callback<IGraphApiResult> callback)
{
    WebForm form;
    // A map holds each name once and sorted, so the fields are added in name order.
    for (const auto& [name, value] : formData) form.AddField(name, value);
    GraphApiCall(query, method, form, std::move(callback));
}

void FacebookService::ShareLink(const std::string& link, Callback<IShareResult> callback)
{
    if (WarnIfNotInitialized("ShareLink")) return;
    Sdk().shareLink(link, "", "", "", OnMainThread<IShareResult>(std::move(callback)));
}

void FacebookService::Invite(const std::string& message, Callback<IInviteResult> callback)
{
    if (WarnIfNotInitialized("Invite")) return;
    Sdk().appRequest(message, OnMainThread<IInviteResult>(std::move(callback)));
}

} // namespace Mirvalen::Social
