// InteractiveIcon: the interactive-icon ad — a small square picture of another game shown inside the game's own
// interface; a tap on it runs the cross-promotion click. InteractiveIconsController (interactive_icons_controller.h)
// hands icons out; the scene pieces (single displays, the overlay) show them.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::CrossPromoService> service;
//   if (auto icon = service->GetAd<Mirvalen::CrossPromo::InteractiveIcon>()) {
//       icon->Shown().Add([icon] { Use(icon->Tex()); });    // the picture is loaded: put it on screen
//       icon->Show();
//   }
//
// Show loads the picture again each time (icon_display.h); once loaded the icon is visible, reports its impression
// (once in its life; the queue moved on when the icon was taken) and raises Shown, or raises ShowFailed. Click logs,
// runs the service's click chain without waiting and, when the chain has answered, keeps its answer as the record's
// alreadyClicked and raises Clicked; its errors end in the log ("[CP] Exception during click.\n..."). Hide raises
// Hidden when the icon was visible. Destroy ends a load still running, lets the picture go and takes the icon out of
// its controller's icons; a destroyed icon can still be shown, but the scene pieces never do. Tex warns and answers
// null before the first Show ("Texture is not available before Show.") and while the picture is not loaded.
// Main thread only; events are raised there.
#pragma once

#include <memory>
#include <string>

#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/cross_promo_context.h"
#include "crosspromo/displayed_ad_info.h"
#include "crosspromo/icon_display.h"

namespace Mirvalen::CrossPromo {

class InteractiveIconsController;

class InteractiveIcon final : public IAd, public std::enable_shared_from_this<InteractiveIcon> {
public:
    static constexpr AdUnit Unit = AdUnit::InteractiveIcon;

    InteractiveIcon(std::string asset, DisplayedAdInfo adInfo, std::weak_ptr<InteractiveIconsController> controller,
                    std::shared_ptr<CrossPromoContext> context);
    ~InteractiveIcon() override;

    const std::string& Id() const { return id; }
    const std::string& Asset() const { return asset; }
    const DisplayedAdInfo& AdInfo() const { return adInfo; }
    // The loader of the last Show; null before the first.
    const std::shared_ptr<CrossPromo::IconDisplay>& GetIconDisplay() const { return iconDisplay; }
    bool ImpressionTracked() const { return impressionTracked; }
    bool IsVisible() const { return isVisible; }
    bool IsUnloaded() const { return isUnloaded; }
    std::shared_ptr<Platform::Texture2D> Tex() const;
    bool IsReady() const { return Tex() != nullptr; }

    Platform::Event<>& Shown() override { return shown; }
    Platform::Event<>& Hidden() override { return hidden; }
    Platform::Event<>& ShowFailed() override { return showFailed; }
    Platform::Event<>& Clicked() override { return clicked; }

    void Show() override;
    void Click() override;
    void Hide() override;
    void Destroy() override;
    void Impress() override;

private:
    void OnIconDisplayed(bool success);

    std::string id;
    std::string asset;
    DisplayedAdInfo adInfo;
    std::shared_ptr<CrossPromo::IconDisplay> iconDisplay;
    bool impressionTracked = false;
    std::weak_ptr<InteractiveIconsController> controller;
    std::shared_ptr<CrossPromoContext> context;
    bool isVisible = false;
    bool isUnloaded = false;
    Platform::Event<> shown;
    Platform::Event<> hidden;
    Platform::Event<> showFailed;
    Platform::Event<> clicked;
};

} // namespace Mirvalen::CrossPromo
