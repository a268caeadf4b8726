/*
 * Takes a full-screen ad from the show call to its hide. Show passes the content to the web-view
 * component and then sets the listener, through which the component's answer reaches OnAdExecuted.
 * StartDeferredHide starts a routine that calls the unit's FinishHide one frame later.
 */
#include "crosspromo/full_screen_ad.h"

#include <exception>

#include "core/services/core.h"
#include "core/utility/thread_utility.h"
#include "crosspromo/internal/error_text.h"
#include "platform/main_thread.h"
#include "platform/vendors/web_view_ads.h"

namespace Mirvalen::CrossPromo {

using Platform::Vendors::WebViewAds;
using Platform::Vendors::WebViewClass;

void FullScreenAd::Show()
{
    PLATFORM_CHECK_MAIN_THREAD("FullScreenAd::Show");
    // Nobody waits for the show: its errors end here.
    try {
        // A refusal ends here without ShowFailed; only a failure in the second try block posts
        // one.
        if (!CanBeUsed()) return;
    } catch (...) {
        Log::ErrorFormat("[CP] Could not show {0} with id {1}.\n{2}", kind.word, Identifier(),
                         Internal::ErrorText(std::current_exception()));
        return;
    }
    try {
        const std::string json = LoggedContent(kind.word, true);
        auto& webView = WebViewAds::getInstance();
        if (kind.webViewClass == WebViewClass::Rewarded) {
            webView.ShowRewarded(Identifier(), LocalHostAssetUrl(), json);
        } else {
            webView.ShowInterstitial(Identifier(), LocalHostAssetUrl(), json);
        }
        // Skipped when the show call throws, so a failed show leaves the listener as it was.
        webView.SetAdEventListener(kind.webViewClass, std::make_shared<AndroidCallbackHandler>(kind.handler));
    } catch (...) {
        Log::ErrorFormat("[CP] Could not show {0} with id {1}.\n{2}", kind.word, Identifier(),
                         Internal::ErrorText(std::current_exception()));
        // Answered as the component answers a failed display: later, on the main thread, never inside Show.
        Utility::ThreadUtility::AwaitingCallbacks().Add([self = weak_from_this()] {
            // Held weakly: an ad dropped before this callback runs gets no event.
            if (const auto ad = self.lock()) ad->ShowFailed().Invoke();
        });
    }
}

void FullScreenAd::OnAdExecuted(bool success)
{
    if (!success) {
        showFailed.Invoke();
        return;
    }
    // Runs first, so Shown handlers are called after the impression step.
    Impress();
    shown.Invoke();
}

void FullScreenAd::StartDeferredHide(bool grantReward)
{
    const auto host = Core::ScriptletHost();
    if (!host) return;
    host->StartSteplet(DeferredHide(std::static_pointer_cast<FullScreenAd>(shared_from_this()), grantReward));
}

// The routine owns the ad, which the controller drops from its table right after OnDeviceHidden.
Platform::Routine FullScreenAd::DeferredHide(std::shared_ptr<FullScreenAd> ad, bool grantReward)
{
    co_await Platform::NextFrame{};
    ad->FinishHide(grantReward);
}

} // namespace Mirvalen::CrossPromo
