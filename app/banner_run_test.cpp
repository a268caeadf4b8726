// The bottom banner in the shipped game, started as rovanta starts it: the provider check makes the banner mechanism
// under the SDK facade, the advertisement start hands it the mediation adapter, and the game's own banner request —
// its success panel opening — reaches the simulated mediation network as a banner show, whose report comes back as
// the facade's BannerDisplayEvent. The shipped cross-promotion service has no more-games page to offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/course_test_session.h"
#include "core/services/cross_promo_service_interface.h"
#include "game/menus/menu_manager.h"
#include "platform/vendors/mediation_platform.h"
#include "sdk/ads/banner_mechanism.h"
#include "sdk/twsdk.h"

namespace {

using Platform::Vendors::MediationPlatform;
using Quorvex::Tidewell::BannerMechanism;
using Quorvex::Tidewell::TWSDK;

class BannerRunTest : public Rovanta::Testing::CourseSession {
protected:
    static bool Called(const std::string& method)
    {
        const auto methods = MediationPlatform::Agent().Bridge().Methods();
        return std::find(methods.begin(), methods.end(), method) != methods.end();
    }
    // The network's answers on their way reach the adapter, and one frame runs.
    void Deliver()
    {
        MediationPlatform::Agent().Bridge().Flush();
        pump.Frame();
    }
};

TEST_F(BannerRunTest, TheGamesBannerRequestReachesTheMediationNetworkOnceTheAdvertisementStartHasRun)
{
    ASSERT_TRUE(StartCourse(0));
    ASSERT_TRUE(pump.FramesUntil([] { return TWSDK::InitializationComplete() && TWSDK::AdsProvider() != nullptr; }));
    auto* banners = BannerMechanism::Instance();
    ASSERT_NE(banners, nullptr);
    EXPECT_EQ(banners->GetGameObject().Name(), "BannerMechanism");
    EXPECT_EQ(&banners->GetGameObject().GetTransform().Parent()->GetGameObject(), &TWSDK::Instance()->GetGameObject());
    EXPECT_EQ(banners->AdsProvider(), TWSDK::AdsProvider());
    EXPECT_EQ(Platform::FindObjectsOfType<BannerMechanism>().size(), 1u);

    int displays = 0;
    Platform::ScopedSubscription display(TWSDK::BannerDisplayEvent(), [&] { ++displays; });
    MediationPlatform::Agent().Bridge().ClearCalls();
    // The level won: the success panel slides in and the game asks for its banner.
    rules->isLevelStarted = true;
    rules->FinishGameWithSuccess(true, Rovanta::FailedType::animalKilled);
    pump.AdvanceSeconds(2.0 * Rovanta::MenuManager::instance->panelTimeShow + 0.1);
    ASSERT_EQ(Rovanta::MenuManager::instance->ActivePanelName(), "END_WITH_SUCCESS");
    EXPECT_TRUE(banners->BannerShouldBeShowed());
    EXPECT_TRUE(BannerMechanism::BannerOnScreen());
    ASSERT_TRUE(pump.FramesUntil([] { return Called("loadBanner") || Called("displayBanner"); }))
        << "the shipped interval gives a mediation banner";
    EXPECT_EQ(displays, 0) << "not before the network reports it";
    ASSERT_TRUE(pump.FramesUntil([&] {
        Deliver();
        return displays > 0;
    }));
    EXPECT_TRUE(MediationPlatform::Agent().BannerLoaded());
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "BannerMechanism"));
}

TEST_F(BannerRunTest, TheShippedCrossPromotionServiceHasNoMoreGamesPageSoTheBannerStays)
{
    ASSERT_TRUE(StartCourse(0));
    ASSERT_TRUE(pump.FramesUntil([] { return TWSDK::InitializationComplete() && TWSDK::AdsProvider() != nullptr; }));
    ASSERT_NE(Mirvalen::Core::GetService<Mirvalen::CrossPromo::ICrossPromoService>(), nullptr);
    TWSDK::ShowBanner();
    ASSERT_TRUE(BannerMechanism::BannerOnScreen());
    MediationPlatform::Agent().Bridge().ClearCalls();
    TWSDK::ShowMoreGames();
    pump.Frames(5);
    EXPECT_EQ(TWSDK::Instance()->CurrentlyDisplayedMoreGames(), nullptr);
    EXPECT_TRUE(BannerMechanism::BannerOnScreen());
    EXPECT_FALSE(BannerMechanism::Instance()->MoreGamesOnScreen());
    EXPECT_FALSE(Called("hideBanner"));
}

} // namespace
