/*
 * Implements two consent views that answer through tasks. The legal view shows a layer of the
 * native proxy and completes its task from the proxy's callback; its optional completion source
 * doubles as the busy flag, so one instance shows one layer at a time. The identifier view shows
 * nothing itself: it asks the advertising identifier service and turns the answer into a single
 * consent.
 */
#include "sdk/consent/usercentrics_consent_view.h"

#include <stdexcept>
#include <utility>

#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/advertising_id_service_interface.h"
#include "core/services/core.h"
#include "platform/main_thread.h"

namespace Mirvalen::Consent {

namespace {
constexpr const char* ViewName = "UsercentricsConsentView";
}

// Finds the proxy by reflection on first use and keeps it for the life of the view. With several
// registered implementations, the first one listed is taken. Both exceptions are caught in
// ShowLayer, where they become a faulted task.
std::shared_ptr<UsercentricsNativeProxyWrapper> UsercentricsConsentView::NativeProxy()
{
    if (lazyNativeProxy) return lazyNativeProxy;
    const auto* base = Reflection::TypeRegistry::Current().TypeOf<UsercentricsNativeProxyWrapper>();
    const auto implementations = Utility::ReflectionUtility::GetInheritingTypes(base);
    if (implementations.empty()) throw std::runtime_error("Sequence contains no elements");
    lazyNativeProxy = Utility::ReflectionUtility::CreateInstance<UsercentricsNativeProxyWrapper>(
        implementations.front()->FullName());
    if (!lazyNativeProxy) throw std::runtime_error("Could not create " + implementations.front()->FullName());
    return lazyNativeProxy;
}

Task<ConsentViewResult> UsercentricsConsentView::Show() { return ShowLayer(false); }

Task<ConsentViewResult> UsercentricsConsentView::ShowLegalConsentManagement() { return ShowLayer(true); }

Task<ConsentViewResult> UsercentricsConsentView::ShowLayer(bool management)
{
    PLATFORM_CHECK_MAIN_THREAD("UsercentricsConsentView::Show");
    Log::InfoFormat(management ? "{0}::ShowConsentManagement" : "{0}::Show", ViewName);
    // A filled source means that an earlier layer is still waiting for its answer. The second
    // caller gets a completed task with no consents, not a fault, and the first request goes on
    // undisturbed.
    if (taskCompletionSource) {
        Log::Error(management ? "UsercentricsConsentView is unable to show consent management view, this instance is "
                                "already busy showing another view."
                              : "UsercentricsConsentView is unable to show consent view, this instance is already busy "
                                "showing another view.");
        return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::vector<Consent>{}));
    }
    auto& pending = taskCompletionSource.emplace();
    auto task = pending.GetTask();
    // Attached before the proxy is called, so that an answer arriving during that call frees the
    // view as well. The handle is checked because the view may be gone by the time the answer
    // comes.
    task.Then([self = anchor.Handle()](const Task<ConsentViewResult>&) {
        if (auto* view = self.Get()) view->taskCompletionSource.reset();
    });
    // The reference points into the optional that the continuation above empties. The callback and
    // the catch block therefore work on a copy, which completes the same task.
    auto completion = pending;
    try {
        auto proxy = NativeProxy();
        auto answered = [completion](const ConsentViewResult& result) mutable { completion.TrySetResult(result); };
        if (management) {
            proxy->ShowSecondLayer(std::move(answered));
        } else {
            proxy->ShowFirstLayerIfNeeded(std::move(answered));
        }
    } catch (...) {
        // A missing implementation, a failed creation and an exception from the proxy all reach
        // the caller through the task, which also frees the view for another attempt.
        completion.TrySetException(std::current_exception());
    }
    return task;
}

Task<ConsentViewResult> AdvertisingIdentifierConsentView::Show()
{
    auto service = Core::GetService<Advertisements::IAdvertisingIdService>();
    if (!service) {
        return Task<ConsentViewResult>::FromException(
            std::make_exception_ptr(std::runtime_error("The advertising identifier service is not running.")));
    }
    TaskCompletionSource<ConsentViewResult> completion;
    // The callback takes its own copy of the source, since this function returns before a later
    // answer arrives.
    service->GetAdvertisingIdInfoAsync().Then(
        [completion](const Task<std::shared_ptr<const Advertisements::AdvertisingIdInfo>>& answer) mutable {
            if (answer.IsFaulted()) {
                completion.TrySetException(answer.Exception());
                return;
            }
            const auto& info = answer.Result();
            // A successful answer without info still gives one consent, with status Unknown, so
            // the result list is never empty here.
            const ConsentStatus status = info ? info->ConsentStatus : ConsentStatus::Unknown;
            completion.TrySetResult(ConsentViewResult(std::vector<Consent>{Consent(ConsentType::AdvertisingIdentifier, status)}));
        });
    return completion.GetTask();
}

Task<ConsentViewResult> AdvertisingIdentifierConsentView::ShowLegalConsentManagement()
{
    // Thrown straight from the call, not stored in a task as the failures of Show are, so a caller
    // that only inspects the task will not see it.
    throw std::logic_error("AdvertisingIdentifierConsentView does not offer a consent management screen.");
}

} // namespace Mirvalen::Consent
