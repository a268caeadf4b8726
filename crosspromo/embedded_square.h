// EmbeddedSquare and EmbeddedSquareController: the cross-promotion ad that lives inside the game's own interface — a
// square video of another game, played without sound into a render target that an interface image shows — and the
// unit's controller. EmbeddedSquareAdPlayer (embedded_square_ad_player.h) is the usual client.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::CrossPromoService> service;
//   // given: std::shared_ptr<Platform::RenderTexture> target; Platform::GameObject& host;
//   if (auto square = service->GetAd<Mirvalen::CrossPromo::EmbeddedSquare>()) {
//       square->Show(target, &host, [](Mirvalen::CrossPromo::EmbeddedSquare&) { Use("gone"); });
//       square->Click();   // the click chain, then by configuration nothing, Hide, or the next video
//   }
//
// Show adds a video player to the host (once) and plays the ad's local creative into the target; every creative
// shown raises Shown and, with AutoExecuteImpression, reports its impression (which moves the placement's rotation
// on). At a video's end the square goes on to the next ready ad (AutoDisplayNextCreation), or loops
// (LoopCreationInManualMode), or hides. Hide removes the player, calls the hide callback, raises Hidden and leaves
// the square unusable: every further call reports "This ad is disposed ..." through Exceptions::Throw. A tap while a
// click chain still runs is ignored; with ShowNextVideo the switch to the next video comes with the tap after the
// first, nextVideoDelay seconds (real time) later. The caller keeps the target and the host alive until the
// callback ran (a gone one is skipped). Show may be called from any thread (the showing moves to the main thread);
// everything else is main-thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/displayed_ad_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/graphics/render_texture.h"
#include "platform/graphics/video_player.h"

namespace Mirvalen::CrossPromo {

class EmbeddedSquare final : public IAd, public std::enable_shared_from_this<EmbeddedSquare> {
public:
    static constexpr AdUnit Unit = AdUnit::EmbeddedSquare;
    using HideHandler = std::function<void(EmbeddedSquare& square)>;

    EmbeddedSquare(std::string assetUrl, DisplayedAdInfo info);

    bool AutoExecuteImpression = true;
    bool AutoDisplayNextCreation = true;
    bool LoopCreationInManualMode = true;

    Platform::Event<>& Shown() override { return shown; }
    Platform::Event<>& Hidden() override { return hidden; }
    Platform::Event<>& ShowFailed() override { return showFailed; }
    Platform::Event<>& Clicked() override { return clicked; }

    // Not supported: the square needs a target and a host (the other Show).
    void Show() override;
    void Show(const std::shared_ptr<Platform::RenderTexture>& targetTexture, Platform::Ref<Platform::GameObject> host,
              HideHandler hideElementDisplayingAdHandler);
    void Click() override;
    void Hide() override;
    void Destroy() override { Hide(); }
    // Only while AutoExecuteImpression is off.
    void Impress() override;

    const std::string& AssetUrl() const { return assetUrl; }
    bool IsVideo() const { return isVideo; }
    bool IsDestroyed() const { return isDestroyed; }
    bool IsClickRunning() const { return currentClickTask; }
    const DisplayedAdInfo& CurrentlyDisplayedAdInfo() const { return currentlyDisplayedAdInfo; }
    // The player on the host; null before the first show and after Hide.
    Platform::VideoPlayer* VideoPlayer() const { return videoPlayer.Get(); }

private:
    bool CanBeUsed();
    void ShowInternal();
    void ReportImpression();
    void OnVideoEnded();
    void Next();
    void DelayedNext(float delayInSeconds);
    void NoAdAvailable();

    std::string assetUrl;
    bool isVideo = true;
    DisplayedAdInfo currentlyDisplayedAdInfo;
    // Which creative is on screen: a click that ends after the next one came leaves the new one's record alone.
    std::uint64_t creative = 0;
    bool isDestroyed = false;
    bool currentClickTask = false;
    Platform::Ref<Platform::VideoPlayer> videoPlayer;
    Platform::Ref<Platform::GameObject> hostPropnode;
    std::weak_ptr<Platform::RenderTexture> renderTexture;
    HideHandler hideElementDisplayingAd;
    Platform::ScopedSubscription videoEnded;
    Platform::ScopedSubscription nextOnClick;
    Platform::Event<> shown;
    Platform::Event<> hidden;
    Platform::Event<> showFailed;
    Platform::Event<> clicked;
};

class EmbeddedSquareController final : public AdUnitControllerBase {
public:
    using AdUnitControllerBase::AdUnitControllerBase;

    AdUnit SupportedAdUnit() const override { return AdUnit::EmbeddedSquare; }
    // A square of the placement's next ad whose creative is on disk; the rotation does not move.
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
};

} // namespace Mirvalen::CrossPromo
