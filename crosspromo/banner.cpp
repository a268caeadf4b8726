/*
 * Shows cross-promotion banners through the device's web-view component and routes the component's
 * answers back to the banner they name. GetAdForPlacement files each new banner in a table under
 * its identifier; Show hands that identifier to the component, and HandleAdEvent later looks the
 * banner up by it. The static weak pointer set by Initialize links the listener to the running
 * controller, so events reach a banner only between Initialize and Deinitialize. A table entry
 * lives until the "unloaded" event, whatever the caller does with its own pointer.
 */
#include "crosspromo/banner.h"

#include <algorithm>
#include <string_view>

#include "core/logging/log.h"
#include "crosspromo/web_view_bridge.h"
#include "platform/main_thread.h"
#include "platform/per_engine.h"
#include "platform/vendors/web_view_ads.h"

namespace Mirvalen::CrossPromo {

namespace {

using Platform::Vendors::WebViewAds;
using Platform::Vendors::WebViewClass;

// The one listener of all banners: set on the component by the first banner shown in a run and kept for the run.
struct BannerListener {
    // Null until the first Show of a run, so it doubles as the mark that the listener has been
    // made.
    std::shared_ptr<AndroidCallbackHandler> handler;
};
Platform::PerEngine<BannerListener> callbackHandler;

// The file extension of `path` as the device's path rules read it: from the last dot after the last "/", none for
// a path that ends in the dot.
std::string_view FileExtension(std::string_view path)
{
    // "a.mp4" gives ".mp4"; "a." gives nothing, its dot being last; in "a.mp4/page" the slash at 5
    // lies after the dot at 1, so there is no extension. The view points into the caller's text
    // and is valid only as long as that is.
    const auto dot = path.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 == path.size()) return {};
    const auto slash = path.find_last_of('/');
    if (slash != std::string_view::npos && slash > dot) return {};
    return path.substr(dot);
}

bool IsVideoCreative(const WaterfallEntry& entry)
{
    // An entry without a "video" asset is no video creative, and the exact comparison lets ".MP4"
    // through as well.
    const auto video = entry.contentAssetsUrl.find("video");
    return video != entry.contentAssetsUrl.end() && FileExtension(video->second) == ".mp4";
}

} // namespace

void Banner::Show()
{
    PLATFORM_CHECK_MAIN_THREAD("Banner::Show");
    if (!CanBeUsed()) return;
    const std::string json = LoggedContent("banner", false);
    auto& listener = callbackHandler.Get();
    // The listener goes in before ShowBanner, since the answer to the show arrives through it.
    if (!listener.handler) {
        listener.handler = std::make_shared<AndroidCallbackHandler>(&BannerController::HandleAdEvent);
        WebViewAds::getInstance().SetAdEventListener(WebViewClass::Banner, listener.handler);
    }
    CorShowBannerWithData(Identifier(), LocalHostAssetUrl(), json);
}

void Banner::Click()
{
    Log::Info("CP Banner has been clicked.");
    WebViewAd::Click();
}

void Banner::Hide()
{
    Log::Info("[CP] Hide banner");
    CorHideBanner();
    // Raised after the call, so a hide that throws raises nothing.
    hidden.Invoke();
}

void Banner::Destroy()
{
    // Set before the call, so the banner stays destroyed even when UnloadBanner throws.
    isDestroyed = true;
    CorUnloadBanner();
}

void Banner::OnBannerExecuted(bool success)
{
    if (success) {
        Impress();
        shown.Invoke();
        return;
    }
    showFailed.Invoke();
    isDestroyed = true;
    CorUnloadBanner();
}

void Banner::CorShowBannerWithData(const std::string& bannerId, const std::string& htmlContentPath,
                                   const std::string& displayContent)
{
    WebViewAds::getInstance().ShowBanner(bannerId, htmlContentPath, displayContent);
}

void Banner::CorHideBanner()
{
    WebViewAds::getInstance().HideBanner();
}

void Banner::CorUnloadBanner()
{
    WebViewAds::getInstance().UnloadBanner();
}

void BannerController::Initialize()
{
    // weak_from_this gives an empty pointer unless a shared_ptr already owns the controller, so
    // this cannot move into the constructor.
    controller = weak_from_this();
    GetSupportedBannerSize();
}

void BannerController::Deinitialize()
{
    controller.reset();
}

std::shared_ptr<IAd> BannerController::GetAdForPlacement(const std::string& placement)
{
    if (!IsAvailable()) return nullptr;
    AdQueue* queue = Queue(placement);
    const auto element = queue ? queue->GetNextReadyQueueElement(true, true) : nullptr;
    if (!element) return nullptr;
    auto banner = std::make_shared<Banner>(WebViewAd::Parts::Of(Context(), *element, placement));
    // Filed before the caller can show it, so the first event already finds it; the table's share
    // also keeps the banner alive if the caller drops its own.
    banners[banner->Identifier()] = banner;
    Log::InfoFormat("[CP] Add banner id to banners. Id: {0}", banner->Identifier());
    return banner;
}

void BannerController::SetWaterfallsData(const std::vector<WaterfallEntry>& entries)
{
    std::vector<WaterfallEntry> pages;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(pages),
                 [](const WaterfallEntry& entry) { return !IsVideoCreative(entry); });
    AdUnitControllerBase::SetWaterfallsData(pages);
}

BannerSize BannerController::GetSupportedBannerSize()
{
    const BannerSize size = supportedBannerSize;
    // A squared length near zero means the size is not set yet. 320 by 50 gives 102400 + 2500 =
    // 104900, so later calls leave it alone.
    if (size.width * size.width + size.height * size.height < 1e-10f) supportedBannerSize = {320.0f, 50.0f};
    return supportedBannerSize;
}

void BannerController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data)
{
    PLATFORM_CHECK_MAIN_THREAD("BannerController::HandleAdEvent");
    // The locked pointer keeps the controller alive for the whole call, even if a handler lets go
    // of its last other owner.
    const auto live = controller.lock();
    if (!live) {
        Log::Error("[CP] Banner event received, but the controller is not set!");
        return;
    }
    Log::InfoFormat("[CP] Native callback from banner ad. adId: {0}, eventId: {1}, data: {2}", adId, eventId, data);
    if (eventId == "click") {
        live->OnAdClicked(adId);
    } else if (eventId == "hidden") {
        live->OnAdHidden(adId);
    } else if (eventId == "override") {
        live->OnAdOverriden(adId);
    } else if (eventId == "unloaded") {
        live->OnBannerUnloaded(adId);
    } else if (eventId == "shown") {
        live->OnAdExecuted(adId, ReadBooleanText(data));
    } else {
        Log::Error("[CP] Unrecognized ad event " + eventId + " for banner with id " + adId + " and data: " + data);
    }
}

std::shared_ptr<Banner> BannerController::Find(const std::string& id) const
{
    // A copy: a handler of the banner's events may let the table or the caller drop it while it runs.
    const auto found = banners.find(id);
    return found == banners.end() ? nullptr : found->second;
}

void BannerController::OnAdClicked(const std::string& id)
{
    if (const auto banner = Find(id)) {
        banner->Click();
    } else {
        Log::ErrorFormat("[CP] Couldn't match banner on click event! Id: {0}", id);
    }
}

void BannerController::OnAdHidden(const std::string&)
{
    Log::Info("[CP] Banner hidden.");
}

void BannerController::OnAdOverriden(const std::string& id)
{
    Log::Warning("[CP] You've shown another banner w/o properly destroying previous banner.");
    if (const auto banner = Find(id)) {
        // Destroy would also call UnloadBanner, which names no banner, when another one has just
        // taken this one's place.
        banner->DestroyInternal();
    } else {
        Log::WarningFormat("[CP] Couldn't match banner on overriden event! Id: {0}", id);
    }
}

void BannerController::OnBannerUnloaded(const std::string& id)
{
    Log::InfoFormat("[CP] Remove banner from banners. Id: {0}", id);
    // erase returns 0 for an id not in the table, as on a second "unloaded" for the same banner.
    if (banners.erase(id) == 0) Log::WarningFormat("[CP] Couldn't match banner on unload event! Id: {0}", id);
}

void BannerController::OnAdExecuted(const std::string& id, bool success)
{
    if (const auto banner = Find(id)) {
        banner->OnBannerExecuted(success);
    } else {
        Log::ErrorFormat("[CP] Couldn't match banner on shown event! Id: {0}", id);
    }
}

} // namespace Mirvalen::CrossPromo
