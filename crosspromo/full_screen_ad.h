// FullScreenAd and FullScreenAdController<Ad>: what the two full-screen web-view units (Interstitial, Rewarded) share
// — the show, which hands the component a new listener after every show call; the ad's answer to "shown"; the hide
// that takes effect one frame later; and the controller's table of the ads handed out and not yet hidden.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::FullScreenAd> ad;
//   ad->Show();               // returns at once; later Shown (after the impression, once) or ShowFailed
//   ad->OnDeviceHidden(true); // what the component's "hidden" does: one frame later the unit's hide steps run
//
// Show never throws: a refused show (a destroyed ad) is logged; a call to the component that fails is logged and
// answered with ShowFailed, posted to the main thread (a failed display would otherwise never be answered, and a
// caller waiting for Shown would wait for good). "shown" false raises ShowFailed and leaves the ad usable. Destroy
// only marks the ad destroyed. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/logging/log.h"
#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/web_view_ad.h"
#include "crosspromo/web_view_bridge.h"
#include "platform/engine/routine.h"
#include "platform/main_thread.h"

namespace Mirvalen::CrossPromo {

// How a full-screen unit meets the component: its word in log lines, its Java class, and the static handler of its
// controller that every listener it sets calls.
struct FullScreenUnit {
    AdUnit unit;
    const char* word;
    Platform::Vendors::WebViewClass webViewClass;
    void (*handler)(const std::string& adId, const std::string& eventId, const std::string& data);
};

class FullScreenAd : public WebViewAd {
public:
    FullScreenAd(const FullScreenUnit& kind, Parts parts) : WebViewAd(kind.unit, std::move(parts)), kind(kind) {}

    void Show() final;
    void Destroy() final { isDestroyed = true; }
    // The component's answer to a show.
    void OnAdExecuted(bool success);
    // The component closed the ad; `grantReward` is what its data said about the reward.
    virtual void OnDeviceHidden(bool grantReward) = 0;

protected:
    // The unit's FinishHide(grantReward), one frame later, on the framework's host object.
    void StartDeferredHide(bool grantReward);
    virtual void FinishHide(bool grantReward) = 0;

private:
    static Platform::Routine DeferredHide(std::shared_ptr<FullScreenAd> ad, bool grantReward);

    const FullScreenUnit kind;
};

// The controller of one full-screen unit. `Ad` names its unit (Unit), its word in log lines (UnitWord, "rewarded"),
// the title of its controller's error line (EventTitle, "Rewarded") and the event id that means "hidden" too
// (HiddenAlias, or empty).
template <typename Ad>
class FullScreenAdController : public AdUnitControllerBase,
                               public std::enable_shared_from_this<FullScreenAdController<Ad>> {
public:
    using AdUnitControllerBase::AdUnitControllerBase;

    AdUnit SupportedAdUnit() const override { return Ad::Unit; }
    void Initialize() override { controller = this->weak_from_this(); }
    void Deinitialize() override { controller.reset(); }
    // The next ad whose host page and creative are both on disk, entered in the table; null when there is none.
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override
    {
        if (!IsAvailable()) return nullptr;
        AdQueue* queue = Queue(placement);
        return queue ? MakeAd(*queue, placement) : nullptr;
    }

    // The listener's callback of every ad of the unit: the running controller's steps, on the main thread.
    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data)
    {
        PLATFORM_CHECK_MAIN_THREAD("FullScreenAdController::HandleAdEvent");
        const auto live = controller.lock();
        if (!live) {
            Log::Error(std::string("[CP] ") + Ad::EventTitle + " event received, but the controller is not set!");
            return;
        }
        if (eventId == "click") {
            live->OnAdClicked(adId);
        } else if (eventId == "hidden" || (!Ad::HiddenAlias.empty() && eventId == Ad::HiddenAlias)) {
            live->HideActiveAd(adId, ReadBooleanText(data));
        } else if (eventId == "shown") {
            live->OnAdExecuted(adId, ReadBooleanText(data));
        } else {
            Log::Error("[CP] Unrecognized ad event " + eventId + " for " + Ad::UnitWord + " with id " + adId +
                       " and data: " + data);
        }
    }

    void OnAdClicked(const std::string& adId)
    {
        if (const auto ad = Find(adId)) {
            ad->Click();
        } else {
            Gone("a 'clicked'");
        }
    }
    void OnAdExecuted(const std::string& adId, bool success)
    {
        if (const auto ad = Find(adId)) {
            ad->OnAdExecuted(success);
        } else {
            Gone("an 'executed'");
        }
    }

    // The ads handed out and not yet hidden.
    const std::unordered_map<std::string, std::shared_ptr<Ad>>& ActiveAds() const { return activeAds; }

protected:
    std::shared_ptr<IAd> MakeAd(AdQueue& queue, const std::string& placement)
    {
        const auto element = queue.GetNextReadyQueueElement(true, true);
        if (!element) return nullptr;
        auto ad = std::make_shared<Ad>(WebViewAd::Parts::Of(Context(), *element, placement));
        activeAds[ad->Identifier()] = ad;
        return ad;
    }
    // The component's "hidden": the ad's deferred hide, and out of the table.
    void HideActiveAd(const std::string& adId, bool grantReward)
    {
        if (const auto ad = Find(adId)) {
            ad->OnDeviceHidden(grantReward);
            activeAds.erase(adId);
        } else {
            Gone("a 'hidden'");
        }
    }

private:
    // A copy: a handler of the ad's events may let the caller drop it while it runs.
    std::shared_ptr<Ad> Find(const std::string& adId) const
    {
        const auto found = activeAds.find(adId);
        return found == activeAds.end() ? nullptr : found->second;
    }
    static void Gone(const char* event)
    {
        std::string line = "Received ";
        line += event;
        line += " event for ";
        line += Ad::UnitWord;
        line += " which is no longer available.";
        Log::Warning(line);
    }

    std::unordered_map<std::string, std::shared_ptr<Ad>> activeAds;
    // The running controller of the unit, which the events reach.
    static inline std::weak_ptr<FullScreenAdController> controller;
};

} // namespace Mirvalen::CrossPromo
