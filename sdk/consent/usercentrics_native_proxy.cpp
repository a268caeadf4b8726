/*
 * Carries a show request to the device's consent platform and brings the single answer back as a
 * ConsentViewResult. The wrapper forwards to the listener object, which reads the configuration
 * node, stores the callback and calls the platform. Answers come in on the platform's thread, hop
 * to the main thread, and are parsed or turned into an error there before Answer hands them over.
 * The stored callback is the only request state, and since the show calls and Answer both run on
 * the main thread it needs no lock.
 */
#include "sdk/consent/usercentrics_native_proxy.h"

#include <utility>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"
#include "sdk/consent/usercentrics_config_node.h"
#include "sdk/consent/usercentrics_consent_result.h"

namespace Mirvalen::Consent {

namespace {

constexpr const char* ProxyName = "AndroidUsercentricsNativeProxy";
constexpr const char* WrapperName = "AndroidUsercentricsNativeProxyWrapper";

std::shared_ptr<UsercentricsConfigNode> ReadNode()
{
    // The node is read again for each show, so a changed configuration applies to the next
    // request; without a configuration a new node's defaults are used.
    auto config = Core::Config();
    if (config) return config->GetConfigNode<UsercentricsConfigNode>(UsercentricsConfigNode::ConfigKey);
    return std::make_shared<UsercentricsConfigNode>();
}

} // namespace

void AndroidUsercentricsNativeProxy::ShowFirstLayerIfNeeded(UsercentricsNativeProxyWrapper::Callback callback)
{
    Log::InfoFormat("{0}::{1}", ProxyName, "ShowFirstLayerIfNeeded");
    const auto node = ReadNode();
    // Stored before the platform is called, so even an immediate answer finds its callback.
    showCallback = std::move(callback);
    Platform::Vendors::ConsentPlatform::getInstance().showFirstLayerIfNeeded(
        shared_from_this(), node->shouldPauseVantle, static_cast<int>(node->popupLayout), node->forcePopupDisplay);
}

void AndroidUsercentricsNativeProxy::ShowSecondLayer(UsercentricsNativeProxyWrapper::Callback callback)
{
    Log::InfoFormat("{0}::{1}", ProxyName, "ShowSecondLayer");
    const auto node = ReadNode();
    showCallback = std::move(callback);
    // Of the node's switches only shouldPauseVantle goes to this screen; popupLayout and
    // forcePopupDisplay are passed for the first layer alone.
    Platform::Vendors::ConsentPlatform::getInstance().showSecondLayer(shared_from_this(), node->shouldPauseVantle);
}

void AndroidUsercentricsNativeProxy::ResponseReceived(std::string json)
{
    // The device side keeps its listener alive; the hop holds it too, so the proxy outlives its answer.
    Utility::ThreadUtility::ExecuteOnMainThread(
        [self = shared_from_this(), json = std::move(json)] { self->OnResponseReceived(json); });
}

void AndroidUsercentricsNativeProxy::ResponseFailed(std::string errorMessage)
{
    Utility::ThreadUtility::ExecuteOnMainThread(
        [self = shared_from_this(), message = std::move(errorMessage)] { self->OnResponseFailed(message); });
}

void AndroidUsercentricsNativeProxy::OnResponseReceived(const std::string& json)
{
    Log::InfoFormat("{0}::{1}", ProxyName, "OnResponseReceived");
    Log::Info(json);
    const auto read = UsercentricsConsentResult::Read(json);
    if (!read.result) {
        // An answer that cannot be read must still end the request, or the consent flow would wait for ever.
        Log::ErrorFormat("{0}::{1} Unreadable answer: {2}", ProxyName, "OnResponseReceived", read.error);
        Answer(ConsentViewResult("Unreadable consent platform answer: " + read.error));
        return;
    }
    Log::InfoFormat("shouldCollectConsent: {0} count: {1}", read.result->shouldCollectConsent,
                    static_cast<int>(read.result->consents.size()));
    Answer(read.result->ToConsentViewResult());
}

void AndroidUsercentricsNativeProxy::OnResponseFailed(const std::string& errorMessage)
{
    Log::ErrorFormat("{0}::{1} Error message: {2}", ProxyName, "OnResponseFailed", errorMessage);
    Answer(ConsentViewResult(errorMessage));
}

void AndroidUsercentricsNativeProxy::Answer(const ConsentViewResult& result)
{
    // The member is emptied before the callback runs. A callback that starts another show can
    // therefore store a new one without losing it on return, and a second answer to the same
    // request finds null and only logs.
    auto callback = std::exchange(showCallback, nullptr);
    if (!callback) {
        Log::WarningFormat("{0}: an answer arrived with no request waiting for it; it is ignored.", ProxyName);
        return;
    }
    callback(result);
}

// The proxy must be owned by a shared_ptr from the start, because its show methods call
// shared_from_this, which throws std::bad_weak_ptr otherwise.
AndroidUsercentricsNativeProxyWrapper::AndroidUsercentricsNativeProxyWrapper()
    : nativeProxy(std::make_shared<AndroidUsercentricsNativeProxy>())
{
}

void AndroidUsercentricsNativeProxyWrapper::ShowFirstLayerIfNeeded(Callback callback)
{
    Log::InfoFormat("{0}::ShowFirstLayerIfNeeded", WrapperName);
    nativeProxy->ShowFirstLayerIfNeeded(std::move(callback));
}

void AndroidUsercentricsNativeProxyWrapper::ShowSecondLayer(Callback callback)
{
    Log::InfoFormat("{0}::ShowSecondLayer", WrapperName);
    nativeProxy->ShowSecondLayer(std::move(callback));
}

} // namespace Mirvalen::Consent
