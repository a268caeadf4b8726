/*
 * Answers the older identifier query through a provider picked by reflection when the service is
 * built. A request stores a completion source, registers a listener holding a weak handle and asks
 * the device; the listener posts the answer to the main thread, where the provider completes the
 * task. The completion source and the in-flight flag are shared state: both are set before the
 * device is asked, and both are cleared before the task is completed or failed.
 */
#include "sdk/services/advertisements_service.h"

#include <exception>
#include <utility>

#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/utility/thread_utility.h"
#include "platform/main_thread.h"

namespace Mirvalen::Advertisements {

AdvertisingIdentifierStatusProvider::StatusTask AdvertisingIdentifierStatusProvider::GetAdvertisingIdentifierStatus()
{
    // A caller joins the running request only while both the flag and the source are set;
    // otherwise a new request replaces whatever is there.
    if (isGettingAdvertisingIdentifierStatus && taskCompletionSource) return taskCompletionSource->GetTask();
    isGettingAdvertisingIdentifierStatus = true;
    // The task is taken out before the device is asked, because a failure below empties the
    // optional and the source could no longer be read for the return.
    auto task = taskCompletionSource.emplace().GetTask();
    try {
        RequestAdvertisingIdentifierStatus();
    } catch (...) {
        // Clearing the state first lets a continuation of the failed task ask again. The exception
        // reaches the caller through the task, not as a throw from this call.
        isGettingAdvertisingIdentifierStatus = false;
        std::exchange(taskCompletionSource, std::nullopt)->TrySetException(std::current_exception());
    }
    return task;
}

void AdvertisingIdentifierStatusProvider::OnStatusReceived(AdvertisingIdentifierStatus status)
{
    PLATFORM_CHECK_MAIN_THREAD("AdvertisingIdentifierStatusProvider::OnStatusReceived");
    // Emptied before completing, so a continuation that asks again starts a new request instead of
    // joining the finished one. When no request is waiting, the answer is dropped silently.
    auto completion = std::exchange(taskCompletionSource, std::nullopt);
    isGettingAdvertisingIdentifierStatus = false;
    if (completion) completion->TrySetResult(std::make_shared<AdvertisingIdentifierStatusValue>(std::move(status)));
}

void AndroidAdvertisementsNativeProxy::onAdvertisingIdentifierStatusReceived(std::string adId, std::string errorMessage,
                                                                             bool /*isLimitTrackingEnabled*/)
{
    // The older query reports no consent: the limit-tracking flag is not used.
    AdvertisingIdentifierStatus status{std::move(adId), std::move(errorMessage), true};
    // The lambda copies the weak handle instead of capturing this, so it does not depend on the
    // proxy still existing when it runs; a provider that is gone gives null and the answer is
    // dropped.
    Utility::ThreadUtility::ExecuteOnMainThread(
        [target = instanceAdvertisingIdentifierStatusProvider, status = std::move(status)]() mutable {
            if (auto* provider = target.Get()) provider->OnStatusReceived(std::move(status));
        });
}

void AndroidAdvertisingIdentifierStatusProvider::RequestAdvertisingIdentifierStatus()
{
    auto& device = Platform::Vendors::NativeAdvertisements::getInstance();
    // The listener is registered before the query, so it is in place when the answer comes.
    device.setVantleProxyListener(std::make_shared<AndroidAdvertisementsNativeProxy>(Handle()));
    device.determineAdvertisingInfo();
}

AdvertisementsService::AdvertisementsService()
{
    const auto* base = Reflection::TypeRegistry::Current().TypeOf<AdvertisingIdentifierStatusProvider>();
    const auto implementations = Utility::ReflectionUtility::GetInheritingTypes(base);
    // Returning here leaves the provider null, and front() below relies on the list not being
    // empty.
    if (implementations.empty()) {
        Log::Error("Unable to create AdvertisingIdentifierStatusProvider. Implementation not found.");
        return;
    }
    try {
        advertisingIdentifierStatusProvider = Utility::ReflectionUtility::CreateInstance<AdvertisingIdentifierStatusProvider>(
            implementations.front()->FullName());
    } catch (const std::exception&) {
        // A throwing constructor is treated like a null result: both end in the error below, and
        // the service itself is still constructed.
        advertisingIdentifierStatusProvider = nullptr;
    }
    if (!advertisingIdentifierStatusProvider) {
        Log::ErrorFormat("Failed to create AdvertisingIdentifierStatusProvider. Could not create instance of type {0}.",
                         implementations.front()->FullName());
    }
}

Task<std::shared_ptr<const IAdvertisingIdentifierStatus>> AdvertisementsService::GetAdvertisingIdentifierStatusAsync()
{
    PLATFORM_CHECK_MAIN_THREAD("AdvertisementsService::GetAdvertisingIdentifierStatusAsync");
    if (!advertisingIdentifierStatusProvider) {
        Log::Error("Cannot perform GetAdvertisingIdentifierStatusAsync. Advertising identifier status provider does not "
                   "exist.");
        // Without a provider the task is already complete and holds null, so callers must test the
        // result before using it.
        return Task<std::shared_ptr<const IAdvertisingIdentifierStatus>>::FromResult(nullptr);
    }
    return advertisingIdentifierStatusProvider->GetAdvertisingIdentifierStatus();
}

} // namespace Mirvalen::Advertisements
