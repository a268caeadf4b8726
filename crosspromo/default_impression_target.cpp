/*
 * Strings the requests of one impression into a single sequence with two nested InTurn loops, the
 * outer over addresses and the inner over attempts. Each step must call its continuation, or the
 * sequence stops and the reply is never given. The outcome travels in shared flags, because
 * callbacks can run after ExecuteImpression has returned.
 */
#include "crosspromo/default_impression_target.h"

#include <memory>
#include <utility>

#include "core/logging/log.h"
#include "crosspromo/internal/tracking_requests.h"

namespace Mirvalen::CrossPromo {

Platform::Event<const DisplayedAdInfo&>& DefaultImpressionTarget::Impression()
{
    static Platform::Event<const DisplayedAdInfo&> event;
    return event;
}

void DefaultImpressionTarget::ExecuteImpression(AdUnit, DisplayedAdInfo adInfo, TargetReply reply)
{
    auto info = std::make_shared<const DisplayedAdInfo>(std::move(adInfo));
    auto anySuccess = std::make_shared<bool>(false);
    Internal::InTurn(
        info->impressionTrackingUrls.size(),
        [info, anySuccess](std::size_t index, std::function<void()> nextAddress) {
            const std::string url = info->impressionTrackingUrls[index];
            Log::InfoFormat("[CP] impression {0}", url);
            Impression().Invoke(*info);
            if (url.empty()) {
                nextAddress();
                return;
            }
            // Made anew for each address, so one success doesn't skip the addresses after it;
            // anySuccess spans them all.
            auto done = std::make_shared<bool>(false);
            Internal::InTurn(
                Attempts,
                [url, done, anySuccess](std::size_t attempt, std::function<void()> nextAttempt) {
                    // Attempts left after a success are walked through without a request: a 204 at
                    // index 0 makes indexes 1 and 2 pass straight on.
                    if (*done) {
                        nextAttempt();
                        return;
                    }
                    Internal::Get(url, true, [attempt, done, anySuccess, nextAttempt](const Web::WebResponse& response) {
                        if (response.code >= 200 && response.code <= 299) {
                            *anySuccess = true;
                            *done = true;
                        } else {
                            // Code 0 logs the response's message in addition to the attempt
                            // warning below.
                            if (response.code == 0) {
                                Log::WarningFormat("[cp] Unexpected exception when sending impression.\n{0}",
                                                   response.message);
                            }
                            Log::WarningFormat("[cp] Can't execute impression request on attempt {0} of 3.",
                                               static_cast<int>(attempt + 1));
                        }
                        nextAttempt();
                    });
                },
                nextAddress);
        },
        [anySuccess, reply] { reply(*anySuccess); });
}

} // namespace Mirvalen::CrossPromo
