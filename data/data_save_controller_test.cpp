#include "data/data_save_controller.h"

#include <gtest/gtest.h>

#include <tuple>

#include "data/data_save_controller_test_support.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;

class DataSaveControllerTest : public SaveTest {};

TEST_F(DataSaveControllerTest, SaveAllWithNothingToSaveAnswersExactlyOnce)
{
    // 'Internal' is the internal key Start passes by default, and SaveAll leaves that container
    // out. Nothing is written then, yet the caller must still hear true.
    Start({Container("Internal")});
    saves->SaveAll(true, AnswerAll());
    EXPECT_EQ(Take(), Trace{"answer all true"});
    EXPECT_TRUE(Writes().empty());
}

TEST_F(DataSaveControllerTest, UnknownContainerAndPropertyRequestsFailWithoutEvents)
{
    Start({Container("Local")});
    properties->GetProperty<int>("scratch", 0, ContainerKey{""});
    saves->SaveContainer("Missing", false, Answer());
    saves->SaveProperty("nothing", true, Answer());
    saves->SaveProperty("scratch", true, Answer());
    EXPECT_EQ(Take(), (Trace{"answer Missing false", "answer nothing false", "answer scratch false"}));
    EXPECT_TRUE(log.Contains(LogType::Error, "Unknown Data Container 'Missing'"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "Property 'nothing' not found."));
    EXPECT_TRUE(log.Contains(LogType::Warning, "Property 'scratch' is a temporary property"));
}

TEST_F(DataSaveControllerTest, BatcherIsChosenByAnyOfItsRegisteredNames)
{
    Start({Container("Local")});
    for (const char* name : {"StepletSaveRequestBatcher", "Mirvalen.Data.StepletSaveRequestBatcher"}) {
        DataSaveController chosen(properties, *controllers);
        chosen.Initialize("Internal", name);
        EXPECT_NE(dynamic_cast<StepletSaveRequestBatcher*>(chosen.Batcher()), nullptr) << name;
        chosen.Deinitialize();
    }
}

TEST_F(DataSaveControllerTest, UnknownBatcherTypeFallsBackToTheDefaultBatcher)
{
    // This name belongs to a known type that cannot be made as a batcher, while 'NoSuchBatcher'
    // below names no type at all. The two fail at different steps and log different errors, but
    // both end with the default batcher.
    Start({Container("Local", true)}, "Mirvalen.Data.DataConfigNode");
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "Could not create instance of save request batcher of type 'Mirvalen.Data.DataConfigNode'."));
    EXPECT_NE(dynamic_cast<TaskSaveRequestBatcher*>(saves->Batcher()), nullptr);
    saves->Deinitialize();
    Start({Container("Local", true)}, "NoSuchBatcher");
    EXPECT_TRUE(log.Contains(LogType::Error, "Could not find type 'NoSuchBatcher'."));
    EXPECT_NE(dynamic_cast<TaskSaveRequestBatcher*>(saves->Batcher()), nullptr);
    // The fallback batches: a request of a batching container waits for its window.
    saves->SaveContainer("Local", false, Answer());
    EXPECT_TRUE(Take().empty());
    pump.AdvanceSeconds(0.1);
    EXPECT_EQ(Take(), (Trace{"will save Local", "saved Local", "answer Local true"}));
}

// --- routing ---

enum class Kind { Container, Property, All };
enum class InFlight { None, ContainerSave, PropertySave };
enum class Route { Now, Queued, BatchedAtOnce };

using RoutingCase = std::tuple<Kind, bool /*immediate*/, bool /*batching*/, InFlight>;

// The batch condition: batching on, or a save of the container or of a batched property in it in flight.
Route ExpectedRoute(bool immediate, bool batching, InFlight inFlight)
{
    // Neither reason to batch applies here, so immediate makes no difference. For (false, false,
    // ContainerSave) this check fails and the request is Queued; with immediate true it becomes
    // BatchedAtOnce.
    if (!batching && inFlight == InFlight::None) return Route::Now;
    return immediate ? Route::BatchedAtOnce : Route::Queued;
}

class SaveRoutingTest : public SaveTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(SaveRoutingTest, RequestGoesWhereTheBatchConditionSendsItAndIsAnsweredOnce)
{
    const auto [kind, immediate, batching, inFlight] = GetParam();
    // A long window: only a flush ends a batch here.
    Start({Container("Local", batching, 10.0f)});
    auto coins = Property("coins", "Local");
    auto gems = Property("gems", "Local");
    const auto& controller = **controllers->Controllers().Find("Local");
    Provider().holding.insert("Local");
    // 'Local' is already held at this point, so the save started here stays unfinished and the
    // request under test meets it in flight.
    if (inFlight == InFlight::ContainerSave) saves->SaveContainerExplicit(controller, false, {});
    // The grouped call is used even for one property, because a save through SaveProperty is not
    // counted as in flight and would leave the batch condition unmet.
    if (inFlight == InFlight::PropertySave) saves->SavePropertiesExplicit({gems}, false, {});
    // The set-up save left its own write, events and log lines. All three records are emptied, or
    // the route read below could be that of the set-up.
    Writes();
    Take();
    log.Clear();

    switch (kind) {
    case Kind::Container: saves->SaveContainer("Local", immediate, Answer()); break;
    case Kind::Property: saves->SaveProperty("coins", immediate, Answer()); break;
    case Kind::All: saves->SaveAll(immediate, AnswerAll("Local")); break;
    }
    // The provider notes a write before it holds the save back, so even a held save shows here. An
    // empty record therefore means the request is still waiting.
    Route route = Writes().empty() ? Route::Queued : Route::Now;
    if (route == Route::Now && log.Contains(LogType::Info, "Saving all batched request immediately")) {
        route = Route::BatchedAtOnce;
    }
    EXPECT_EQ(route, ExpectedRoute(immediate, batching, inFlight));
    EXPECT_EQ(log.Contains(LogType::Info, "Batching save"), route == Route::Queued);

    // Whatever the route, the request is answered once the saves end, at the latest by Deinitialize.
    Provider().holding.clear();
    // Holding was lifted first, since a batch flushed by Deinitialize would otherwise be held
    // after the last release and its request never answered.
    ReleaseHeld();
    saves->Deinitialize();
    const std::string answer = kind == Kind::Property ? "answer coins true" : "answer Local true";
    const Trace events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), answer), 1) << ::testing::PrintToString(events);
}

// GoogleTest needs names that are unique and made of letters and digits. {Container, true, false,
// None} becomes 'ContainerImmediateUnbatchedIdle'.
std::string RoutingCaseName(const ::testing::TestParamInfo<RoutingCase>& info)
{
    const auto& [kind, immediate, batching, inFlight] = info.param;
    const char* kinds[] = {"Container", "Property", "All"};
    const char* flights[] = {"Idle", "DuringContainerSave", "DuringPropertySave"};
    return std::string(kinds[static_cast<int>(kind)]) + (immediate ? "Immediate" : "Later") +
           (batching ? "Batching" : "Unbatched") + flights[static_cast<int>(inFlight)];
}

INSTANTIATE_TEST_SUITE_P(EveryRequestKind, SaveRoutingTest,
                         ::testing::Combine(::testing::Values(Kind::Container, Kind::Property, Kind::All),
                                            ::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(InFlight::None, InFlight::ContainerSave,
                                                              InFlight::PropertySave)),
                         RoutingCaseName);

TEST_F(DataSaveControllerTest, ImmediateRequestDuringASaveStartsASecondSaveAtOnce)
{
    Start({Container("Local")});
    Provider().holding.insert("Local");
    saves->SaveContainer("Local", false, Answer());
    // The first save is held and so in flight, which makes this request meet the batch condition.
    // Being immediate, it is flushed at once and does not wait for the first to end.
    saves->SaveContainer("Local", true, Answer());
    EXPECT_EQ(Writes(), (Trace{"Local", "Local"}));
    EXPECT_EQ(saves->SavingContainerCount("Local"), 2);
    Provider().holding.clear();
    ReleaseHeld();
    EXPECT_EQ(saves->SavingContainerCount("Local"), 0);
}

TEST_F(DataSaveControllerTest, AnswersArrivingAfterTheControllerWentAreDropped)
{
    Start({Container("Local")});
    Property("coins", "Local");
    Provider().holding.insert("Local");
    saves->SaveContainer("Local", true, Answer());
    saves->SaveProperty("coins", true, Answer());
    saves->SaveAll(true, AnswerAll());
    ASSERT_EQ(Writes().size(), 3u);
    Take();
    saves.reset();
    // The containers are still there and answer; the answers must not reach the freed controller.
    Provider().holding.clear();
    ReleaseHeld();
    EXPECT_TRUE(Take().empty());
}

TEST_F(DataSaveControllerTest, SinglePropertySavesRunAtOnceAndAreNotCounted)
{
    Start({Container("Local")});
    auto coins = Property("coins", "Local");
    Provider().holding.insert("Local");
    saves->SaveProperty("coins", false, Answer());
    EXPECT_FALSE(saves->IsSavingProperty(coins));
    EXPECT_FALSE(saves->IsSavingContainer("Local"));
    // The first save is still held, yet this request is not queued: uncounted, that save does not
    // meet the batch condition. Two writes show both went straight through.
    saves->SaveProperty("coins", false, Answer());
    EXPECT_EQ(Writes(), (Trace{"Local", "Local"}));
}

// --- moved properties ---

TEST_F(DataSaveControllerTest, MovedPropertiesAreWrittenTargetFirstBeforeAnythingElse)
{
    Start({Container("Old"), Container("New"), Container("Other"), Container("Internal")});
    struct Case {
        const char* name;
        std::function<void()> request;
        Trace writes;
    };
    // After the move 'New' has to gain 'coins' and 'Old' to lose it, so every request here writes
    // both, 'New' first. SaveAll then adds 'Other' but neither repeats the two nor writes
    // 'Internal'.
    const std::vector<Case> cases{
        {"container", [this] { saves->SaveContainer("Old", true, Answer()); }, {"New", "Old"}},
        {"property", [this] { saves->SaveProperty("coins", true, Answer()); }, {"New", "Old"}},
        {"grouped properties",
         [this] { saves->SavePropertiesExplicit({properties->GetPropertyData("coins")}, true, AnswerAll()); },
         {"New", "Old"}},
        {"save all", [this] { saves->SaveAll(true, AnswerAll()); }, {"New", "Old", "Other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Property("coins", "Old");
        properties->MoveProperties("Old", "New");
        Writes();
        c.request();
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_TRUE(properties->MovedProperties().empty());
        EXPECT_EQ(saves->SavingContainerCount("Old") + saves->SavingContainerCount("New"), 0);
        const Trace events = Take();
        // The requests answer under different names, 'coins', 'Old' or 'all', and a round makes
        // only one request. The sum of the three counts must then be 1, which also catches an
        // answer given twice.
        EXPECT_EQ(std::count(events.begin(), events.end(), "answer coins true") +
                      std::count(events.begin(), events.end(), "answer Old true") +
                      std::count(events.begin(), events.end(), "answer all true"),
                  1)
            << ::testing::PrintToString(events);
        // 'coins' now belongs to 'New'. Removing it lets the next round create it in 'Old' again
        // and have something to move.
        properties->RemoveProperty("coins");
    }
}

TEST_F(DataSaveControllerTest, ChainedMovesAreWrittenInDependencyOrder)
{
    Start({Container("A"), Container("B"), Container("C")});
    Property("first", "A");
    Property("second", "B");
    // B is emptied before A moves into it, so 'second' ends in C and 'first' in B. In the other
    // order both would end in C.
    properties->MoveProperties("B", "C");
    properties->MoveProperties("A", "B");
    Writes();
    saves->SaveContainer("A", true, Answer());
    // C comes first because B loses a property to it, and B comes before A for the same reason.
    // Each property is thus written to its target before the container it left is rewritten.
    EXPECT_EQ(Writes(), (Trace{"C", "B", "A"}));
    // The request's own success comes on top of the one of its whole-container save inside the moved save.
    EXPECT_EQ(Take(), (Trace{"will save C", "saved C", "will save B", "saved B", "will save A", "saved A", "saved A",
                             "answer A true"}));
}

TEST_F(DataSaveControllerTest, FailedMovedSaveStopsBeforeTheSourceAndKeepsTheMoves)
{
    Start({Container("Old"), Container("New")});
    Property("coins", "Old");
    properties->MoveProperties("Old", "New");
    Writes();
    // A failing save is still noted as a write, so 'New' shows up below although it stored
    // nothing.
    Provider().failing = {"New"};
    saves->SaveContainer("Old", true, Answer());
    EXPECT_EQ(Writes(), Trace{"New"});
    // 'Old' reports a failure without a 'will save' before it: its request fails because the moved
    // save did, before its own save began.
    EXPECT_EQ(Take(), (Trace{"will save New", "failed New", "error", "failed Old", "answer Old false"}));
    EXPECT_EQ(properties->MovedProperties().size(), 1u);

    // The next save of an affected container repeats the moved save.
    Provider().failing.clear();
    saves->SaveContainer("Old", true, Answer());
    EXPECT_EQ(Writes(), (Trace{"New", "Old"}));
    EXPECT_TRUE(properties->MovedProperties().empty());
}

// --- SaveAll answers once ---

TEST_F(DataSaveControllerTest, SaveAllAnswersExactlyOnceInEveryCase)
{
    struct Case {
        const char* name;
        std::vector<DataContainerConfiguration> containers;
        std::function<void()> prepare;
        bool immediate;
        bool expected;
    };
    const std::vector<Case> cases{
        {"only the internal container", {Container("Internal")}, {}, true, true},
        {"a container fails", {Container("Local"), Container("Cloud")}, [] { Provider().failing = {"Cloud"}; },
         true, false},
        {"batched containers wait for their window", {Container("Local", true), Container("Cloud", true)}, {},
         false, true},
        {"batched at once while the moved save fails",
         {Container("Old"), Container("New"), Container("Batched", true)},
         [this] {
             Property("coins", "Old");
             properties->MoveProperties("Old", "New");
             Provider().failing = {"New"};
         },
         true, false},
        {"every container written with the moved properties", {Container("Old"), Container("New")},
         [this] {
             Property("coins", "Old");
             properties->MoveProperties("Old", "New");
         },
         true, true},
        {"the host stopped", {Container("Local", true)}, [this] { host->Deinitialize(); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is shared by all cases and Start does not reset it, so a container failed by
        // one case would fail in the next.
        Provider() = {};
        Start(c.containers);
        if (c.prepare) c.prepare();
        Take();
        saves->SaveAll(c.immediate, AnswerAll());
        // The last case has stopped the host, and there the answer has to come with no time
        // passing. For the others 0.1 s covers the default window of 0.0333 s.
        if (host->IsInitialized()) pump.AdvanceSeconds(0.1);
        // The data service flushes the batches only after this answer, so it must come without that flush.
        const Trace events = Take();
        // Deinitialize flushes what may still be waiting; the empty trace after it shows that this
        // brings no second answer.
        saves->Deinitialize();
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(std::count(events.begin(), events.end(), "answer all true") +
                      std::count(events.begin(), events.end(), "answer all false"),
                  1)
            << ::testing::PrintToString(events);
        EXPECT_EQ(events.back(), c.expected ? "answer all true" : "answer all false");
    }
}

TEST_F(DataSaveControllerTest, GroupedSaveWithAMissingContainerAnswersOnceAfterTheOtherGroups)
{
    Start({Container("Local")});
    auto coins = Property("coins", "Local");
    // A record whose container went away after it was made.
    auto lost = Property("lost", "Local");
    lost->RequestDataContainerKey = "Gone";
    // 'lost' comes first in the list and fails, yet the answer waits for the group of 'Local' and
    // is given once, false because one group failed.
    saves->SavePropertiesExplicit({lost, coins}, true, AnswerAll("group"));
    EXPECT_EQ(Take(), (Trace{"will save property coins", "saved property coins", "answer group false"}));
    EXPECT_TRUE(log.Contains(LogType::Error, "Data container with key 'Gone' does not exist."));
    // Nothing of the missing group stays counted, so its container's requests are not held back.
    EXPECT_FALSE(saves->IsSavingProperty(lost));
    EXPECT_FALSE(saves->IsSavingPropertyInContainer("Gone"));
}

// --- event order ---

TEST_F(DataSaveControllerTest, EachRequestKindRaisesItsEventsInOrderOnSuccessAndFailure)
{
    Start({Container("Local"), Container("Cloud"), Container("Internal")});
    auto coins = Property("coins", "Local");
    auto gems = Property("gems", "Local");
    auto stars = Property("stars", "Cloud");
    struct Case {
        const char* name;
        bool fails;
        std::function<void()> request;
        Trace expected;
    };
    const auto container = [this] { saves->SaveContainer("Local", true, Answer()); };
    const auto property = [this] { saves->SaveProperty("coins", true, Answer()); };
    // The list alternates between containers, but saving groups it, so 'coins' and 'gems' of
    // 'Local' come together before 'stars' of 'Cloud'.
    const auto grouped = [&] { saves->SavePropertiesExplicit({coins, stars, gems}, true, AnswerAll("group")); };
    const auto all = [this] { saves->SaveAll(true, AnswerAll()); };
    // The failure orders differ by kind and are fixed here: a container raises 'error' before its
    // answer, a single property after it, and a grouped save raises none.
    const std::vector<Case> cases{
        {"container", false, container, {"will save Local", "saved Local", "answer Local true"}},
        {"container fails", true, container, {"will save Local", "failed Local", "error", "answer Local false"}},
        {"property", false, property, {"will save property coins", "saved property coins", "answer coins true"}},
        {"property fails", true, property,
         {"will save property coins", "failed property coins", "answer coins false", "error"}},
        {"grouped properties", false, grouped,
         {"will save property coins", "will save property gems", "saved property coins", "saved property gems",
          "will save property stars", "saved property stars", "answer group true"}},
        {"grouped properties fail", true, grouped,
         {"will save property coins", "will save property gems", "failed property coins", "failed property gems",
          "will save property stars", "failed property stars", "answer group false"}},
        {"save all", false, all, {"will save Local", "saved Local", "will save Cloud", "saved Cloud", "answer all true"}},
        {"save all fails", true, all,
         {"will save Local", "failed Local", "error", "will save Cloud", "failed Cloud", "error", "answer all false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Provider().failing.clear();
        if (c.fails) Provider().failing = {"Local", "Cloud"};
        Take();
        c.request();
        EXPECT_EQ(Take(), c.expected);
    }
}

} // namespace
} // namespace Mirvalen::Data
