/*
 * Drives CrossPromoService through a full start of the framework, with click and impression
 * targets that act on one process-wide script. The service makes the targets itself, so a test
 * can't hand them data; each target looks up its own number in the script and notes its calls
 * there. A test fills in the script before the call it examines, then compares the noted calls,
 * the log and the queue positions. Click answers come through a callback, so the fixture runs
 * frames until one arrives.
 */
#include "crosspromo/cross_promo_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/exception_types.h"
#include "core/utility/thread_utility.h"
#include "crosspromo/cross_promo_test_support.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;

// How a scripted target answers: at once, from another thread, by throwing, or not at all (dropping its reply).
enum class Answer { True, False, Throw, TrueFromThread, Drop };

// Both maps are read with operator[], so a number the test left out gets priority 0 and
// Answer::True, the enumerator with value zero. A target meant to fail must therefore be listed.
struct TargetScript {
    std::map<int, int> priorities;
    std::map<int, Answer> answers;
    // Written in call order, so comparing the whole vector checks which targets ran, their
    // sequence and that no further one was asked.
    std::vector<std::string> calls;

    static TargetScript& Current()
    {
        static TargetScript script;
        return script;
    }
};

// Notes the call before acting on the script, so a target that throws or drops its reply still
// leaves a trace. Click target 3 at placement "default" is noted as "click3:default".
void Respond(const std::string& name, int n, const DisplayedAdInfo& info, TargetReply reply)
{
    auto& script = TargetScript::Current();
    script.calls.push_back(name + std::to_string(n) + ":" + info.placementIdentifier);
    switch (script.answers[n]) {
    case Answer::True: reply(true); break;
    case Answer::False: reply(false); break;
    case Answer::Throw: throw std::runtime_error("target " + std::to_string(n) + " broke");
    // The reply is invoked on the other thread, and the join ends that thread before the target
    // returns, so it can't run on into later checks.
    case Answer::TrueFromThread: std::thread([reply] { reply(true); }).join(); break;
    // The copies of the reply held here and in the calling target are destroyed on return without
    // having been invoked; the tests expect the chain to treat that as a failure.
    case Answer::Drop: break;
    }
}

// The number is a template argument because each registration needs a type of its own; it also
// selects the target's entries in the script.
template <int N>
class ClickTarget final : public IClickTarget {
public:
    int Priority() const override { return TargetScript::Current().priorities[N]; }
    void Initialize() override { TargetScript::Current().calls.push_back("init click" + std::to_string(N)); }
    void Deinitialize() override {}
    void ExecuteClick(AdUnit, DisplayedAdInfo info, TargetReply reply) override { Respond("click", N, info, reply); }
};

// Unlike the click targets, these don't note their initialisation, so after a start the script
// holds the click targets' entries alone.
template <int N>
class ImpressionTarget final : public IImpressionTarget {
public:
    int Priority() const override { return TargetScript::Current().priorities[N]; }
    void Initialize() override {}
    void Deinitialize() override {}
    void ExecuteImpression(AdUnit, DisplayedAdInfo info, TargetReply reply) override
    {
        Respond("impression", N, info, reply);
    }
};

// Not a waterfalls source, though registered.
class NotASource {};

class CrossPromoServiceTest : public CrossPromoTest {
protected:
    CrossPromoServiceTest()
    {
        // The script is static and outlives each fixture, so leftovers of an earlier test would
        // change the priorities and answers here.
        TargetScript::Current() = {};
        Registry().Class<ClickTarget<1>>("Tests.CrossPromo.Click1", "Tests").Implements<IClickTarget>();
        Registry().Class<ClickTarget<2>>("Tests.CrossPromo.Click2", "Tests").Implements<IClickTarget>();
        Registry().Class<ClickTarget<3>>("Tests.CrossPromo.Click3", "Tests").Implements<IClickTarget>();
        Registry().Class<ImpressionTarget<4>>("Tests.CrossPromo.Impression4", "Tests").Implements<IImpressionTarget>();
        Registry().Class<ImpressionTarget<5>>("Tests.CrossPromo.Impression5", "Tests").Implements<IImpressionTarget>();
        // Registered without Implements, so the name is known but fails the interface check, which
        // is a different path from a name that was never registered.
        Registry().Class<NotASource>("Tests.CrossPromo.NotASource", "Tests");
    }
    ~CrossPromoServiceTest() override { TargetScript::Current() = {}; }

    // The click chain's answer, after the frames a handed-over answer needs.
    std::optional<bool> Click(CrossPromoService& service, DisplayedAdInfo info = ShownAt("default"))
    {
        // An optional keeps "no answer" apart from "false": if the wait gives up, the result is
        // empty and compares unequal to both true and false, so either expectation fails.
        std::optional<bool> handled;
        service.ExecuteClickAsync(AdUnit::Banner, std::move(info), [&](bool h) { handled = h; });
        PumpUntil([&] { return handled.has_value(); });
        return handled;
    }
};

// Runs the whole life of the framework once per bad configuration. A failed start must still leave
// a service that can be queried and that answers clicks with false instead of leaving the caller
// waiting.
TEST_F(CrossPromoServiceTest, EachInitialisationFailureLeavesTheServiceInertAndSaysWhy)
{
    struct Case {
        std::string source;
        std::string error;
    };
    const Case cases[] = {
        {"", "The waterfall source is not set!"},
        {"Tests.CrossPromo.Unknown", "The waterfall source instance type is not assignable to IWaterfallsSource!"},
        {"Tests.CrossPromo.NotASource", "The waterfall source instance type is not assignable to IWaterfallsSource!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Cleared for each case, otherwise a message from the previous round could satisfy this
        // round's log checks.
        log.Clear();
        TargetScript::Current().calls.clear();
        ConfigureCrossPromo(R"({"waterfallsSource":")" + c.source + "\"}");
        Start();
        const auto service = Core::GetService<CrossPromoService>();
        ASSERT_NE(service, nullptr);
        EXPECT_FALSE(service->IsInitialized());
        EXPECT_TRUE(log.Contains(LogType::Info, "[CP] INITIALIZING"));
        EXPECT_TRUE(log.Contains(LogType::Error, "Could not initialize Cross-Promotion service. " + c.error));
        EXPECT_EQ(service->WaterfallsSource(), nullptr);
        for (AdUnit unit : AllAdUnits) {
            EXPECT_FALSE(service->IsAdAvailable(unit));
            EXPECT_EQ(service->GetAd(unit), nullptr);
        }
        EXPECT_EQ(Click(*service), false);
        EXPECT_TRUE(log.Contains(LogType::Warning, "[cp] Could not find suitable target for invoking click!"));
        // Covers initialisation as well as clicks, since the click targets note both.
        EXPECT_TRUE(TargetScript::Current().calls.empty()) << "no target is made for an inert service";
        // Stops the framework so that the next round's Start reads its own configuration instead
        // of meeting a running service.
        Core::Deinitialize();
        pump.Frame();
    }
}

TEST_F(CrossPromoServiceTest, TheNamedSourceFeedsTheUnitsAndAvailabilityTurnsTrueWhenTheCreativeArrives)
{
    // The delay keeps the creative off the disk long enough for the check right after the push to
    // see inventory without a file.
    ServeCreative("/cr/v1.mp4", std::chrono::milliseconds(50));
    const auto service = StartWithFakeSource();
    ASSERT_TRUE(service->IsInitialized());
    // Held here: the service lets go of its source when it stops.
    const auto held = service->WaterfallsSource();
    auto* source = FakeWaterfallsSource::Last();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(held.get(), source);
    EXPECT_EQ(source->starts, 1);
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] current waterfallSource does not support MoreGames"));
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::EmbeddedSquare)) << "no inventory yet";

    Push(AdUnit::EmbeddedSquare, {Entry("com.example.two", server.Url("/cr/v1.mp4"))});
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::EmbeddedSquare)) << "inventory, but the creative is not on disk";
    ASSERT_TRUE(PumpUntil([&] { return service->IsAdAvailable(AdUnit::EmbeddedSquare); }));
    // Availability was polled many times during the wait; a count of one shows that polling
    // doesn't start further downloads.
    EXPECT_EQ(server.RequestCount("/cr/v1.mp4"), 1u);
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Received asset " + server.Url("/cr/v1.mp4")));
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::Banner)) << "each unit has its own inventory";
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::EmbeddedSquare, "other"));
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::MoreGames));

    // The test's own shared pointers keep both the service and the source alive past the stop, so
    // their state can still be read below.
    Core::Deinitialize();
    EXPECT_EQ(source->stops, 1);
    EXPECT_FALSE(service->IsInitialized());
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::EmbeddedSquare)) << "no node after the stop";
}

TEST_F(CrossPromoServiceTest, TargetsRunInPriorityOrderUntilOneAnswersTrue)
{
    // The warnings are the full set expected: their number is compared too, so an extra warning
    // fails the case even if each listed one is found.
    struct Case {
        std::string name;
        std::map<int, Answer> answers;
        bool handled;
        std::vector<std::string> calls;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"a failing target is logged and the next one answers",
         {{3, Answer::Throw}, {1, Answer::TrueFromThread}},
         true,
         {"click3:default", "click1:default"},
         {"[cp] Error when processing click.\ntarget 3 broke"}},
        {"a dropped reply counts as a failure", {{3, Answer::Drop}, {1, Answer::True}}, true,
         {"click3:default", "click1:default"}, {"[cp] Error when processing click.\nThe target dropped its answer."}},
        {"no target answers true",
         {{3, Answer::False}, {1, Answer::False}, {2, Answer::False}},
         false,
         {"click3:default", "click1:default", "click2:default"},
         {"[CP] refused to open file:///none", "[cp] Could not find suitable target for invoking click!"}},
    };
    // Asked highest first: 3, 1, 2, then the shipped targets, which can do nothing with an ad whose only address
    // is one they may not open; made and initialised in registration order.
    TargetScript::Current().priorities = {{1, 200}, {2, 150}, {3, 300}, {4, 0}, {5, -10}};
    DisplayedAdInfo unusable = ShownAt("default");
    unusable.webUrl = "file:///none";
    const auto service = StartWithFakeSource();
    // Refers to a member of the static script, so it stays valid while the loop clears the vector
    // and replaces the answers.
    auto& calls = TargetScript::Current().calls;
    EXPECT_EQ(calls, (std::vector<std::string>{"init click1", "init click2", "init click3"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        log.Clear();
        // Replaces the whole map, so nothing carries over between cases. In the first case target
        // 2 has no entry and would answer true, yet it isn't asked because target 1 already has.
        TargetScript::Current().answers = c.answers;
        EXPECT_EQ(Click(*service, unusable), c.handled);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(log.Count(LogType::Warning), c.warnings.size());
        for (const auto& warning : c.warnings) EXPECT_TRUE(log.Contains(LogType::Warning, warning)) << warning;
    }
}

// Separates moving the queue from the targets' success: one scripted target refuses, the next
// throws, and the tracking address fails, yet the queue moves on.
TEST_F(CrossPromoServiceTest, AnImpressionAdvancesTheQueueEvenWhenNoTargetAnswersTrue)
{
    // Above the shipped targets, which then find the ad's one impression address failing and leave it to no one.
    TargetScript::Current().priorities = {{4, 50}, {5, 40}};
    TargetScript::Current().answers = {{4, Answer::False}, {5, Answer::Throw}};
    DisplayedAdInfo shown = ShownAt("default");
    shown.impressionTrackingUrls = {server.Url("/imp/refused")};
    // Status 500 makes the default target use up its attempts and answer false, so the chain goes
    // on past it.
    server.Answer("/imp/refused", {.status = 500});
    const auto service = StartWithFakeSource();
    // Image creatives: the banner unit takes no videos.
    const std::string first = server.Url("/cr/1.png");
    const std::string second = server.Url("/cr/2.png");
    // Both creatives are stored before the push, so neither entry has to wait for a download.
    StoreCreative(first);
    StoreCreative(second);
    Push(AdUnit::Banner, {Entry("com.example.one", first), Entry("com.example.two", second)});
    auto* queue = dynamic_cast<AdUnitControllerBase&>(*service->GetAdUnitController(AdUnit::Banner)).Queue("default");
    ASSERT_NE(queue, nullptr);
    // Drops the "init click" entries noted during the start, leaving the impression calls alone
    // for the comparison below.
    TargetScript::Current().calls.clear();

    service->ExecuteImpression(AdUnit::Banner, shown, true);
    // No frame has run since the call, so the move from index 0 to 1 happens inside
    // ExecuteImpression and doesn't wait for the tracking requests.
    EXPECT_EQ(queue->CurrentAdIndex(), 1);
    EXPECT_EQ(TargetScript::Current().calls,
              (std::vector<std::string>{"impression4:default", "impression5:default"}));
    EXPECT_TRUE(log.Contains(LogType::Warning, "[cp] Error when processing impression.\ntarget 5 broke"));
    // This warning comes only after the HTTP attempts have failed, which takes frames, unlike the
    // scripted targets' results checked above.
    EXPECT_TRUE(PumpUntil([&] { return log.Contains(LogType::Warning, "[cp] Could not find suitable target for impression!"); }));

    // With false as the last argument the impression is executed but the queue keeps its place.
    service->ExecuteImpression(AdUnit::Banner, ShownAt("default"), false);
    EXPECT_EQ(queue->CurrentAdIndex(), 1);
    // The empty placement is rejected before any queue moves, even though the last argument asks
    // for an advance.
    EXPECT_THROW(service->ExecuteImpression(AdUnit::Banner, ShownAt(""), true), ArgumentNullException);
    EXPECT_EQ(queue->CurrentAdIndex(), 1);
}

// Stand-ins for a unit's ad classes, which this build does not have: the banner controller below hands out the one,
// and the other names the same unit.
class TestBannerAd final : public IAd {
public:
    // The typed queries take no unit argument, so the ad class has to name its unit.
    static constexpr AdUnit Unit = AdUnit::Banner;
    explicit TestBannerAd(DisplayedAdInfo info) : info(std::move(info)) {}
    Platform::Event<>& Shown() override { return events[0]; }
    Platform::Event<>& Hidden() override { return events[1]; }
    Platform::Event<>& ShowFailed() override { return events[2]; }
    Platform::Event<>& Clicked() override { return events[3]; }
    void Show() override {}
    void Click() override {}
    void Hide() override {}
    void Destroy() override {}
    void Impress() override {}

    DisplayedAdInfo info;
    Platform::Event<> events[4];
};
// Never instantiated; it serves only as a class to ask for that the banner controller doesn't hand
// out.
class OtherBannerAd : public IAd {
public:
    static constexpr AdUnit Unit = AdUnit::Banner;
};

class TestBannerController final : public AdUnitControllerBase {
public:
    using AdUnitControllerBase::AdUnitControllerBase;
    AdUnit SupportedAdUnit() const override { return AdUnit::Banner; }
    // Gives null both for a placement without a queue and for a queue with nothing ready.
    // Otherwise each call makes a new ad object, so repeated calls never share one.
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override
    {
        AdQueue* queue = Queue(placement);
        auto ad = queue ? queue->GetNextReadyQueueElement(false, true) : nullptr;
        return ad ? std::make_shared<TestBannerAd>(DisplayedAdInfo::FromAdData(*ad, placement)) : nullptr;
    }
};

TEST_F(CrossPromoServiceTest, TypedQueriesGiveOnlyAdsOfTheAskedClassAndBulkFillsEveryEntry)
{
    // The extra text begins with a comma because it is spliced in behind the waterfallsSource
    // field of the node.
    StartWithFakeSource(R"(,"interstitialConfiguration":{"defaultPlacementIdentifier":""})");
    // A second service, built by hand so that its factory can give the banner unit the test
    // controller; the other units get the queue controller.
    CrossPromoService service([](AdUnit unit, std::shared_ptr<CrossPromoContext> context) -> std::shared_ptr<IAdUnitController> {
        if (unit == AdUnit::Banner) return std::make_shared<TestBannerController>(std::move(context));
        return std::make_shared<QueueAdUnitController>(unit, std::move(context));
    });
    service.Initialize();
    ASSERT_TRUE(service.IsInitialized());
    // With no inventory the bulk query still returns three entries, all null, so callers must
    // check each element and not the size.
    EXPECT_EQ(service.GetAdsInBulk<TestBannerAd>(3), std::vector<std::shared_ptr<TestBannerAd>>(3));

    const std::string creative = server.Url("/cr/b.mp4");
    StoreCreative(creative);
    Push(AdUnit::Banner, {Entry("com.example.two", creative)});
    EXPECT_TRUE(service.IsAdAvailable<TestBannerAd>());
    const auto ad = service.GetAd<TestBannerAd>();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->info.promotedAppId, "com.example.two");
    EXPECT_EQ(ad->info.placementIdentifier, "default");
    // The banner unit has an ad at this point, so the null comes from the class mismatch; it is
    // reported without an exception.
    EXPECT_EQ(service.GetAd<OtherBannerAd>(), nullptr) << "an ad of another class";
    // One queued entry is enough to fill all three places.
    const auto bulk = service.GetAdsInBulk<TestBannerAd>(3);
    ASSERT_EQ(bulk.size(), 3u);
    for (const auto& entry : bulk) EXPECT_NE(entry, nullptr);

    // An empty default placement is never available; a unit outside the six is an argument error.
    WaterfallEntry unplaced = Entry("x", creative);
    // Matches the empty default placement configured above, so the refusal below isn't just a
    // lookup under a different name.
    unplaced.targetPlacement = "";
    Push(AdUnit::Interstitial, {unplaced});
    EXPECT_FALSE(service.IsAdAvailable(AdUnit::Interstitial));
    // Caught by hand instead of with EXPECT_THROW so that the parameter name can be checked as
    // well.
    try {
        service.GetAdUnitController(static_cast<AdUnit>(9));
        ADD_FAILURE() << "no error";
    } catch (const ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "adUnit");
    }
    // The framework didn't make this service, so the test stops it itself.
    service.Deinitialize();
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
