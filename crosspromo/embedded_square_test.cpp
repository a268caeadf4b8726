/*
 * Drives the square and its scene display through a service whose ads, click answers and time are
 * under the tests' control. StartWith makes one ready ad per app name, so the app id read back by
 * Playing tells which creative is up; after an impression the next GetAd gives the following app.
 * Time passes through the pump, so video ends and delayed switches need it to be advanced.
 * clickDelay and clickQuery are read while StartWith runs and must be set before it.
 */
#include "crosspromo/embedded_square.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/exception_types.h"
#include "crosspromo/embedded_square_ad_player.h"
#include "crosspromo/web_view_test_support.h"
#include "platform/ui/rect_transform.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;
using Platform::RenderTexture;
using Platform::VideoPlayer;

// GoogleTest builds a new fixture for each test, so the counter, recorder and target start fresh;
// a test that loops over cases has to reset what it counts itself.
class EmbeddedSquareTest : public WebViewTest {
protected:
    // The service with a square of each app ready; each app's tracking address redirects to its store page after
    // `clickDelay`, so a click chain runs that long.
    std::shared_ptr<CrossPromoService> StartWith(const std::vector<std::string>& apps, const std::string& squareNode = "")
    {
        // An empty squareNode leaves the node out of the configuration, and the defaults then
        // apply: a switch on the tap after the first, half a second later.
        auto service = StartWithFakeSource(squareNode.empty() ? "" : ",\"embeddedSquareConfiguration\":" + squareNode);
        std::vector<WaterfallEntry> entries;
        for (const auto& app : apps) {
            WaterfallEntry entry = ReadyEntry(app, "square.mp4");
            entry.clickUrls = {server.Url("/click/" + app) + clickQuery};
            server.Answer("/click/" + app, {.status = 302,
                                            .delay = clickDelay,
                                            .redirectTo = "https://store.test/details?id=" + app});
            entries.push_back(entry);
        }
        Push(AdUnit::EmbeddedSquare, entries);
        return service;
    }
    // The service's next square shown on `host`, its events recorded.
    std::shared_ptr<EmbeddedSquare> ShowSquare(CrossPromoService& service)
    {
        auto square = service.GetAd<EmbeddedSquare>();
        if (!square) return nullptr;
        // The recorder must listen before Show, because Shown is raised during that call.
        // hideCalls is not reset here and counts on over several squares of one test.
        recorder = Recorder{};
        recorder.Watch(*square);
        square->Show(target, &host, [this](EmbeddedSquare&) { ++hideCalls; });
        return square;
    }
    static std::string Playing(const EmbeddedSquare& square) { return square.CurrentlyDisplayedAdInfo().promotedAppId; }
    // A clip's length and a bit (its first frame waits for the preparation).
    void PlayToTheEnd() { pump.AdvanceSeconds(VideoPlayer::DefaultClipLength + 1.0, 0.25); }
    // Taps and waits until the click chain answered.
    void Tap(EmbeddedSquare& square)
    {
        square.Click();
        EXPECT_TRUE(PumpUntil([&] { return !square.IsClickRunning(); }));
    }

    std::chrono::milliseconds clickDelay{0};
    std::string clickQuery;
    Platform::GameObject& host = Platform::GameObject::Create("Square");
    std::shared_ptr<RenderTexture> target = RenderTexture::GetTemporary({.width = 64, .height = 64});
    Recorder recorder;
    int hideCalls = 0;
};

TEST_F(EmbeddedSquareTest, ShowingPlaysTheLocalCreativeSilentlyIntoTheTargetAndReportsOneImpression)
{
    const auto service = StartWith({"one", "two"});
    const auto square = ShowSquare(*service);
    ASSERT_NE(square, nullptr);
    // Shown is already recorded: on the main thread Show does its work before it returns.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown"}));
    EXPECT_TRUE(square->IsVideo());
    VideoPlayer* player = square->VideoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(host.GetComponent<VideoPlayer>(), player);
    EXPECT_EQ(player->Url(), square->AssetUrl());
    EXPECT_NE(square->AssetUrl().find("square"), std::string::npos) << "the creative on disk, not its address";
    EXPECT_EQ(player->audioOutputMode, Platform::VideoAudioOutputMode::None);
    EXPECT_FALSE(player->isLooping);
    pump.Frames(3);
    EXPECT_EQ(target->DrawnSource(), square->AssetUrl());
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Show embedded square with promoted app id one."));
    EXPECT_EQ(Impressions("one", 1), 1u);
    EXPECT_EQ(Playing(*service->GetAd<EmbeddedSquare>()), "two") << "the impression moved the rotation on";

    // The shipped policy throws the reports.
    try {
        square->Show();
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& error) {
        EXPECT_NE(dynamic_cast<const Mirvalen::NotSupportedException*>(&error), nullptr);
        EXPECT_STREQ(error.what(), "This method is not supported for EmbeddedSquare. Cast your IAdUnit to "
                                   "EmbeddedSquare and invoke Show(RenderTexture, Propnode).");
    }
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown"}));

    struct Refused {
        std::string name;
        std::shared_ptr<RenderTexture> target;
        Platform::GameObject* host;
        EmbeddedSquare::HideHandler handler;
        std::string parameter;
    };
    const EmbeddedSquare::HideHandler handler = [](EmbeddedSquare&) {};
    // The rows pin the order of the checks: with all three missing the callback is named, with
    // host and target missing the host, and the target only when it alone is missing.
    const Refused refused[] = {
        {"nothing", nullptr, nullptr, nullptr, "hideElementDisplayingAdHandler"},
        {"no host nor target", nullptr, nullptr, handler, "host"},
        {"no target", nullptr, &host, handler, "targetTexture"},
    };
    // A second square that has not been shown, so a player found on it could only come from a
    // refused Show.
    const auto other = service->GetAd<EmbeddedSquare>();
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        try {
            other->Show(r.target, r.host, r.handler);
            ADD_FAILURE() << "accepted";
        } catch (const ArgumentNullException& error) {
            EXPECT_EQ(error.ParamName(), r.parameter);
        }
    }
    EXPECT_EQ(other->VideoPlayer(), nullptr) << "a refused show shows nothing";
}

TEST_F(EmbeddedSquareTest, AtAVideosEndTheModesGoOnToTheNextAdLoopOrHide)
{
    struct Case {
        std::string name;
        bool autoNext;
        bool loopInManualMode;
        std::string expected;  // "next", "loop" or "hide"
    };
    // Two flags give four combinations. Looping counts only with automatic switching off, so the
    // first two rows expect the same.
    const Case cases[] = {
        {"automatic", true, true, "next"},
        {"automatic, looping off", true, false, "next"},
        {"manual", false, true, "loop"},
        {"manual without looping", false, false, "hide"},
    };
    // Three apps, because the automatic rows show three creatives: with two, the third could be
    // the first app again and the comparison with first would fail.
    const auto service = StartWith({"one", "two", "three"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hideCalls = 0;
        auto square = service->GetAd<EmbeddedSquare>();
        ASSERT_NE(square, nullptr);
        square->AutoDisplayNextCreation = c.autoNext;
        square->LoopCreationInManualMode = c.loopInManualMode;
        recorder = Recorder{};
        recorder.Watch(*square);
        square->Show(target, &host, [this](EmbeddedSquare&) { ++hideCalls; });
        // The cases share one service, and the impressions of one case move the rotation for the
        // next, so the app is read here and not assumed.
        const std::string first = Playing(*square);
        EXPECT_EQ(square->VideoPlayer()->isLooping, c.expected == "loop");
        PlayToTheEnd();
        // The second run tells the modes apart: automatic goes one creative further, which makes
        // three Shown events, the loop stays on its clip, and a hidden square raises nothing more.
        PlayToTheEnd();
        if (c.expected == "next") {
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Shown", "Shown"}));
            EXPECT_NE(Playing(*square), first);
            EXPECT_EQ(square->VideoPlayer()->Url(), square->AssetUrl());
            EXPECT_TRUE(square->VideoPlayer()->IsPlaying());
        } else if (c.expected == "loop") {
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown"}));
            EXPECT_EQ(Playing(*square), first);
            EXPECT_TRUE(square->VideoPlayer()->IsPlaying());
        } else {
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Hidden"}));
            EXPECT_EQ(hideCalls, 1);
            EXPECT_TRUE(log.Contains(LogType::Info, "[CP] No ad is available for embedded square."));
        }
        // The hide row is already over, and a second Hide would throw.
        if (!square->IsDestroyed()) square->Hide();
        pump.Frame();
        EXPECT_EQ(host.GetComponent<VideoPlayer>(), nullptr) << "the hidden square's player is removed";
    }
}

TEST_F(EmbeddedSquareTest, WithoutAFurtherReadyAdTheEndOfAVideoHidesTheSquareForGood)
{
    const auto service = StartWith({"one"});
    const auto square = ShowSquare(*service);
    ASSERT_NE(square, nullptr);
    // Emptying the list while the video runs means that Next finds no ad at its end; the creative
    // already showing is not disturbed.
    Push(AdUnit::EmbeddedSquare, {});
    PlayToTheEnd();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Hidden"}));
    EXPECT_EQ(hideCalls, 1);
    EXPECT_TRUE(square->IsDestroyed());
    EXPECT_EQ(square->VideoPlayer(), nullptr);

    // These calls meet CanBeUsed, which throws here. Show fails before it stores the new callback,
    // so hideCalls stays at 1.
    EXPECT_THROW(square->Hide(), InvalidOperationException);
    EXPECT_THROW(square->Impress(), InvalidOperationException);
    EXPECT_THROW(square->Show(target, &host, [this](EmbeddedSquare&) { ++hideCalls; }), InvalidOperationException);
    EXPECT_EQ(hideCalls, 1) << "a second Hide only reports";
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Hidden"}));
    // Click meets the same check, but inside its own try block, so it logs where the others throw.
    square->Click();
    EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Exception during click.\nThis ad is disposed"))
        << "a click's errors stay inside it";
}

TEST_F(EmbeddedSquareTest, ShowNextVideoSwitchesAtTheSecondTapAfterTheDelayAndOnlyOnce)
{
    struct Case {
        std::string name;
        std::string node;
        double delay;
    };
    const Case cases[] = {
        {"the default half second", "", 0.5},
        {"no delay", R"({"behaviourOnClick":"ShowNextVideo","nextVideoDelay":0})", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case puts the rotation back at the first app, and opened is
        // emptied so that its counts start from zero.
        Core::Deinitialize();
        pump.Frame();
        opened.clear();
        const auto service = StartWith({"one", "two", "three"}, c.node);
        // The server's counts carry over between the cases, so the check at the end compares with
        // this start value.
        const std::size_t impressionsBefore = server.RequestCount(ImpressionPath("two"));
        const auto square = ShowSquare(*service);
        ASSERT_NE(square, nullptr);
        Tap(*square);
        EXPECT_EQ(opened.size(), 1u) << "the first tap opens the store";
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Clicked"}));
        EXPECT_TRUE(square->CurrentlyDisplayedAdInfo().alreadyClicked);
        // One second is longer than either case's delay, so a switch started by the first tap
        // would show up here.
        pump.AdvanceSeconds(1.0);
        EXPECT_EQ(Playing(*square), "one") << "and does not switch";

        Tap(*square);
        EXPECT_EQ(opened.size(), 2u) << "the second tap opens it again";
        if (c.delay > 0) {
            // With a delay of 0.5 s this looks at 0.4 s, still on the old app, and then at 0.6 s,
            // past the switch.
            pump.AdvanceSeconds(c.delay - 0.1);
            EXPECT_EQ(Playing(*square), "one");
            pump.AdvanceSeconds(0.2);
        } else {
            pump.Frame();
        }
        EXPECT_EQ(Playing(*square), "two");
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Clicked", "Clicked", "Shown"}));
        EXPECT_FALSE(square->CurrentlyDisplayedAdInfo().alreadyClicked) << "the new creative is not clicked";
        // The second tap has armed another switch, but that one waits for a third tap, so time
        // alone changes nothing.
        pump.AdvanceSeconds(2.0);
        EXPECT_EQ(Playing(*square), "two") << "one switch per tap";
        EXPECT_EQ(Impressions("two", impressionsBefore + 1), impressionsBefore + 1);
    }
}

TEST_F(EmbeddedSquareTest, AClickThatEndsAfterTheNextVideoCameLeavesTheNewCreativeUnclicked)
{
    clickDelay = std::chrono::milliseconds(200);
    clickQuery = "?redirect=true";  // requested again after a handled click, so the second click takes its time too
    const auto service = StartWith({"one", "two"}, R"({"behaviourOnClick":"ShowNextVideo","nextVideoDelay":0})");
    const auto square = ShowSquare(*service);
    ASSERT_NE(square, nullptr);
    Tap(*square);
    EXPECT_TRUE(square->CurrentlyDisplayedAdInfo().alreadyClicked);
    // Click hands the chain a callback that remembers creative 1 and then raises Clicked. The
    // switch armed by the first tap runs inside that event and makes the number 2, so the answer
    // that arrives some 200 ms later finds 2 instead of 1 and leaves the new record alone.
    square->Click();
    EXPECT_EQ(Playing(*square), "two") << "switched at once, while the click still runs";
    EXPECT_TRUE(square->IsClickRunning());
    EXPECT_TRUE(PumpUntil([&] { return !square->IsClickRunning(); }));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_FALSE(square->CurrentlyDisplayedAdInfo().alreadyClicked)
        << "the answer belonged to the creative clicked, not to the one shown now";
}

TEST_F(EmbeddedSquareTest, ATapWhileTheClickRunsIsIgnored)
{
    clickDelay = std::chrono::milliseconds(300);
    const auto service = StartWith({"one", "two"}, R"({"behaviourOnClick":"DoNothing"})");
    const auto square = ShowSquare(*service);
    ASSERT_NE(square, nullptr);
    square->Click();
    EXPECT_TRUE(square->IsClickRunning());
    // This call returns before it raises Clicked or reaches the service, which the single event
    // and the single request show.
    square->Click();
    EXPECT_TRUE(PumpUntil([&] { return !square->IsClickRunning(); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Clicked"}));
    EXPECT_EQ(server.RequestCount("/click/one"), 1u);
    EXPECT_EQ(opened.size(), 1u);
    Tap(*square);
    pump.AdvanceSeconds(1.0);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(Playing(*square), "one") << "DoNothing never switches";
}

TEST_F(EmbeddedSquareTest, WithoutAutomaticImpressionsOnlyImpressReportsOne)
{
    const auto service = StartWith({"one", "two"});
    const auto square = service->GetAd<EmbeddedSquare>();
    ASSERT_NE(square, nullptr);
    square->AutoExecuteImpression = false;
    square->Show(target, &host, [](EmbeddedSquare&) {});
    // GetAd does not move the rotation, so it serves as a probe: it names app one before Impress
    // and app two after it.
    EXPECT_EQ(Playing(*service->GetAd<EmbeddedSquare>()), "one") << "no impression moved the rotation";
    square->Impress();
    EXPECT_EQ(Playing(*service->GetAd<EmbeddedSquare>()), "two");
    EXPECT_EQ(Impressions("one", 1), 1u);
    // With the flag on, Impress returns early; a report here would have moved the rotation past
    // app two.
    square->AutoExecuteImpression = true;
    square->Impress();
    EXPECT_EQ(Playing(*service->GetAd<EmbeddedSquare>()), "two") << "Impress does nothing while showing reports";
}

// The display as a scene carries it: an image and the player on one interface object.
class EmbeddedSquareAdPlayerTest : public EmbeddedSquareTest {
protected:
    EmbeddedSquareAdPlayer& MakeDisplay()
    {
        // Fields set before its first callback, as a scene load sets them.
        auto& element = Platform::GameObject::Create("EmbeddedSquare");
        // While the object is inactive, Awake does not run; activating it below runs Awake inside
        // this method, so the caller finds the render target ready.
        element.SetActive(false);
        element.AddComponent<Platform::RectTransform>();
        auto& image = element.AddComponent<Platform::UI::RawImage>();
        // Starts off, so that finding it on later proves that OnShown ran.
        image.SetEnabled(false);
        auto& display = element.AddComponent<EmbeddedSquareAdPlayer>();
        display.rawImage = &image;
        element.SetActive(true);
        return display;
    }
};

TEST_F(EmbeddedSquareAdPlayerTest, TheDisplayShowsASquareHidesItByTapAndPollsAgain)
{
    const auto service = StartWith({"one", "two"}, R"({"behaviourOnClick":"Hide"})");
    // The fixture's own target is already in this number, so the display's target is measured by
    // the difference.
    const int temporaries = RenderTexture::TemporaryCount();
    auto& display = MakeDisplay();
    EXPECT_EQ(RenderTexture::TemporaryCount(), temporaries + 1);
    ASSERT_NE(display.RenderTexture(), nullptr);
    EXPECT_EQ(display.RenderTexture()->Descriptor().width, 512);
    EXPECT_TRUE(display.RenderTexture()->Descriptor().linear);
    EXPECT_EQ(display.rawImage->texture, display.RenderTexture()->Name());
    pump.Frame();
    ASSERT_TRUE(display.IsShowingAd());
    const auto first = display.CurrentAd();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(display.rawImage->IsEnabled());
    EXPECT_EQ(Playing(*first), "one");

    // Hiding completes within this call: Click hides the square, its callback reaches OnHidden,
    // and the image and the display's pointer are cleared before the checks below.
    display.OnPointerClick({});
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Clicked an ad"));
    EXPECT_TRUE(first->IsDestroyed()) << "Hide on click";
    EXPECT_FALSE(display.rawImage->IsEnabled());
    EXPECT_EQ(display.CurrentAd(), nullptr);
    pump.Frame();
    ASSERT_NE(display.CurrentAd(), nullptr) << "polling resumed";
    EXPECT_EQ(Playing(*display.CurrentAd()), "two");
    EXPECT_TRUE(display.rawImage->IsEnabled());

    // Held here because the display goes away with its object, and the square must still be there
    // to be asked.
    const auto second = display.CurrentAd();
    Platform::Destroy(display.GetGameObject());
    pump.Frame();
    EXPECT_TRUE(second->IsDestroyed()) << "the display's end hides its square";
    EXPECT_EQ(RenderTexture::TemporaryCount(), temporaries);
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
