/*
 * Puts save requests through the save controller and checks how a batcher merges, delays and
 * flushes them, running each case once for each of the two batcher names. A test starts the
 * controller with its containers, makes requests, moves the manual clock with pump.AdvanceSeconds
 * and then reads two records: Writes() for the containers written and Take() for the notifications
 * and callbacks in order. Reading a record empties it, so a later check sees just what happened
 * since. The order of entries in Take() is part of what is tested.
 */
#include "data/save_request_batcher.h"

#include <gtest/gtest.h>

#include "data/data_save_controller_test_support.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;

// Looked up in the log as it stands, so it must stay equal to the logged text, spelling included.
constexpr const char* CancelWarning = "The batching task cancellation exception occured";
// A window far longer than a frame, so that "within the window" and "after it" are clear on the manual clock.
constexpr float Window = 0.5f;

// Both batchers, which differ only in how they wait.
class SaveRequestBatcherTest : public SaveTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Selects the expectations that differ: the task batcher logs a warning for each cancelled
    // wait and an error when a wait cannot start, while the other is expected to log neither.
    bool IsTaskBatcher() const { return GetParam() == "TaskSaveRequestBatcher"; }
    void StartBatching(std::vector<DataContainerConfiguration> containers) { Start(std::move(containers), GetParam()); }
};

// The requests come 0, 0.1, 0.1 and 0.2 seconds after the first, well inside the 0.5 second
// window. Those without a callback still join the save but add nothing to the trace, so two
// answers follow one write, in request order.
TEST_P(SaveRequestBatcherTest, RequestsWithinTheWindowMergeIntoOneSaveAndEachKeepsItsCallback)
{
    StartBatching({Container("Local", true, Window)});
    saves->SaveContainer("Local", false, {});
    pump.AdvanceSeconds(0.1);
    saves->SaveContainer("Local", false, [this](const std::string&, bool ok) { trace.push_back(ok ? "first" : "?"); });
    saves->SaveContainer("Local", false, {});
    pump.AdvanceSeconds(0.1);
    saves->SaveContainer("Local", false, [this](const std::string&, bool ok) { trace.push_back(ok ? "second" : "?"); });
    EXPECT_TRUE(saves->Batcher()->IsBatchInProgress("Local"));
    EXPECT_TRUE(Writes().empty());

    pump.AdvanceSeconds(1.0);
    EXPECT_EQ(Writes(), Trace{"Local"});
    EXPECT_EQ(Take(), (Trace{"will save Local", "saved Local", "first", "second"}));
    EXPECT_FALSE(saves->Batcher()->IsBatchInProgress("Local"));
}

TEST_P(SaveRequestBatcherTest, EachWindowFlushesOnceAndTheNextRequestOpensANewOne)
{
    StartBatching({Container("Local", true, Window)});
    saves->SaveContainer("Local", false, Answer());
    pump.AdvanceSeconds(1.0);
    saves->SaveContainer("Local", false, Answer());
    EXPECT_TRUE(saves->Batcher()->IsBatchInProgress("Local"));
    pump.AdvanceSeconds(1.0);
    EXPECT_EQ(Writes(), (Trace{"Local", "Local"}));
    EXPECT_FALSE(saves->Batcher()->IsBatchInProgress("Local"));
}

// A container save writes its properties too, so no "will save property" entry may appear here.
// The property answers come ahead of the container's own.
TEST_P(SaveRequestBatcherTest, PropertyRequestsRideOnTheContainerRequestOfTheirBatch)
{
    StartBatching({Container("Local", true, Window)});
    Property("coins", "Local");
    Property("gems", "Local");
    saves->SaveProperty("coins", false, Answer());
    saves->SaveProperty("gems", false, Answer());
    saves->SaveContainer("Local", false, Answer());
    pump.AdvanceSeconds(1.0);
    EXPECT_EQ(Writes(), Trace{"Local"});
    EXPECT_EQ(Take(), (Trace{"will save Local", "saved Local", "answer coins true", "answer gems true",
                             "answer Local true"}));
}

TEST_P(SaveRequestBatcherTest, PropertyRequestsAloneBecomeOneGroupedPropertySave)
{
    StartBatching({Container("Local", true, Window)});
    Property("coins", "Local");
    Property("gems", "Local");
    saves->SaveProperty("coins", false, Answer());
    saves->SaveProperty("gems", false, Answer());
    // The repeated request for coins is merged by key: the trace below still holds one save of
    // coins, and the write count stays at one.
    saves->SaveProperty("coins", false, {});
    pump.AdvanceSeconds(1.0);
    EXPECT_EQ(Writes(), Trace{"Local"});
    EXPECT_EQ(Take(), (Trace{"will save property coins", "will save property gems", "saved property coins",
                             "saved property gems", "answer coins true", "answer gems true"}));
}

TEST_P(SaveRequestBatcherTest, ImmediateRequestEndsTheWindowAndSavesTheQueueAtOnce)
{
    StartBatching({Container("Local", true, Window)});
    Property("coins", "Local");
    saves->SaveProperty("coins", false, Answer());
    // Cleared so that the warning count below covers just the wait cancelled by the immediate
    // request.
    log.Clear();
    saves->SaveContainer("Local", true, Answer());
    EXPECT_EQ(Writes(), Trace{"Local"});
    EXPECT_EQ(Take(), (Trace{"will save Local", "saved Local", "answer coins true", "answer Local true"}));
    EXPECT_FALSE(saves->Batcher()->IsBatchInProgress("Local"));
    EXPECT_EQ(log.Count(LogType::Warning), IsTaskBatcher() ? 1u : 0u);
    EXPECT_EQ(log.Contains(LogType::Warning, CancelWarning), IsTaskBatcher());

    // The cancelled wait flushes nothing when its time would have come.
    pump.AdvanceSeconds(1.0);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Take().empty());
}

TEST_P(SaveRequestBatcherTest, EndOfAContainerSaveFlushesWhatQueuedMeanwhile)
{
    // Batching off: only the running save makes the later requests queue, and no window opens for them.
    StartBatching({Container("Local")});
    // Keeps the write of Local unfinished: it is recorded as a write, but "saved Local" and the
    // answer hold off until ReleaseHeld.
    Provider().holding = {"Local"};
    saves->SaveContainer("Local", false, Answer());
    saves->SaveContainer("Local", false, [this](const std::string&, bool ok) { trace.push_back(ok ? "queued" : "?"); });
    saves->SaveContainer("Local", false, [this](const std::string&, bool ok) { trace.push_back(ok ? "merged" : "?"); });
    EXPECT_EQ(Writes(), Trace{"Local"});
    EXPECT_FALSE(saves->Batcher()->IsBatchInProgress("Local"));
    // Passing time must not flush the queue while the save is still running, so the trace stays at
    // the first "will save Local".
    pump.AdvanceSeconds(1.0);
    EXPECT_EQ(Take(), Trace{"will save Local"});

    // Emptied before the release, so that the follow-up save started by it can run to its end.
    Provider().holding.clear();
    ReleaseHeld();
    EXPECT_EQ(Writes(), Trace{"Local"});
    EXPECT_EQ(Take(), (Trace{"saved Local", "answer Local true", "will save Local", "saved Local", "queued", "merged"}));
}

// Local has a container request, so coins rides on it although it was asked for later. Cloud and
// Scores have property requests alone and are saved as one group, which is why both of their
// answers follow both saves. The request for stars came first but is written after Local.
TEST_P(SaveRequestBatcherTest, DeinitializeSavesContainerRequestsThenTheRemainingPropertiesTogether)
{
    StartBatching({Container("Local", true, Window), Container("Cloud", true, Window), Container("Scores", true, Window)});
    Property("coins", "Local");
    Property("stars", "Cloud");
    Property("rank", "Scores");
    saves->SaveProperty("stars", false, Answer());
    saves->SaveContainer("Local", false, Answer());
    saves->SaveProperty("coins", false, Answer());
    saves->SaveProperty("rank", false, Answer());
    EXPECT_TRUE(Writes().empty());

    saves->Deinitialize();
    EXPECT_EQ(Writes(), (Trace{"Local", "Cloud", "Scores"}));
    EXPECT_EQ(Take(), (Trace{"will save Local", "saved Local", "answer coins true", "answer Local true",
                             "will save property stars", "saved property stars", "will save property rank",
                             "saved property rank", "answer stars true", "answer rank true"}));
    // The waits end on their own later and find nothing to save.
    pump.AdvanceSeconds(1.0);
    EXPECT_TRUE(Writes().empty());
}

// The clock is not advanced here: zero, negative and half-millisecond windows must all save within
// the SaveContainer call. Each round starts the controller again with its own duration.
TEST_P(SaveRequestBatcherTest, WindowOfUnderAMillisecondFlushesAtOnce)
{
    for (const float duration : {0.0f, -1.0f, -0.5f, 0.0005f}) {
        SCOPED_TRACE(duration);
        StartBatching({Container("Local", true, duration)});
        saves->SaveContainer("Local", false, Answer());
        EXPECT_EQ(Writes(), Trace{"Local"});
        EXPECT_EQ(Take(), (Trace{"will save Local", "saved Local", "answer Local true"}));
        EXPECT_FALSE(saves->Batcher()->IsBatchInProgress("Local"));
    }
}

TEST_P(SaveRequestBatcherTest, WaitThatCannotStartLeavesNoContainerWaiting)
{
    StartBatching({Container("Local", true, Window)});
    // With the host shut down no wait can run, so the request has to be saved within the call;
    // left in the queue, it would have nothing to flush it.
    host->Deinitialize();
    saves->SaveContainer("Local", false, Answer());
    EXPECT_EQ(Take(), (Trace{"will save Local", "saved Local", "answer Local true"}));
    EXPECT_FALSE(saves->Batcher()->IsBatchInProgress("Local"));
    EXPECT_EQ(log.Contains(LogType::Error, "Exception while starting data save batch:"), IsTaskBatcher());
}

// Unlike Deinitialize, destroying the controller drops the queued requests: they are neither
// written nor answered. Two containers mean two open waits, hence two warnings from the task
// batcher.
TEST_P(SaveRequestBatcherTest, WaitsEndWithTheBatcher)
{
    StartBatching({Container("Local", true, Window), Container("Cloud", true, Window)});
    saves->SaveContainer("Local", false, Answer());
    saves->SaveContainer("Cloud", false, Answer());
    log.Clear();
    saves.reset();
    EXPECT_EQ(log.Count(LogType::Warning), IsTaskBatcher() ? 2u : 0u);
    // A wait left running would call into the freed batcher here.
    pump.AdvanceSeconds(1.0);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Take().empty());
}

// The parameter doubles as the test's name suffix, so it may hold only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(BothWaits, SaveRequestBatcherTest,
                         ::testing::Values("TaskSaveRequestBatcher", "StepletSaveRequestBatcher"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace Mirvalen::Data
