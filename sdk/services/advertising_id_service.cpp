/*
 * Turns a device callback into a task result, a cached consent status and a change event. A
 * request stores a completion source and calls the platform's fetch; the proxy builds the answer
 * on the device's thread and posts it to the main thread, where the service updates the cache,
 * raises the event and then completes the task. The waiting flag and the completion source change
 * only on the main thread and are cleared together, whether by an answer, a failed fetch or a
 * stop.
 */
#include "sdk/services/advertising_id_service.h"

#include <exception>
#include <utility>

#include "core/logging/log.h"
#include "core/utility/thread_utility.h"
#include "platform/main_thread.h"
#include "sdk/services/identifier_mask.h"

namespace Mirvalen::Advertisements {

namespace {
constexpr const char* ServiceName = "AndroidAdvertisingIdService";
constexpr const char* ProxyName = "AndroidAdvertisingIdNativeProxy";
} // namespace

AdvertisingIdService::InfoTask AdvertisingIdService::GetAdvertisingIdInfoAsync()
{
    PLATFORM_CHECK_MAIN_THREAD("AdvertisingIdService::GetAdvertisingIdInfoAsync");
    Log::InfoFormat("{0}::GetAdvertisingIdInfo", ServiceName);
    // Checked after the log line, so a joined request is logged too although it causes no device
    // call.
    if (awaitingNativeResponse && taskCompletionSource) return taskCompletionSource->GetTask();
    awaitingNativeResponse = true;
    // The caller's copy of the task is taken before the fetch, since the catch block empties the
    // source.
    auto task = taskCompletionSource.emplace().GetTask();
    try {
        FetchAdvertisingIdInfo();
    } catch (...) {
        // The state is reset before the task fails, so a continuation may start a new request at
        // once; the caller sees the exception through the task.
        awaitingNativeResponse = false;
        auto failed = std::exchange(taskCompletionSource, std::nullopt);
        failed->TrySetException(std::current_exception());
    }
    return task;
}

Consent::ConsentStatus AdvertisingIdService::GetCachedConsentStatus()
{
    return cachedAdvertisingIdInfo ? cachedAdvertisingIdInfo->ConsentStatus : Consent::ConsentStatus::Unknown;
}

void AdvertisingIdService::OnAdvertisingIdInfoReceived(std::shared_ptr<const AdvertisingIdInfo> info)
{
    PLATFORM_CHECK_MAIN_THREAD("AdvertisingIdService::OnAdvertisingIdInfoReceived");
    Log::InfoFormat("{0}::OnAdvertisingIdInfoReceived AdvertisingIdInfo.ConsentStatus: {1} AdvertisingIdInfo.Id: {2}",
                    ServiceName, Consent::ToString(info->ConsentStatus), MaskIdentifier(info->Id));
    // The cache follows the consent status only: a new identifier with an unchanged status reaches
    // the waiting caller but leaves the cached info as it was. Answers of Denied, Denied, Granted
    // raise the event twice.
    if (!cachedAdvertisingIdInfo || cachedAdvertisingIdInfo->ConsentStatus != info->ConsentStatus) {
        // Stored before the event, so a handler that reads the cached status sees the new value.
        // The request is still open at this point, so a handler that asks again gets the same
        // task.
        cachedAdvertisingIdInfo = info;
        consentStatusChanged.Invoke(info->ConsentStatus);
    }
    // Reached by a second answer to one request, for example. Its status has already been applied
    // to the cache and the event above; only the completion is skipped.
    if (!taskCompletionSource) {
        Log::WarningFormat("{0}::OnAdvertisingIdInfoReceived no request was waiting for this answer.", ServiceName);
        return;
    }
    awaitingNativeResponse = false;
    // Taken out first: a waiting caller may ask again from its continuation.
    auto completion = std::exchange(taskCompletionSource, std::nullopt);
    completion->TrySetResult(std::move(info));
}

void AdvertisingIdService::OnDeinitialize()
{
    // The cache is left alone, so the last known status can still be read after a stop.
    awaitingNativeResponse = false;
    if (auto pending = std::exchange(taskCompletionSource, std::nullopt)) {
        pending->TrySetException(std::make_exception_ptr(Utility::TaskCanceledException()));
    }
}

void AndroidAdvertisingIdNativeProxy::AdvertisingIdInfoReceived(bool isLimitAdTrackingEnabled, std::string id,
                                                                std::string errorMessage)
{
    // The device's thread: nothing here touches the service; the identifier is logged masked.
    Log::InfoFormat("{0}::AdvertisingIdInfoReceived isLimitAdTrackingEnabled: {1} id: {2} errorMessage: {3}", ProxyName,
                    isLimitAdTrackingEnabled, MaskIdentifier(id), errorMessage);
    auto info = std::make_shared<AdvertisingIdInfo>();
    // Set even when an error message came along; callers have to look at ErrorMessage to notice a
    // failure.
    info->IsSupported = true;
    // The move comes after the masked log line, which still needs the text.
    info->Id = std::move(id);
    info->ConsentStatus = isLimitAdTrackingEnabled ? Consent::ConsentStatus::Denied : Consent::ConsentStatus::Granted;
    info->ErrorMessage = std::move(errorMessage);
    // Only the weak handle and the finished, now const, info cross to the main thread; the handle
    // is resolved there, on the thread that owns the service.
    Utility::ThreadUtility::ExecuteOnMainThread([target = service, info = std::shared_ptr<const AdvertisingIdInfo>(info)] {
        auto* running = target.Get();
        // An answer for a service that is gone or stopped is dropped; its request was ended when it stopped.
        if (!running || !running->IsInitialized()) return;
        running->OnAdvertisingIdInfoReceived(info);
    });
}

void AndroidAdvertisingIdService::FetchAdvertisingIdInfo()
{
    Log::InfoFormat("{0}::FetchAdvertisingIdInfo", ServiceName);
    Platform::Vendors::AdvertisingIdProvider::fetchAdvertisingIdInfo(
        std::make_shared<AndroidAdvertisingIdNativeProxy>(Handle()));
}

} // namespace Mirvalen::Advertisements
