// WebViewAd: what the ad objects of the web-view units (Banner, Interstitial, Rewarded) share — the identifier that
// names the ad on the device's web-view component and in its events, the local host page and creative, the record of
// the shown ad, the four IAd events, the impression reported once, and the click that runs the service's click chain.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::WebViewAd> ad;
//   Use(ad->Identifier());               // "1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b"
//   ad->Impress();                       // reported once; a second call does nothing
//   ad->Click();                         // later: Clicked, and the record's alreadyClicked is the chain's answer
//
// Clicked is raised on the main thread once the click chain has answered, when the ad still exists; an error in the
// click is logged ("[CP] Exception during click.\n...") and Clicked is not raised. A destroyed ad refuses Show with an
// invalid-operation error through Exceptions::Throw. Made by its unit's controller with std::make_shared. Main thread
// only.
#pragma once

#include <memory>
#include <string>

#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/cross_promo_context.h"
#include "crosspromo/displayed_ad_info.h"
#include "crosspromo/waterfall_entry.h"

namespace Mirvalen::CrossPromo {

class WebViewAd : public IAd, public std::enable_shared_from_this<WebViewAd> {
public:
    // What a controller hands its new ad: a queued element's files and record, and a new identifier.
    struct Parts {
        std::shared_ptr<CrossPromoContext> context;
        std::string identifier;
        std::string localHostAssetUrl;
        std::string localContentAssetUrl;
        DisplayedAdInfo info;

        static Parts Of(std::shared_ptr<CrossPromoContext> context, const AdData& element, std::string placement);
    };

    WebViewAd(AdUnit unit, Parts parts);

    Platform::Event<>& Shown() override { return shown; }
    Platform::Event<>& Hidden() override { return hidden; }
    Platform::Event<>& ShowFailed() override { return showFailed; }
    Platform::Event<>& Clicked() override { return clicked; }
    void Click() override;
    void Impress() override;

    // False, after the invalid-operation error, once the ad is destroyed.
    bool CanBeUsed();
    bool IsDestroyed() const { return isDestroyed; }
    bool ImpressionTracked() const { return impressionTracked; }
    const std::string& Identifier() const { return identifier; }
    const std::string& LocalHostAssetUrl() const { return localHostAssetUrl; }
    const std::string& LocalContentAssetUrl() const { return localContentAssetUrl; }
    const DisplayedAdInfo& CurrentlyDisplayedAdInfo() const { return currentlyDisplayedAdInfo; }

protected:
    // The content JSON for a show, after its info line "[CP] Show <unitWord> with id ...".
    std::string LoggedContent(const char* unitWord, bool fullScreen) const;

    bool isDestroyed = false;
    bool impressionTracked = false;
    Platform::Event<> shown;
    Platform::Event<> hidden;
    Platform::Event<> showFailed;
    Platform::Event<> clicked;

private:
    const AdUnit unit;
    const std::shared_ptr<CrossPromoContext> context;
    const std::string identifier;
    const std::string localHostAssetUrl;
    const std::string localContentAssetUrl;
    DisplayedAdInfo currentlyDisplayedAdInfo;
};

} // namespace Mirvalen::CrossPromo
