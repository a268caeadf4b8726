// Banner and BannerController: the cross-promotion banner, a web page (the host page with the creative filled in)
// that the device's web-view component shows over the game, and the banner unit's controller.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::CrossPromoService> service;
//   if (auto banner = service->GetAd<Mirvalen::CrossPromo::Banner>()) {
//       auto shown = Platform::ScopedSubscription(banner->Shown(), [] { Use("on screen"); });
//       banner->Show();      // later Shown (the impression reported once) or ShowFailed
//       banner->Hide();      // Hidden at once; it can be shown again under the same id
//       banner->Destroy();   // gone for good
//   }
//
// A banner needs both its host page and its creative on disk. The first banner of a run sets the one listener of
// all banners before its first show; the component's events reach the controller of the running service through
// BannerController::HandleAdEvent, on the main thread. "shown" true reports the impression (once per banner) and
// raises Shown; "shown" false raises ShowFailed and unloads the destroyed banner; "override" (another banner took
// its place) destroys it without unloading; "unloaded" takes it out of the controller's table, which nothing else
// does. An error of a call to the component propagates out of Show, Hide or Destroy.
//
// The controller drops inventory whose creative is a video (".mp4", exactly, as a file extension), and supports one
// banner size, 320 by 50. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/web_view_ad.h"

namespace Mirvalen::CrossPromo {

class Banner final : public WebViewAd {
public:
    static constexpr AdUnit Unit = AdUnit::Banner;

    explicit Banner(Parts parts) : WebViewAd(Unit, std::move(parts)) {}

    void Show() override;
    void Click() override;
    void Hide() override;
    void Destroy() override;

    // The component's answer to a show: the impression and Shown, or ShowFailed and the banner unloaded.
    void OnBannerExecuted(bool success);
    // Destroyed, without a call to the component.
    void DestroyInternal() { isDestroyed = true; }

    static void CorShowBannerWithData(const std::string& bannerId, const std::string& htmlContentPath,
                                      const std::string& displayContent);
    static void CorHideBanner();
    static void CorUnloadBanner();
};

struct BannerSize {
    float width = 0.0f;
    float height = 0.0f;
};

class BannerController final : public AdUnitControllerBase, public std::enable_shared_from_this<BannerController> {
public:
    using AdUnitControllerBase::AdUnitControllerBase;

    AdUnit SupportedAdUnit() const override { return AdUnit::Banner; }
    void Initialize() override;
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
    // Without the entries whose creative is an ".mp4" video.
    void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) override;

    // 320 by 50, fixed at the first question.
    static BannerSize GetSupportedBannerSize();
    // The banner listener's callback.
    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);

    void OnAdClicked(const std::string& id);
    void OnAdHidden(const std::string& id);
    void OnAdOverriden(const std::string& id);
    void OnBannerUnloaded(const std::string& id);
    void OnAdExecuted(const std::string& id, bool success);

    // Every banner handed out and not yet reported unloaded.
    const std::unordered_map<std::string, std::shared_ptr<Banner>>& Banners() const { return banners; }

private:
    std::shared_ptr<Banner> Find(const std::string& id) const;

    std::unordered_map<std::string, std::shared_ptr<Banner>> banners;
    // The controller the banner events reach: the running one.
    static inline std::weak_ptr<BannerController> controller;
    static inline BannerSize supportedBannerSize;
};

} // namespace Mirvalen::CrossPromo
