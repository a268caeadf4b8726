/*
 * Keeps a web-view ad's files and record from its creation on and reports its impression and
 * click. Parts::Of copies them out of a queued element and the constructor moves them in. Click
 * and Impress then pass the record to the callbacks of the shared context, and the click's answer
 * is written back into it.
 */
#include "crosspromo/web_view_ad.h"

#include <stdexcept>
#include <utility>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "crosspromo/internal/error_text.h"
#include "crosspromo/web_view_bridge.h"

namespace Mirvalen::CrossPromo {

namespace {

// Works only inside a catch block, since std::current_exception is null elsewhere.
void LogClickError()
{
    Log::ErrorFormat("[CP] Exception during click.\n{0}", Internal::ErrorText(std::current_exception()));
}

} // namespace

WebViewAd::Parts WebViewAd::Parts::Of(std::shared_ptr<CrossPromoContext> context, const AdData& element,
                                      std::string placement)
{
    return {std::move(context), NewAdIdentifier(), element.localHostAssetUrl, element.localContentAssetUrl,
            DisplayedAdInfo::FromAdData(element, std::move(placement))};
}

WebViewAd::WebViewAd(AdUnit unit, Parts parts)
    : unit(unit), context(std::move(parts.context)), identifier(std::move(parts.identifier)),
      localHostAssetUrl(std::move(parts.localHostAssetUrl)), localContentAssetUrl(std::move(parts.localContentAssetUrl)),
      currentlyDisplayedAdInfo(std::move(parts.info))
{
}

void WebViewAd::Click()
{
    // Nobody waits for the click: every error ends here, in the log.
    try {
        if (!context || !context->executeClick) throw std::runtime_error("The cross-promotion service is gone.");
        // The answer may come after the ad is gone, hence the weak reference. An ad not owned by a
        // shared_ptr would give an empty one, and its answer would be dropped.
        context->executeClick(unit, currentlyDisplayedAdInfo, [self = weak_from_this()](bool handled) {
            const auto ad = self.lock();
            if (!ad) return;
            // A later answer runs when the outer try has long been left, so errors of the Clicked
            // handlers are caught here.
            try {
                // Written before the event, so that handlers already see the answer; the event
                // follows a false answer too.
                ad->currentlyDisplayedAdInfo.alreadyClicked = handled;
                ad->clicked.Invoke();
            } catch (...) {
                LogClickError();
            }
        });
    } catch (...) {
        LogClickError();
    }
}

void WebViewAd::Impress()
{
    if (impressionTracked) return;
    // Set before the call, so a nested Impress during the report does not report again.
    impressionTracked = true;
    if (context && context->executeImpression) context->executeImpression(unit, currentlyDisplayedAdInfo, true);
}

bool WebViewAd::CanBeUsed()
{
    if (!isDestroyed) return true;
    // Callers must test the result: where Throw returns instead of unwinding, false is what stops
    // them.
    Exceptions::Throw(InvalidOperationException(
        "This ad is disposed and should no longer be used. Request new ad through the service."));
    return false;
}

std::string WebViewAd::LoggedContent(const char* unitWord, bool fullScreen) const
{
    std::string json = WebViewContentJson(localContentAssetUrl, fullScreen);
    std::string line = "[CP] Show ";
    line += unitWord;
    line += " with id ";
    line += identifier;
    line += ".\nHost asset ";
    line += localHostAssetUrl;
    line += "\nContents:";
    line += json;
    Log::Info(line);
    // The logged string itself is returned, so the log shows exactly the content the caller gets.
    return json;
}

} // namespace Mirvalen::CrossPromo
