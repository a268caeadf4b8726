/*
 * Shows a downloaded page of games in the device's web view and acts on the events that come back.
 * SetMoreGamesData stores the click targets and analytics and starts the download; until the
 * page's path is known, GetAdForPlacement gives no ad. The ad's Show goes back to the controller,
 * which opens the page. HandleAdEvent is static: it finds the running controller through a weak
 * pointer and passes the event on. There is one current ad at a time, and isDisplaying blocks a
 * second show until the page is hidden or fails to show.
 */
#include "crosspromo/more_games_controller.h"

#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "core/json/serializer/json_objects.h"
#include "core/logging/log.h"
#include "core/reflection/ordered_dictionary.h"
#include "core/services/assets_service_interface.h"
#include "core/services/core.h"
#include "crosspromo/internal/tracking_requests.h"
#include "crosspromo/url_opener.h"
#include "crosspromo/url_policy.h"
#include "crosspromo/web_view_bridge.h"
#include "platform/main_thread.h"
#include "platform/vendors/web_view_ads.h"

namespace Mirvalen::CrossPromo {

namespace {

using Platform::Vendors::WebViewAds;
using Platform::Vendors::WebViewClass;

const std::string Preamble = MoreGamesController::LogPreamble;

// "<type>: <message>" of a failure, for the controller's log lines.
std::string Describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // The type's name comes as the compiler spells it, possibly mangled, so log lines can
        // differ between toolchains.
        std::string text = typeid(e).name();
        text += ": ";
        text += e.what();
        return text;
    } catch (...) {
        return "unknown error";
    }
}

// Callers take a null result as data that could not be read.
template <typename T>
std::shared_ptr<T> ReadEventData(const std::string& data)
{
    return Serialization::Json::DeserializeFromString<T>(data);
}

} // namespace

// The controller is held weakly because it owns the ad through currentAd; a strong pointer here
// would form a cycle that frees neither.
MoreGames::MoreGames(std::weak_ptr<MoreGamesController> controller, std::string uid)
    : controller(std::move(controller)), uid(std::move(uid))
{
}

void MoreGames::Show()
{
    PLATFORM_CHECK_MAIN_THREAD("MoreGames::Show");
    // Hiding the page destroys the ad for good, so showing it again takes a new one from
    // GetAdForPlacement.
    if (isDestroyed) throw std::logic_error("Add is already destroyed, cannot reuse");
    if (const auto live = controller.lock()) live->ShowMoreGames();
}

void DefaultMoreGamesClickTargetHandler::HandleClick(const CrossPromoClickTarget& clickTarget,
                                                     const CrossPromoAnalytics& analytics,
                                                     const std::string& productId, Done done)
{
    // The click links are the page's to report; a click only opens the store page.
    if (analytics.onClick.empty()) {
        Log::ErrorFormat("{0} null onClick analytics for {1}", std::string(LogPreamble), productId);
        // The problem is logged already, so the caller gets no error and doesn't log it twice.
        done(nullptr);
        return;
    }
    const auto& googlePlay = clickTarget.googlePlay;
    // A target without a utmSource of its own is opened with DefaultUtm.
    UrlOpener::Open(UrlPolicy::StoreDetailsLink(googlePlay.bundleId, googlePlay.utmSource.value_or(DefaultUtm)));
    done(nullptr);
}

void DefaultMoreGamesClickTargetHandler::HandleImpressionTracking(const CrossPromoAnalytics& analytics,
                                                                  const std::string& productId, Done done)
{
    if (analytics.onImpression.empty()) {
        Log::ErrorFormat("{0} null onImpression analytics for {1}", std::string(LogPreamble), productId);
        done(nullptr);
        return;
    }
    // Copied to shared storage, because the walk can go on after this call returns, when the
    // caller's analytics may be gone.
    auto links = std::make_shared<std::vector<CrossPromoAnalyticsItem>>(analytics.onImpression);
    Internal::InTurn(
        links->size(),
        [links, productId](std::size_t index, std::function<void()> next) {
            const std::string uri = (*links)[index].uri;
            Log::InfoFormat("{0} sending impression request to {1}", std::string(LogPreamble), uri);
            // Redirects are not followed, so only the link itself is requested.
            Internal::Get(uri, false, [uri, productId, next](const Web::WebResponse& response) {
                // The answer is not read; only a request that got none counts as failed.
                if (response.code == 0) {
                    Log::ErrorFormat("{0} Exception trying to use analytics onImpression link {1} for product {2}",
                                     std::string(LogPreamble), uri, productId);
                }
                // Called after a failure too, so one dead link doesn't hold up those after it.
                next();
            });
        },
        [done] { done(nullptr); });
}

// The factory makes the default handler until SetClickTargetHandlerFactory replaces it.
MoreGamesController::MoreGamesController(std::shared_ptr<CrossPromoContext> context)
    : context(std::move(context)),
      makeClickTargetHandler([] { return std::make_shared<DefaultMoreGamesClickTargetHandler>(); })
{
}

void MoreGamesController::Initialize()
{
    // Kept apart from the constructor, where weak_from_this would still be empty; the controller
    // must already be owned by a shared_ptr.
    controller = weak_from_this();
}

void MoreGamesController::Deinitialize()
{
    // Only the registered controller clears the entry, so an old one shut down after its successor
    // started leaves the new one in place.
    if (controller.lock().get() == this) controller.reset();
}

// Takes effect with the next new ad, since the factory runs in GetAdForPlacement; a handler
// already made stays in use.
void MoreGamesController::SetClickTargetHandlerFactory(std::function<std::shared_ptr<IClickTargetHandler>()> factory)
{
    makeClickTargetHandler = std::move(factory);
}

void MoreGamesController::SetMoreGamesData(const std::string& contentUrl,
                                           const std::optional<MoreGamesClickTargets>& newClickTargets,
                                           const std::optional<MoreGamesAnalytics>& newAnalytics)
{
    PLATFORM_CHECK_MAIN_THREAD("MoreGamesController::SetMoreGamesData");
    // Both parts are required: if either is missing, the data held so far and the page stay as
    // they are.
    if (!newClickTargets || !newAnalytics) {
        Log::ErrorFormat("{0} Null click dictionary received ", Preamble);
        return;
    }
    // Stored before the address is checked, so an empty contentUrl still updates the data while a
    // page downloaded earlier stays in use.
    clickTargets = newClickTargets;
    analytics = newAnalytics;
    if (contentUrl.empty()) {
        Log::ErrorFormat("{0} empty content url !", Preamble);
        return;
    }
    const auto assets = Core::GetService<Assets::IAssetsService>();
    if (!assets) return;
    std::string url = contentUrl;
    // Rewrites each plain http scheme in the text, also one embedded further along. The
    // replacement has 8 characters instead of 7, so after a match at 0 the search resumes at 8,
    // just past the new scheme.
    for (std::size_t at = url.find("http://"); at != std::string::npos; at = url.find("http://", at + 8)) {
        url.replace(at, 7, "https://");
    }
    assets->DownloadTemporaryResource(
        url, 1, {},
        [self = weak_from_this()](const std::shared_ptr<Assets::IAssetFileDownloadRequest>& download) {
            // The download may finish after the controller is gone, so it holds only a weak
            // pointer.
            const auto live = self.lock();
            if (!live) return;
            // This is what makes the ad available: GetAdForPlacement and ShowMoreGames both refuse
            // while the path is empty.
            live->hostHtmlLocalPath = download->DestinationPath().value_or("");
            Log::InfoFormat("{0} successfully downloaded html {1}", Preamble, live->hostHtmlLocalPath);
        },
        [](const std::shared_ptr<Assets::IAssetFileDownloadRequest>& download) {
            // A failed download leaves hostHtmlLocalPath alone, so an earlier page remains usable.
            Log::ErrorFormat("{0} Could not download asset {1} with error {2} status code {3}", Preamble,
                             download->FileUrl(), download->Error(), std::to_string(download->StatusCode()));
        });
}

std::shared_ptr<IAd> MoreGamesController::GetAdForPlacement(const std::string&)
{
    if (hostHtmlLocalPath.empty()) {
        Log::InfoFormat("{0} hostHtmlLocalPath is null, MoreGames is not available, this can happen if MoreGames  "
                        "queue failed to download, or if MoreGames are disabled in the waterfall source (check if "
                        "UseMoreGames is true)",
                        Preamble);
        return nullptr;
    }
    // The same ad is handed out until it is hidden, whatever the placement, so callers that ask
    // again share its id and events.
    if (currentAd && !currentAd->IsDestroyed()) return currentAd;
    currentAd = std::make_shared<MoreGames>(weak_from_this(), NewAdIdentifier());
    // OnHidden leaves this handler in place, so an event that arrives after the page closed can
    // still be processed.
    clickTargetHandler = makeClickTargetHandler();
    return currentAd;
}

void MoreGamesController::ShowMoreGames()
{
    if (isDisplaying) {
        Log::WarningFormat("{0} The More Games ad is already being displayed. Calling {1} method while it is "
                           "displayed won't do anything.",
                           Preamble, std::string("ShowMoreGames"));
        return;
    }
    if (!currentAd) {
        Log::ErrorFormat("{0} currentAd==null", Preamble);
        return;
    }
    if (hostHtmlLocalPath.empty()) {
        Log::ErrorFormat("{0} Asset not downloaded, aborting", Preamble);
        return;
    }
    // Set before the component is called, so that an event reporting failure can clear it; set
    // afterwards, it could overwrite that and block later shows.
    isDisplaying = true;
    // The products the page must not offer (installed ones, say).
    std::string refused;
    if (clickTargets) {
        for (const auto& entry : *clickTargets) {
            AdFilterArgs args;
            // The key is passed as both ids, so the check can match it whichever kind it is.
            args.bundleId = entry.first;
            args.numericId = entry.first;
            // Without a context no product passes, and all are refused. With keys a, b and c of
            // which only b may be shown, the text becomes "a, c".
            if (context && context->CanShowAd(args)) continue;
            if (!refused.empty()) refused += ", ";
            refused += entry.first;
        }
    }
    Reflection::OrderedDictionary<std::string, std::string> content;
    // Despite the key's name, its value lists the products that CanShowAd turned down.
    content.Add("$whitelist_0$", refused);
    const std::string json = Serialization::Json::SerializeToString(content);
    Log::InfoFormat("{0} Opening MoreGames, about to Call native, path={1}", Preamble, hostHtmlLocalPath);
    Log::InfoFormat("{0} Transfer content {1}", Preamble, json);
    try {
        auto& webView = WebViewAds::getInstance();
        webView.ShowMoreGames(currentAd->Uid(), hostHtmlLocalPath, json);
        webView.SetAdEventListener(WebViewClass::MoreGames,
                                   std::make_shared<AndroidCallbackHandler>(&MoreGamesController::HandleAdEvent));
    } catch (...) {
        // No event will come for a show that never reached the component: a later show may try again.
        isDisplaying = false;
        throw;
    }
}

// Receives only ids and text, so it looks up the controller that Initialize registered and drops
// the event if there is none. adId serves the log alone: the event is applied to the current ad
// whatever its id.
void MoreGamesController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data)
{
    PLATFORM_CHECK_MAIN_THREAD("MoreGamesController::HandleAdEvent");
    const auto live = controller.lock();
    if (!live) return;
    Log::InfoFormat("{0} More Games callback eventId:{1} data:{2}  adId:{3} ", Preamble, eventId, data, adId);
    if (eventId == "click") {
        live->OnClick(data);
    } else if (eventId == "hidden") {
        live->OnHidden();
    } else if (eventId == "impression") {
        live->OnImpression(data);
    } else if (eventId == "shown") {
        // Text that can't be read as a boolean is only logged; isDisplaying and the ad stay
        // unchanged.
        if (const auto shown = ParseBooleanText(data)) {
            live->OnShown(*shown);
        } else {
            Log::ErrorFormat("shown error parsing parameter {0}", data);
        }
    } else {
        Log::ErrorFormat("[MoreGames] Unrecognized ad event {0} for interstitial with id {1} and data: {2}", eventId,
                         adId, data);
    }
}

void MoreGamesController::OnShown(bool success)
{
    Log::InfoFormat("{0} Shown with result of  {1}", Preamble, std::string(success ? "True" : "False"));
    // The local copy keeps the ad alive while its listeners run, even if one of them causes
    // currentAd to change.
    const auto ad = currentAd;
    if (success) {
        if (ad) {
            Log::InfoFormat("MoreGames invoking shown {0}", ad->Uid());
            ad->shown.Invoke();
        }
        return;
    }
    // Cleared before showFailed is raised, so a listener may call Show again at once. The ad stays
    // current and is not destroyed.
    isDisplaying = false;
    if (ad) {
        Log::InfoFormat("MoreGames invoking show failed {0}", ad->Uid());
        ad->showFailed.Invoke();
    }
}

void MoreGamesController::OnHidden()
{
    isDisplaying = false;
    Log::InfoFormat("{0} OnHidden isTemporaryHide= {1}", Preamble, std::string("False"));
    // Taken out of currentAd before the event is raised, so a listener that asks for an ad gets a
    // new one, and a repeated "hidden" ends at the check below.
    const auto ad = std::exchange(currentAd, nullptr);
    if (!ad) return;
    Log::InfoFormat("MoreGames invoking hidden {0}", ad->Uid());
    // Marked first, so listeners of Hidden already see the ad as destroyed.
    ad->isDestroyed = true;
    ad->hidden.Invoke();
}

void MoreGamesController::OnClick(const std::string& data)
{
    Log::InfoFormat("{0} click {1} ", Preamble, data);
    const auto click = ReadEventData<MoreGamesClickCallbackData>(data);
    if (!click) {
        Log::ErrorFormat("{0} error deserializing callback data {1}", Preamble, data);
        return;
    }
    HandleClick(click->platformId);
    // Raised even when HandleClick found no data for the product; only unreadable event data
    // prevents it.
    if (const auto ad = currentAd) ad->clicked.Invoke();
}

void MoreGamesController::HandleClick(const std::string& productId)
{
    if (!analytics) {
        Log::ErrorFormat("{0} no analytics data", Preamble);
        return;
    }
    const CrossPromoAnalytics* productAnalytics = analytics->Find(productId);
    const CrossPromoClickTarget* target = clickTargets ? clickTargets->Find(productId) : nullptr;
    // The handler is absent until GetAdForPlacement has made the first ad.
    if (!productAnalytics || !target || !clickTargetHandler) {
        Log::ErrorFormat("{0} Could not find analytics or click target for {1}", Preamble, productId);
        return;
    }
    Log::InfoFormat("{0} will await HandleClick {1}", Preamble, productId);
    // A handler can fail by passing an error to done or by throwing; both end in the same log
    // line, and neither keeps the clicked event from being raised.
    try {
        clickTargetHandler->HandleClick(*target, *productAnalytics, productId, [productId](std::exception_ptr error) {
            if (error) Log::ErrorFormat("{0} {1} for product {2}", Preamble, Describe(error), productId);
        });
    } catch (...) {
        Log::ErrorFormat("{0} {1} for product {2}", Preamble, Describe(std::current_exception()), productId);
    }
}

void MoreGamesController::OnImpression(const std::string& data)
{
    Log::InfoFormat("{0} impression {1} ", Preamble, data);
    const auto impression = ReadEventData<MoreGamesImpressionCallbackData>(data);
    if (!impression) {
        Log::ErrorFormat("{0} error deserializing callback data {1}", Preamble, data);
        return;
    }
    HandleImpression(impression->platformIds);
}

// Reports the products one at a time, each starting after the one before called next. An empty
// list is logged with a count of 0 and ends at once.
void MoreGamesController::HandleImpression(const std::vector<std::string>& productBundleIds)
{
    if (!analytics) {
        Log::ErrorFormat("{0} No analytics data to use, aborting", Preamble);
        return;
    }
    Log::InfoFormat("{0} impression data count = {1} first item {2}", Preamble,
                    std::to_string(productBundleIds.size()), productBundleIds.empty() ? "" : productBundleIds.front());
    // The tracking works on this moment's data and handler: a new page or new data does not change a running walk.
    auto keys = std::make_shared<std::vector<std::string>>(productBundleIds);
    auto data = std::make_shared<MoreGamesAnalytics>(*analytics);
    auto handler = clickTargetHandler;
    Internal::InTurn(
        keys->size(),
        [keys, data, handler](std::size_t index, std::function<void()> next) {
            const std::string& key = (*keys)[index];
            const CrossPromoAnalytics* entry = data->Find(key);
            if (!entry || !handler) {
                Log::ErrorFormat("{0} could not find analytics data for {1}", Preamble, key);
                // An unknown product is skipped; without this call the walk would stop and the
                // products after it would go unreported.
                next();
                return;
            }
            try {
                handler->HandleImpressionTracking(*entry, key, [key, next](std::exception_ptr error) {
                    if (error) Log::ErrorFormat("{0} {1} for product {2}", Preamble, Describe(error), key);
                    next();
                });
            } catch (...) {
                Log::ErrorFormat("{0} {1} for product {2}", Preamble, Describe(std::current_exception()), key);
                // Moves the walk on for a handler that threw. Such a handler must not have called
                // done before, as each call of next advances the walk by one product.
                next();
            }
        },
        [] {});
}

} // namespace Mirvalen::CrossPromo
