// The advertisement glue on the real framework: remote switches from the remote-configuration service the framework
// started, and every outcome raised through the SDK facade's own events, as its mechanisms raise them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/config_tools.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "game/economy/ad_facade.h"
#include "game/economy/ad_pause_flag.h"
#include "game/economy/scripted_ads_test_support.h"
#include "game/economy/banners.h"
#include "game/economy/check_video_available.h"
#include "game/input/remote_values_test_support.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/settings/sound_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/time.h"
#include "platform/resources/application.h"
#include "sdk/twsdk.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta {
namespace {

using Quorvex::Tidewell::TWSDK;

// How a case ends its ad. The test raises the first five itself through the matching SDK event;
// for refusedAtEndOfFrame it only runs a frame and leaves the failure to the scripted facade.
enum class Outcome { closed, interstitialFailed, rewarded, cancelled, videoFailed, refusedAtEndOfFrame };

// The daily-reward notifications' side: only the flag the ads glue sets.
class NotificationsProbe final : public Platform::Component, public AdPauseFlag {};

// Gives each test a running framework with one Banners and the components it reaches for: the
// level loader, the game rules, the sound manager and a holder of the ad pause flag. Ad requests
// go to `ads`, which records what was shown, while outcomes travel through the real TWSDK events.
class BannersTest : public ::Testing::FrameworkTest {
protected:
    BannersTest()
    {
        StartFrameworkWithScriptedRemote(Registry(), directory);
        TWSDK::Reset();
        AdFacade::Install(&ads);
        auto& scene = Make("Game");
        loader = &scene.AddComponent<LevelLoader>();
        rules = &scene.AddComponent<GameManager>();
        sounds = &scene.AddComponent<SoundManager>();
        notifications = &Make("Notifications").AddComponent<NotificationsProbe>();
        banners = &Make("Ads").AddComponent<Banners>();
        ads.routineOwner = banners;
        // Runs a first frame so that the new components have started before the test body; the
        // delay before the remote read counts from there.
        Frame();
    }
    ~BannersTest() override
    {
        // The installed facade is a member of this fixture, so it has to be taken out before the
        // members are destroyed, or AdFacade would keep a dangling pointer.
        AdFacade::Install(nullptr);
        TWSDK::Reset();
        Mirvalen::Core::Reset();
    }

    // The pace has elapsed: the next interstitial may show.
    void ElapsePace()
    {
        // Shortens the pace to 2 s. The advance also passes the remote read at 1.5 s, which leaves
        // the 2 in place as long as no interval is scripted.
        banners->Interstitial_ad_time_interval = 2;
        // The extra 0.1 s leaves room for frame times whose float sum falls just short of 2. The
        // pace counts game time, so the time scale has to be 1 here.
        AdvanceSeconds(2.1);
        ASSERT_TRUE(banners->interstitialCanBeShown);
    }
    // The exact comparison with 0 holds only until the next Update adds a frame, so it has to be
    // asked right after the restart.
    bool PaceRestarted() const
    {
        return banners->tmpTime == 0.0f && banners->canCountTime && !banners->interstitialCanBeShown;
    }

    Testing::ScriptedAds ads;
    Platform::Ref<LevelLoader> loader;
    Platform::Ref<GameManager> rules;
    Platform::Ref<SoundManager> sounds;
    Platform::Ref<NotificationsProbe> notifications;
    Platform::Ref<Banners> banners;
};

TEST_F(BannersTest, RemoteSwitchesAreReadOnceThroughTheOneParser)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string, std::less<>> remote;
        int interval;
        bool reviewMode;
        bool interstitials;
        bool bannersActive;
        bool rateMe;
    };
    // The scene interval 45 differs from the fallback 60, which tells a kept value from a
    // defaulted one. In the review mode row RATEME_ENABLED is read as true and still ends false,
    // because review mode is applied after the reads; in the last row "maybe" does not parse and
    // gives the fallback true.
    const Case cases[] = {
        {"absent keeps the scene values", {}, 45, false, true, true, false},
        {"an unparsable interval gives the fallback", {{"INTERSTITIAL_AD_TIME_INTERVAL", "abc"}}, 60, false, true,
         true, false},
        {"a signed interval with blanks", {{"INTERSTITIAL_AD_TIME_INTERVAL", " +30 "}}, 30, false, true, true, false},
        {"an unparsable review mode turns it on", {{"REVIEW_MODE", "yes"}, {"RATEME_ENABLED", "true"}}, 45, true,
         false, false, false},
        {"review mode off in any letter case",
         {{"REVIEW_MODE", "False"}, {"BANNERS_ACTIVE", " FALSE "}, {"RATEME_ENABLED", "maybe"}}, 45, false, true,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRemote::values = {c.remote.begin(), c.remote.end()};
        // A new component for each case, since the read happens once in a component's life; the
        // values are scripted before it starts.
        auto& fresh = Make("Ads").AddComponent<Banners>();
        fresh.Interstitial_ad_time_interval = 45;
        AdvanceSeconds(1.0);
        EXPECT_EQ(fresh.Interstitial_ad_time_interval, 45) << "read 1.5 s of real time after start";
        // Brings the total to 1.6 s, just past the 1.5 s delay; the check before it stood at 1.0
        // s.
        AdvanceSeconds(0.6);
        EXPECT_EQ(fresh.Interstitial_ad_time_interval, c.interval);
        EXPECT_EQ(fresh.REVIEW_MODE, c.reviewMode);
        EXPECT_EQ(fresh.INTERSTITIALS_ACTIVE, c.interstitials);
        EXPECT_EQ(fresh.BANNERS_ACTIVE, c.bannersActive);
        EXPECT_EQ(fresh.RATEME_ENABLED, c.rateMe);
        // Changes the remote value after the read; a second read within the next 2 s would turn
        // the interval into 7.
        ScriptedRemote::values = {{"INTERSTITIAL_AD_TIME_INTERVAL", "7"}};
        AdvanceSeconds(2.0);
        EXPECT_EQ(fresh.Interstitial_ad_time_interval, c.interval) << "read once";
        Platform::Destroy(fresh.GetGameObject());
        Frame();
    }
}

TEST_F(BannersTest, InterstitialsAreGatedByPlacementPaceAndLevel)
{
    using P = Interstitial_Placement;
    struct Case {
        P placement;
        bool paceElapsed;
        int level;
        bool onFailed;
        bool active;
        bool shows;
    };
    // Rows differ in what decides them: LEVEL_NEXT passes at level 5 and not at 4, whatever
    // onFailed says; DAILY_REWARD needs only the pace, even at level 0; LEVEL_RESTART also needs
    // onFailed; and the last row meets its gate but is stopped by the inactive switch.
    const Case cases[] = {
        {P::LEVEL_NEXT, true, 5, false, true, true},        {P::LEVEL_NEXT, true, 4, true, true, false},
        {P::LEVEL_NEXT, false, 9, true, true, false},       {P::DAILY_REWARD, true, 0, false, true, true},
        {P::DAILY_REWARD, false, 0, true, true, false},     {P::LEVEL_RESTART, true, 0, true, true, true},
        {P::LEVEL_RESTART, true, 0, false, true, false},    {P::ENTER_PLAYGROUND, false, 0, true, true, false},
        {P::EXIT_PLAYGROUND, true, 9, true, false, false},
    };
    for (const Case& c : cases) {
        const std::string name(PlacementName(c.placement));
        SCOPED_TRACE(name + " level " + std::to_string(c.level));
        ads.shown.clear();
        banners->ResetInterstitialIntervalTime();
        // Sets the pace by hand instead of waiting for it. canCountTime gets the opposite value,
        // the same pair Update leaves behind once the interval has elapsed.
        banners->interstitialCanBeShown = c.paceElapsed;
        banners->canCountTime = !c.paceElapsed;
        loader->actualLevelIndex = c.level;
        banners->INTERSTITIAL_ON_FAILED = c.onFailed;
        banners->INTERSTITIALS_ACTIVE = c.active;
        banners->ShowInterstitial(c.placement);
        EXPECT_EQ(ads.shown, c.shows ? std::vector<std::string>{name} : std::vector<std::string>{});
        if (c.shows) {
            EXPECT_TRUE(PaceRestarted());
            // Ends the ad before the next row; while one is showing, a further request would not
            // reach the facade.
            TWSDK::InterstitialCloseEvent()();
        }
    }
}

TEST_F(BannersTest, ASecondNextLevelRequestWithinTheIntervalIsRefused)
{
    loader->actualLevelIndex = 5;
    ElapsePace();
    banners->ShowInterstitial(Interstitial_Placement::LEVEL_NEXT);
    TWSDK::InterstitialCloseEvent()();
    // Only 1.0 s of the 2 s pace has passed since the close, so the gate turns the next request
    // away.
    AdvanceSeconds(1.0);
    banners->ShowInterstitial(Interstitial_Placement::LEVEL_NEXT);
    EXPECT_EQ(ads.shown, std::vector<std::string>{"LEVEL_NEXT"});
    // The refused request did not restart the pace, so 1.0 + 1.1 = 2.1 s have now been counted
    // since the close and the gate opens.
    AdvanceSeconds(1.1);
    banners->ShowInterstitial(Interstitial_Placement::LEVEL_NEXT);
    EXPECT_EQ(ads.shown.size(), 2u) << "showable again once the pace elapsed after the close";
}

TEST_F(BannersTest, EveryOutcomeRestoresSoundTimeAndCountdownAndRestartsThePace)
{
    struct Case {
        const char* name;
        bool video;
        Outcome outcome;
        const char* level;
        bool countdownAfter;
    };
    // The countdown is running before each ad, yet countdownAfter is true only in the playground
    // rows: the end of an ad switches it on for that level and leaves it off elsewhere.
    const Case cases[] = {
        {"interstitial closed", false, Outcome::closed, "parkingLot", false},
        {"interstitial failed", false, Outcome::interstitialFailed, "playground", true},
        {"interstitial refused at the end of the frame", false, Outcome::refusedAtEndOfFrame, "playground", true},
        {"video rewarded", true, Outcome::rewarded, "playground", true},
        {"video cancelled", true, Outcome::cancelled, "parkingLot", false},
        {"video failed", true, Outcome::videoFailed, "playground", true},
        {"video refused at the end of the frame", true, Outcome::refusedAtEndOfFrame, "parkingLot", false},
    };
    // Level 5 meets the default threshold for LEVEL_NEXT, so the interstitial rows depend on the
    // pace alone.
    loader->actualLevelIndex = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loader->actualLevel = c.level;
        ads.refuseAtEndOfFrame = c.outcome == Outcome::refusedAtEndOfFrame;
        // The previous case left the scale at 0.5, at which the 2.1 s in ElapsePace would count as
        // only about 1.05 s and the pace would not elapse.
        Platform::Time::SetTimeScale(1.0f);
        ElapsePace();
        // Differs from the initial 1 of gameTimeCache, so the first case would end at 1 if the
        // scale had not been saved when the ad began.
        Platform::Time::SetTimeScale(0.5f);
        rules->lvlsOnTime = true;
        // Cleared for each case because the end of an ad leaves the flag set; otherwise the check
        // below could pass on the previous case's value.
        notifications->pausedInAd = false;
        int successes = 0;
        Platform::ScopedSubscription paid(TWSDK::VideoSuccessEvent(), [&successes] { ++successes; });
        if (c.video) banners->ShowRewardedVideo(RewardedVideo_Placement::VIDEO_FOR_COINS);
        else banners->ShowInterstitial(Interstitial_Placement::LEVEL_NEXT);
        EXPECT_EQ(Platform::AudioListener::Volume(), 0.0f);
        EXPECT_FALSE(rules->lvlsOnTime);
        EXPECT_TRUE(notifications->pausedInAd);
        EXPECT_TRUE(banners->IsAdShowing());
        switch (c.outcome) {
        case Outcome::closed: TWSDK::InterstitialCloseEvent()(); break;
        case Outcome::interstitialFailed: TWSDK::InterstitialFailEvent()(); break;
        case Outcome::rewarded: TWSDK::VideoSuccessEvent()(); break;
        case Outcome::cancelled: TWSDK::VideoCancelEvent()(); break;
        case Outcome::videoFailed: TWSDK::VideoFailEvent()(); break;
        // The scripted refusal arrives within this frame, and no further frame runs before the
        // pace is checked.
        case Outcome::refusedAtEndOfFrame: Frame(); break;
        }
        EXPECT_FALSE(banners->IsAdShowing());
        EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);
        EXPECT_EQ(Platform::Time::TimeScale(), 0.5f);
        EXPECT_EQ(rules->lvlsOnTime, c.countdownAfter);
        EXPECT_TRUE(PaceRestarted());
        EXPECT_TRUE(notifications->pausedInAd) << "the notifications clear it on the focus that follows";
        // A late second event belongs to no ad: it changes nothing.
        Platform::AudioListener::SetVolume(0.25f);
        // The volume now stands at 0.25, so a second run of AdEnded would show itself by turning
        // the sound back up.
        TWSDK::VideoSuccessEvent()();
        TWSDK::InterstitialCloseEvent()();
        EXPECT_EQ(Platform::AudioListener::Volume(), 0.25f);
        // The late success event above is counted in every case, which gives 1; a rewarded video
        // adds its own, which gives 2.
        EXPECT_EQ(successes, c.outcome == Outcome::rewarded ? 2 : 1);
        // Puts the full volume back for the next case.
        Platform::AudioListener::SetVolume(1.0f);
    }
}

TEST_F(BannersTest, WithNoAdToComeNothingIsMutedAndARefusedVideoFailsAtTheEndOfTheFrame)
{
    ads.ready = false; // no-ads bought, or no mechanism
    loader->actualLevelIndex = 5;
    // With the level and the pace both satisfied, readiness is the one thing left that can stop
    // the interstitial.
    ElapsePace();
    rules->lvlsOnTime = true;
    banners->ShowInterstitial(Interstitial_Placement::LEVEL_NEXT);
    EXPECT_TRUE(ads.shown.empty());
    EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(rules->lvlsOnTime);
    EXPECT_TRUE(PaceRestarted());

    int failures = 0;
    Platform::ScopedSubscription refused(TWSDK::VideoFailEvent(), [&failures] { ++failures; });
    // Uses the overload that takes a name: the string is a known placement, so it is the unready
    // facade that refuses it, not the name lookup.
    banners->ShowRewardedVideo("VIDEO_FOR_BONUSLVL");
    EXPECT_EQ(failures, 0) << "the requester hears of it after its own call returned";
    EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(rules->lvlsOnTime);
    Frame();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(banners->IsAdShowing());
    EXPECT_FALSE(notifications->pausedInAd) << "nothing would clear it before the player's next return";
}

// Two show requests and one hide: the second show comes after review mode has cleared
// BANNERS_ACTIVE and does not reach the facade, while the hide still does.
TEST_F(BannersTest, TheBannerShowsOnlyWhenAllowedAndHidesAlways)
{
    banners->ShowBanner();
    banners->SetReviewMode();
    banners->ShowBanner();
    banners->HideBanner();
    EXPECT_EQ(ads.bannersShown, 1);
    EXPECT_EQ(ads.bannersHidden, 1);
}

TEST_F(BannersTest, TheBannerFollowsEveryMenuPanelButTheLoadingPanel)
{
    using PanelEvent = Platform::Event<const std::string&>;
    // Held by pointer so that the test can destroy the events before the component that subscribed
    // to them.
    auto menuOpened = std::make_unique<PanelEvent>();
    auto menuClosed = std::make_unique<PanelEvent>();
    auto& opened = *menuOpened;
    auto& closed = *menuClosed;
    banners->FollowMenus(opened, closed);
    opened("LOADING_PANEL");
    closed("LOADING_PANEL");
    // The sum is 0 only if neither a show nor a hide got through, as both counts only grow.
    EXPECT_EQ(ads.bannersShown + ads.bannersHidden, 0) << "the loading panel never touches the banner";
    opened("END_WITH_SUCCESS");
    EXPECT_EQ(ads.bannersShown, 1);
    closed("END_WITH_SUCCESS");
    EXPECT_EQ(ads.bannersHidden, 1);
    // From here on an opened panel no longer adds to the shown count, while a closed one still
    // adds to the hidden count, taking it from 1 to 2.
    banners->SetReviewMode();
    opened("GARAGE");
    closed("GARAGE");
    EXPECT_EQ(ads.bannersShown, 1) << "the panels show the banner only where it is allowed";
    EXPECT_EQ(ads.bannersHidden, 2);

    // A second follower of the same events, destroyed before the next close; that close is then
    // answered by the fixture's component alone, 2 + 1 = 3.
    auto& other = Make("Ads").AddComponent<Banners>();
    other.FollowMenus(opened, closed);
    Platform::Destroy(other.GetGameObject());
    Frame();
    closed("GARAGE");
    EXPECT_EQ(ads.bannersHidden, 3) << "a destroyed glue follows the menu no more";
    menuOpened.reset();
    menuClosed.reset();
    Platform::Destroy(banners->GetGameObject());
    Frame(); // the menu went first: nothing is left to unsubscribe from
}

// Needs no framework, since the lookup reads only constant tables. Both ends of each table are
// checked, so a missing or extra entry would shift the last name and show up here.
TEST(AdPlacementNames, AreTheSdkStrings)
{
    EXPECT_EQ(PlacementName(Interstitial_Placement::LEVEL_RESTART), "LEVEL_RESTART");
    EXPECT_EQ(PlacementName(Interstitial_Placement::DAILY_REWARD), "DAILY_REWARD");
    EXPECT_EQ(PlacementName(RewardedVideo_Placement::VIDEO_FOR_VEHICLE), "VIDEO_FOR_VEHICLE");
    EXPECT_EQ(PlacementName(RewardedVideo_Placement::VIDEO_FOR_BONUSLVL), "VIDEO_FOR_BONUSLVL");
    EXPECT_EQ(PlacementName(RewardedVideo_Placement::VIDEO_FOR_DAILY_REWARD), "VIDEO_FOR_DAILY_REWARD");
}

} // namespace
} // namespace Rovanta

namespace Rovanta {
namespace {

// Readiness is changed by hand between events, and the cover is expected to follow at the next
// event, not at the moment of the change.
TEST_F(BannersTest, TheVideoBlockerFollowsReadinessFromItsFirstCheckOn)
{
    auto& button = Make("Offer");
    auto& cover = Make("Blocker");
    auto& check = button.AddComponent<CheckVideoAvailable>();
    check.blocker = &cover;
    check.placement = RewardedVideo_Placement::VIDEO_FOR_BONUSLVL;
    ads.ready = false;
    // Keeps the interval event from firing by itself during the frame, so that the checks come
    // only from the events raised below.
    banners->interval = 100.0f;
    Frame();
    EXPECT_TRUE(cover.ActiveSelf()) << "the scene state holds until the first check";
    ads.ready = true;
    TWSDK::VideoCancelEvent()();
    EXPECT_FALSE(cover.ActiveSelf());
    ads.ready = false;
    // Raises the same event Update raises when the interval elapses, without waiting for it.
    banners->OnIntervalDone();
    EXPECT_TRUE(cover.ActiveSelf());
    Platform::Destroy(button);
    Frame();
    // Ready again, so a check that was still listening would take the cover away at the next
    // event.
    ads.ready = true;
    TWSDK::InterstitialCloseEvent()();
    EXPECT_TRUE(cover.ActiveSelf()) << "a destroyed check is unsubscribed";
}

} // namespace
} // namespace Rovanta
