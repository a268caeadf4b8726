/*
 * Asks the user for consent through the configured views, one after another, then caches and
 * announces the answers. OnInitialize turns the configuration into a sorted view list and the set
 * of supported types. AskForConsentAsync copies the matching views into a shared Request, which
 * ShowNextView and OnViewAnswered pass between them until the views run out or one fails. Consents
 * gather in the request and reach the cache and the events only after the last view has answered,
 * so a failed request applies none of them. OpenConsentManagementAsync is a separate path that
 * uses one view.
 */
#include "sdk/consent/consent_service.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/advertising_id_service_interface.h"
#include "core/services/core.h"
#include "platform/main_thread.h"

namespace Mirvalen::Consent {

namespace {

constexpr const char* ServiceName = "ConsentService";
constexpr const char* NodeName = "ConsentConfigNode";

// Keeps the part after the last dot: "Mirvalen.Consent.UsercentricsConsentView" gives
// "UsercentricsConsentView". A name without a dot is returned whole.
std::string ShortName(const Reflection::TypeInfo* type)
{
    const std::string& full = type->FullName();
    const auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

// A set ranks by its most important member: Legal gives 0, AdvertisingIdentifier gives 1, both
// together give 0. A set with neither sorts last.
int PriorityIndex(ConsentType type)
{
    for (std::size_t i = 0; i < ConsentService::ConsentPriority.size(); ++i) {
        if (HasAny(type, ConsentService::ConsentPriority[i])) return static_cast<int>(i);
    }
    return std::numeric_limits<int>::max();
}

std::string DescribeResult(const ConsentViewResult& result)
{
    if (result.HasError()) return "an error: '" + *result.Error() + "'.";
    std::string text;
    // value_or returns the vector by value, and the loop keeps that temporary alive while it runs.
    // A result without consents gives an empty text.
    for (const Consent& consent : result.Consents().value_or(std::vector<Consent>{})) {
        text += '\n';
        text += ToString(consent.Type());
        text += " : ";
        text += consent.ServiceIdentifier().value_or("");
        text += " : ";
        text += ToString(consent.Status());
    }
    return text;
}

} // namespace

// One AskForConsentAsync: the views it shows, in order, and what they gave so far.
struct ConsentService::Request {
    ConsentType consentType = ConsentType::None;
    std::vector<ConsentViewInfo> views;
    // Index of the view to show next; the request is complete when it equals views.size().
    std::size_t next = 0;
    std::vector<Consent> collected;
    TaskCompletionSource<ConsentViewResult> completion;
};

// Makes a new view for each showing. A failed creation is thrown, and both callers catch it and
// turn it into a faulted task.
std::shared_ptr<IConsentView> ConsentService::ConsentViewInfo::CreateInstance() const
{
    auto view = Utility::ReflectionUtility::CreateInstance<IConsentView>(consentViewType->FullName());
    if (!view) throw std::runtime_error("Could not create consent view of type " + consentViewType->FullName());
    return view;
}

ConsentService::ConsentService()
{
    for (ConsentType type : {ConsentType::Legal, ConsentType::AdvertisingIdentifier}) consentTypeValues.push_back(type);
}

void ConsentService::OnInitialize()
{
    PLATFORM_CHECK_MAIN_THREAD("ConsentService::Initialize");
    const auto config = Core::Config();
    // Without the node the view list stays empty and no type is supported. Later requests for a
    // type are then refused, while a request for None still completes with an empty list.
    if (!config || !config->ContainsPropertyTreeKey(ConsentConfigNode::ConfigKey)) {
        Log::ErrorFormat("'{0}' is not set up. This is required for {1} to work.", NodeName, ServiceName);
        return;
    }
    configNode = config->GetConfigNode<ConsentConfigNode>(ConsentConfigNode::ConfigKey);
    BuildViewList();

    Log::InfoFormat("{0} {1}", ServiceName, "AskForConsentAutomatically");
    // The automatic types are joined into a single request, so their views follow one another in
    // priority order instead of competing for the screen.
    ConsentType automatic = ConsentType::None;
    for (const auto& entry : configNode->consentTypeViewConfigurations) {
        if (entry.askForConsentAutomatically && !entry.consentViewTypeName.empty()) automatic = automatic | entry.consentType;
    }
    // Runs on by itself; the start does not wait for the user.
    if (automatic != ConsentType::None) AskForConsentAsync(automatic);
}

void ConsentService::BuildViewList()
{
    for (const auto& entry : configNode->consentTypeViewConfigurations) {
        if (entry.consentViewTypeName.empty()) continue;
        const auto* type = Utility::ReflectionUtility::GetTypeIncludingFormerNames(entry.consentViewTypeName);
        const auto* viewBase = Reflection::TypeRegistry::Current().TypeOf<IConsentView>();
        // A class that is unknown or does not implement IConsentView is left out before its type
        // is added to the supported set. Other entries are still used.
        if (!type || !viewBase || !type->IsAssignableTo(viewBase)) {
            Log::ErrorFormat("{0} consent view type '{1}' not found. Check '{2}'.", ServiceName,
                             entry.consentViewTypeName, NodeName);
            continue;
        }
        auto same = std::find_if(consentViewInfos.begin(), consentViewInfos.end(),
                                 [&](const ConsentViewInfo& info) { return info.consentViewType == type; });
        if (same != consentViewInfos.end()) {
            // One class means one view entry, shown once per request. Entries of types 1 and 2 for
            // the same class become 3, and ShowNextView then requires the view to support both.
            same->consentType = same->consentType | entry.consentType;
        } else {
            consentViewInfos.push_back({type, entry.consentType});
        }
        supportedConsentTypes = supportedConsentTypes | entry.consentType;
    }
    // Stable: views of equal priority keep the configuration's order.
    std::stable_sort(consentViewInfos.begin(), consentViewInfos.end(), [](const auto& a, const auto& b) {
        return PriorityIndex(a.consentType) < PriorityIndex(b.consentType);
    });
}

// Empties what BuildViewList appends to, so a later start does not add to old entries. The
// consents are deliberately absent here: answers already received outlast a stop.
void ConsentService::OnDeinitialize()
{
    consentViewInfos.clear();
    supportedConsentTypes = ConsentType::None;
    didAskForConsent.clear();
}

// Accepts exactly one type. The comparisons are for equality, so None or a combination of types
// falls through to the warning and an empty list.
std::vector<Consent> ConsentService::GetConsents(ConsentType consentType)
{
    if (consentType == ConsentType::AdvertisingIdentifier) {
        // The identifier consent is read from its own service and never from the cache. One entry
        // is returned in every case, with status Unknown when that service is absent.
        auto advertising = Core::GetService<Advertisements::IAdvertisingIdService>();
        const ConsentStatus status = advertising ? advertising->GetCachedConsentStatus() : ConsentStatus::Unknown;
        return {Consent(ConsentType::AdvertisingIdentifier, status)};
    }
    if (consentType == ConsentType::Legal) {
        std::vector<Consent> legal;
        for (const auto& entry : consents) {
            if (entry.value.Type() == ConsentType::Legal) legal.push_back(entry.value);
        }
        return legal;
    }
    Log::WarningFormat("{0} {1} invalid '{2}'. {1} method does not support '{2}' parameter in form of bitmask.",
                       ServiceName, "GetConsents", "consentType");
    return {};
}

ConsentStatus ConsentService::GetConsentStatus(const std::string& serviceId)
{
    const Consent* found = consents.Find(serviceId);
    return found ? found->Status() : ConsentStatus::Unknown;
}

// True only if each requested type has been asked for; one that has not makes the whole answer
// false.
bool ConsentService::DidAskForConsent(ConsentType consentType)
{
    // Without this test None would skip every type in the loop and come out as true.
    if (consentType == ConsentType::None) return false;
    for (ConsentType single : ConsentPriority) {
        if (!HasAny(consentType, single)) continue;
        const auto found = didAskForConsent.find(single);
        if (found == didAskForConsent.end() || !found->second) return false;
    }
    return true;
}

ConsentViewResult ConsentService::Fail(const std::string& error)
{
    askForConsentFailed.Invoke(error);
    return ConsentViewResult(error);
}

Task<ConsentViewResult> ConsentService::AskForConsentAsync(ConsentType consentType)
{
    PLATFORM_CHECK_MAIN_THREAD("ConsentService::AskForConsentAsync");
    // Leaves the requested bits that no view covers. Asking for 1 | 2 when only 2 is supported
    // gives 3 & ~2 = 1, and the whole request is refused, including the supported part.
    const ConsentType missing = consentType & ~supportedConsentTypes;
    if (missing != ConsentType::None) {
        Log::ErrorFormat("{0} {1} unable to ask for consent of type '{2}'. Supported consent types are '{3}'. "
                         "Configure consent views for missing types in '{4}'.",
                         ServiceName, "AskForConsentAsync", ToString(missing), ToString(supportedConsentTypes),
                         NodeName);
        return Task<ConsentViewResult>::FromResult(Fail("Unable to ask for consent. Unsupported consent type."));
    }
    auto request = std::make_shared<Request>();
    request->consentType = consentType;
    for (const auto& info : consentViewInfos) {
        // One shared type is enough, so a view entered for both types is shown even when only one
        // is requested. The entries are copied, so clearing the service's list does not disturb a
        // request under way.
        if (HasAny(info.consentType, consentType)) request->views.push_back(info);
    }
    // The task must be taken first, because the next line moves the request away and leaves the
    // local pointer null.
    auto task = request->completion.GetTask();
    ShowNextView(std::move(request));
    return task;
}

void ConsentService::ShowNextView(std::shared_ptr<Request> request)
{
    // Also reached at once when no view matches, as for None. The cache and events are updated
    // before the task completes, so code waiting on the task finds the new state.
    if (request->next == request->views.size()) {
        ApplyConsentChange(request->collected);
        request->completion.TrySetResult(ConsentViewResult(request->collected));
        return;
    }
    // The index moves on before the view is shown, so the call made from OnViewAnswered picks the
    // following view even if this one answers immediately.
    const ConsentViewInfo info = request->views[request->next++];
    const std::string className = info.consentViewType->FullName();
    Log::InfoFormat("{0} {1} for type {2} using view {3}.", ServiceName, "AskForConsentAsync",
                    ToString(info.consentType), ShortName(info.consentViewType));
    std::optional<Task<ConsentViewResult>> shown;
    try {
        auto view = info.CreateInstance();
        const ConsentType supported = view->SupportedConsentTypes();
        // The view must cover everything it was entered for, not just what this request needs.
        // With supported 1 and an entry of 3, 1 & 3 = 1 differs from 3, so even a request for type
        // 1 fails.
        if ((supported & info.consentType) != info.consentType) {
            Log::ErrorFormat("{0} {1} '{2}' does not support consent types '{3}'. Asking for consent type '{4}' "
                             "failed. Fix configuration in '{5}'.",
                             ServiceName, "AskForConsentAsync", className, ToString(info.consentType & ~supported),
                             ToString(request->consentType), NodeName);
            request->completion.TrySetResult(Fail("Configuration error. Invalid consent type for view."));
            return;
        }
        // Marks all types the view supports, before it is shown. They therefore count as asked
        // even if Show throws or the answer is an error.
        for (ConsentType single : ConsentPriority) {
            if (HasAny(supported, single)) didAskForConsent[single] = true;
        }
        // The view may go once it has started: its answer reaches the request through the task alone.
        shown = view->Show();
    } catch (...) {
        // A view that cannot be created or started faults the task instead of throwing at the
        // caller, and AskForConsentFailed is not raised for it.
        request->completion.TrySetException(std::current_exception());
        return;
    }
    // The answer may come long after this call returns, so the callback holds a weak handle to the
    // service rather than a plain this.
    shown->Then([self = anchor.Handle(), request, info](const Task<ConsentViewResult>& answer) {
        auto* service = self.Get();
        if (!service) {
            // The request must still be settled here, or its caller would wait forever.
            request->completion.TrySetException(
                std::make_exception_ptr(std::runtime_error("The consent service is gone.")));
            return;
        }
        if (!answer.IsFaulted()) {
            const auto& result = answer.Result();
            Log::Info([&] {
                return std::string(ServiceName) + " AskForConsentAsync for type " + ToString(info.consentType) +
                       " using view " + info.consentViewType->FullName() + ". Result is " + DescribeResult(result);
            });
        }
        service->OnViewAnswered(request, answer);
    });
}

// An exception faults the task without an event, a reported error goes through Fail and raises
// one, and either ends the request with its remaining views unshown. Otherwise the consents are
// added and the next view follows.
void ConsentService::OnViewAnswered(std::shared_ptr<Request> request, const Task<ConsentViewResult>& answer)
{
    if (answer.IsFaulted()) {
        request->completion.TrySetException(answer.Exception());
        return;
    }
    const ConsentViewResult& result = answer.Result();
    if (result.HasError()) {
        request->completion.TrySetResult(Fail(*result.Error()));
        return;
    }
    for (const Consent& consent : result.Consents().value_or(std::vector<Consent>{})) request->collected.push_back(consent);
    ShowNextView(std::move(request));
}

Task<ConsentViewResult> ConsentService::OpenConsentManagementAsync()
{
    PLATFORM_CHECK_MAIN_THREAD("ConsentService::OpenConsentManagementAsync");
    // Equality is intended: an entry joined to cover Legal and another type does not match. The
    // refusal is returned directly, so AskForConsentFailed is not raised.
    const auto legal = std::find_if(consentViewInfos.begin(), consentViewInfos.end(),
                                    [](const ConsentViewInfo& info) { return info.consentType == ConsentType::Legal; });
    if (legal == consentViewInfos.end()) {
        return Task<ConsentViewResult>::FromResult(
            ConsentViewResult(std::string("Unable to open consent management: legal consent view is not configured.")));
    }
    TaskCompletionSource<ConsentViewResult> completion;
    try {
        auto view = legal->CreateInstance();
        // Capturing the view keeps it alive until management has answered. The completion is
        // captured by copy and shares its outcome with the one whose task is returned below.
        view->ShowLegalConsentManagement().Then([view, completion, self = anchor.Handle()](
                                                    const Task<ConsentViewResult>& answer) mutable {
            if (answer.IsFaulted()) {
                completion.TrySetException(answer.Exception());
                return;
            }
            // If the service is gone the caller still receives the answer; only the cache update
            // and the events are dropped.
            if (auto* service = self.Get(); service && !answer.Result().HasError()) {
                service->ApplyConsentChange(answer.Result().Consents().value_or(std::vector<Consent>{}));
            }
            completion.TrySetResult(answer.Result());
        });
    } catch (...) {
        completion.TrySetException(std::current_exception());
    }
    return completion.GetTask();
}

// Raises one status event per consent, then one change event per distinct type in order of first
// appearance. Two Legal consents and one identifier consent give three status events and two
// change events.
void ConsentService::ApplyConsentChange(const std::vector<Consent>& list)
{
    std::vector<ConsentType> types;
    for (const Consent& consent : list) {
        if (std::find(types.begin(), types.end(), consent.Type()) == types.end()) types.push_back(consent.Type());
        // A consent without a service identifier has no cache key, so it is announced but not
        // stored.
        if (consent.ServiceIdentifier() && !consent.ServiceIdentifier()->empty()) {
            if (Consent* cached = consents.Find(*consent.ServiceIdentifier())) {
                *cached = consent;
            } else {
                consents.Insert(std::string(*consent.ServiceIdentifier()), Consent(consent));
            }
        }
        // Raised after the entry is stored, so a handler that asks GetConsentStatus for this
        // service gets the new status. Later entries of the list are not stored yet.
        consentStatusChanged.Invoke(consent.Type(), consent.ServiceIdentifier(), consent.Status());
    }
    for (ConsentType type : types) consentChanged.Invoke(type);
}

} // namespace Mirvalen::Consent
