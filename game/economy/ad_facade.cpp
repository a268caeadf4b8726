/*
 * Forwards the game's ad requests to TWSDK's static calls, or to the facade last installed in
 * their place. The choice is made anew on each call to Current.
 */
#include "game/economy/ad_facade.h"

#include "sdk/twsdk.h"

namespace Rovanta {

namespace {

using Quorvex::Tidewell::TWSDK;

class SdkAdFacade final : public IAdFacade {
public:
    bool IsInterstitialReady(std::string_view placement) override { return TWSDK::IsInterstitialReady(placement); }
    bool IsRewardedReady(std::string_view placement) override { return TWSDK::IsRewardedReady(placement, false); }
    void ShowInterstitial(std::string_view placement) override { TWSDK::ShowInterstitial(placement); }
    void ShowRewarded(std::string_view placement) override { TWSDK::ShowRewarded(placement); }
    void ShowBanner() override { TWSDK::ShowBanner(); }
    void HideBanner() override { TWSDK::HideBanner(); }
};

SdkAdFacade sdkFacade;
// Not owned: whoever installs a facade keeps it alive until it is replaced or Install(nullptr) is
// called.
IAdFacade* installed = nullptr;

} // namespace

IAdFacade& AdFacade::Current() { return installed ? *installed : sdkFacade; }

void AdFacade::Install(IAdFacade* facade) { installed = facade; }

} // namespace Rovanta
