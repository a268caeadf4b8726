#include "sdk/ads/banner_mechanism.h"

#include "platform/engine/ref.h"
#include "sdk/ads/ads_provider.h"

namespace Quorvex::Tidewell {
namespace {

Platform::Ref<BannerMechanism>& Published()
{
    static Platform::Ref<BannerMechanism> instance;
    return instance;
}

} // namespace

BannerMechanism* BannerMechanism::Instance() { return Published().Get(); }

bool BannerMechanism::BannerOnScreen()
{
    const auto* mechanism = Instance();
    return mechanism != nullptr && mechanism->run->bannerOnScreen;
}

void BannerMechanism::Awake() { Published() = Platform::Ref<BannerMechanism>(this); }

void BannerMechanism::OnDestroy()
{
    if (Published().Get() == this) Published() = {};
}

void BannerMechanism::SetAdsProvider(IAdsProvider* provider) { run->adsProvider = provider; }

// A plain mediation banner for now: the turns, the refresh and the full-screen bookkeeping come with the mechanism.
void BannerMechanism::ShowBanner()
{
    if (run->bannerOnScreen || run->adsProvider == nullptr) return;
    run->adsProvider->ShowBanner();
    run->bannerOnScreen = true;
}

void BannerMechanism::HideBanner(bool /*userAction*/)
{
    if (run->adsProvider != nullptr) run->adsProvider->HideBanner();
    run->bannerOnScreen = false;
}

void BannerMechanism::FullscreenAdShowed()
{
    if (run->bannerOnScreen) HideBanner(false);
}

void BannerMechanism::MoreGamesShowed()
{
    if (run->bannerOnScreen) HideBanner(false);
}

void BannerMechanism::AfterMoreGames() {}

} // namespace Quorvex::Tidewell
