/*
 * Carries out a click on a cross-promotion ad: requests the tracking addresses, opens a page or
 * the store, and replies whether that worked. One target opens the first redirect it can and
 * otherwise picks a page from the ad's fields, one opens where the first tracking address leads,
 * and one requests every address before opening one. Requests run one after another through
 * Internal::InTurn, and each step must call its next on every path, or the reply never comes.
 * State shared by the steps sits in shared pointers, so that callbacks can outlive the call that
 * started them.
 */
#include "crosspromo/click_targets.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "core/json/serializer/json_objects.h"
#include "core/logging/log.h"
#include "crosspromo/internal/tracking_requests.h"
#include "crosspromo/url_opener.h"
#include "crosspromo/url_policy.h"

namespace Mirvalen::CrossPromo {

namespace {

constexpr const char* MalformedUri = "[cp] Exception while trying to execute click (malformed uri?) {0} {1}";
constexpr const char* MultipleLinks = "[cp] Multiple links redirecting to the store found, ignoring {0}";

// A transport failure or a refused address: the answer never arrived.
bool NoAnswer(const Web::WebResponse& response) { return response.code == 0; }

// The store web link in its "market:" form; anything else as it is.
std::string StoreForm(const std::string& link)
{
    return UrlPolicy::IsStoreHost(link) ? UrlPolicy::ToMarketLink(link) : link;
}

} // namespace

// Built on first use and shared by all callers. DefaultClickTarget has an event of its own, so a
// subscriber here does not hear its clicks.
Platform::Event<const DisplayedAdInfo&>& ClickTargetUsingV3Waterfall::Click()
{
    static Platform::Event<const DisplayedAdInfo&> event;
    return event;
}

Platform::Event<const DisplayedAdInfo&>& DefaultClickTarget::Click()
{
    static Platform::Event<const DisplayedAdInfo&> event;
    return event;
}

// Hands done the link to open, or nullopt when there is none. A 302 whose Location is on a store
// host gives the "market:" link, one on another host gives that address, and a 200 gives nullopt.
// Failures are logged and give nullopt too, so the caller cannot tell them from a plain answer.
void ClickTargetUsingV3Waterfall::MakeRequestAndCheckForRedirect(
    const std::string& trackingUrl, bool checkForRedirect, std::function<void(std::optional<std::string>)> done)
{
    Log::InfoFormat("Checking checkForRedirect={0} url={1}", checkForRedirect, trackingUrl);
    if (!UrlPolicy::Parse(trackingUrl)) {
        Log::InfoFormat(MalformedUri, "Invalid URI: The format of the URI could not be determined.", trackingUrl);
        // No request is made here, so done runs before this function returns.
        done(std::nullopt);
        return;
    }
    // With false the redirect itself comes back as the answer, which the check for 301 and 302
    // depends on.
    Internal::Get(trackingUrl, false, [trackingUrl, checkForRedirect, done](const Web::WebResponse& response) {
        if (NoAnswer(response)) {
            Log::InfoFormat(MalformedUri, response.message, trackingUrl);
            done(std::nullopt);
            return;
        }
        if (!checkForRedirect || (response.code != 301 && response.code != 302)) {
            Log::InfoFormat("[CP] link was not redirect {0}", trackingUrl);
            done(std::nullopt);
            return;
        }
        Log::InfoFormat("[CP] link {0} was redirect", trackingUrl);
        const auto location = response.headers.Find("Location");
        const auto link = location ? UrlPolicy::ResolveLocation(trackingUrl, *location) : std::nullopt;
        if (!link) {
            Log::InfoFormat(MalformedUri, "The redirect carries no usable Location.", trackingUrl);
            done(std::nullopt);
            return;
        }
        if (!UrlPolicy::IsStoreHost(*link)) {
            done(*link);
            return;
        }
        std::string market = UrlPolicy::ToMarketLink(*link);
        Log::InfoFormat("[CP] returning redirection link {0} from uri {1}", market, trackingUrl);
        done(std::move(market));
    });
}

void ClickTargetUsingV3Waterfall::HandleClickTrackingUrlsAndroid(const DisplayedAdInfo& adInfo, bool openRedirects,
                                                                 std::function<void(bool)> done)
{
    auto urls = std::make_shared<const std::vector<std::string>>(adInfo.clickTrackingUrls);
    // Turns true only when a link has really opened, so one that fails to open leaves the next
    // redirect its chance.
    auto storeOpened = std::make_shared<bool>(false);
    // With openRedirects false only the first address is handled.
    const std::size_t count = openRedirects ? urls->size() : std::min<std::size_t>(urls->size(), 1);
    // Copied out because adInfo is a reference that may be gone when the later steps run.
    const bool alreadyClicked = adInfo.alreadyClicked;
    Internal::InTurn(
        count,
        [urls, storeOpened, openRedirects, alreadyClicked](std::size_t index, std::function<void()> next) {
            const std::string& url = (*urls)[index];
            auto handleLink = [url, storeOpened, next](std::optional<std::string> link) {
                if (link && !link->empty()) {
                    if (*storeOpened) {
                        Log::InfoFormat(MultipleLinks, url);
                    } else {
                        Log::InfoFormat("[CP] found redirect, opening {0}", *link);
                        *storeOpened = UrlOpener::Open(*link);
                    }
                }
                next();
            };
            // A first click requests every address in turn; a repeated one only those containing
            // RedirectTrue. With alreadyClicked set and two addresses, one of them marked, just
            // the marked one is requested.
            const bool qualifies = url.find(RedirectTrue) != std::string::npos || !alreadyClicked;
            if (!qualifies) {
                handleLink(std::nullopt);
                return;
            }
            MakeRequestAndCheckForRedirect(url, openRedirects, handleLink);
        },
        [storeOpened, openRedirects, done] { done(openRedirects && *storeOpened); });
}

void ClickTargetUsingV3Waterfall::ExecuteClick(AdUnit, DisplayedAdInfo adInfo, TargetReply reply)
{
    Click().Invoke(adInfo);
    Log::Info("opening store for " + Serialization::Json::SerializeToString(adInfo));
    const bool hasWebUrl = !adInfo.webUrl.empty();
    // Redirects are looked for only when the ad names no page itself. Otherwise at most the first
    // tracking address is requested, storeOpened arrives as false and the page is chosen below.
    const bool openRedirects = !hasWebUrl && !adInfo.useDefaultPage;
    auto info = std::make_shared<const DisplayedAdInfo>(std::move(adInfo));
    HandleClickTrackingUrlsAndroid(*info, openRedirects, [info, hasWebUrl, reply](bool storeOpened) {
        try {
            if (storeOpened) {
                reply(true);
                return;
            }
            std::string address = hasWebUrl ? info->webUrl : std::string();
            // useDefaultPage wins over a webUrl. If storeUrl is then empty, the store details link
            // for bundleId is opened, even when a webUrl is present.
            if (info->useDefaultPage) address = info->storeUrl;
            if (address.empty()) {
                Log::InfoFormat("[CP] opening using store details {0}", info->bundleId);
                reply(UrlOpener::Open(UrlPolicy::StoreDetailsLink(info->bundleId, info->utmSource)));
                return;
            }
            if (address.find("//") == std::string::npos) address = "https://" + address;
            reply(UrlOpener::Open(address));
        } catch (const std::exception& error) {
            // An exception from building or opening the address still ends in a reply, so the
            // click does not stay unanswered.
            Log::ErrorFormat("[CP] Exception {0}", error.what());
            reply(false);
        }
    });
}

// Opens only what the first tracking address leads to; later ones are requested and logged. The
// reply is true when no step failed: if the first address opens and the second gets no answer, it
// is false.
void RedirectAndOpenStoreClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo, TargetReply reply)
{
    Log::Info("[CP] Trying redirect click target:");
    // Refused before any request, so nothing has been opened when the caller hears false.
    if (!adInfo.alternativeClickUrl.empty() || adInfo.clickTrackingUrls.empty()) {
        reply(false);
        return;
    }
    auto urls = std::make_shared<const std::vector<std::string>>(std::move(adInfo.clickTrackingUrls));
    auto failed = std::make_shared<bool>(false);
    Internal::InTurn(
        urls->size(),
        [urls, failed](std::size_t index, std::function<void()> next) {
            const std::string url = (*urls)[index];
            // After a failure the remaining addresses are passed over without a request, but next
            // still has to run to reach the reply.
            if (*failed) {
                next();
                return;
            }
            Internal::Get(url, false, [url, index, failed, next](const Web::WebResponse& response) {
                if (NoAnswer(response)) {
                    Log::InfoFormat(MalformedUri, response.message, url);
                    *failed = true;
                    next();
                    return;
                }
                // Any answer but a 302, a 301 included, leaves the requested address itself as the
                // target.
                std::optional<std::string> target = url;
                if (response.code == 302) {
                    const auto location = response.headers.Find("Location");
                    target = location ? UrlPolicy::ResolveLocation(url, *location) : std::nullopt;
                }
                if (!target) {
                    Log::InfoFormat(MalformedUri, "The redirect carries no usable Location.", url);
                    *failed = true;
                } else if (index == 0) {
                    if (!UrlOpener::Open(StoreForm(*target))) *failed = true;
                } else {
                    Log::InfoFormat(MultipleLinks, url);
                }
                next();
            });
        },
        [failed, reply] { reply(!*failed); });
}

// An unanswered request stops neither the other requests nor the opening; it only turns the reply
// false. With two addresses and the second unanswered, the first is still opened and the reply is
// false.
void DefaultClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo, TargetReply reply)
{
    Log::Info("[CP] fallback: using default click target");
    Click().Invoke(adInfo);
    auto info = std::make_shared<const DisplayedAdInfo>(std::move(adInfo));
    auto success = std::make_shared<bool>(true);
    Internal::InTurn(
        info->clickTrackingUrls.size(),
        [info, success](std::size_t index, std::function<void()> next) {
            const std::string url = info->clickTrackingUrls[index];
            Internal::Get(url, true, [url, success, next](const Web::WebResponse& response) {
                if (NoAnswer(response)) {
                    Log::WarningFormat("[cp] Exception executing click (malformed url?) {0} {1}", response.message, url);
                    *success = false;
                }
                next();
            });
        },
        [info, success, reply] {
            // The alternative address goes first, then the first tracking address, which is thus
            // both requested and opened. An ad with neither is a failure although no request
            // failed.
            if (!info->alternativeClickUrl.empty()) {
                if (!UrlOpener::Open(info->alternativeClickUrl)) *success = false;
            } else if (!info->clickTrackingUrls.empty()) {
                if (!UrlOpener::Open(info->clickTrackingUrls.front())) *success = false;
            } else {
                *success = false;
            }
            reply(*success);
        });
}

} // namespace Mirvalen::CrossPromo
