/*
 * Tests the progress tree first on single nodes made with Create, then on trees grown through the
 * tracker. Recorder and the tracker fixture collect what listeners are told, so a test can compare
 * the stored value with the reported one. Log captures stand in for the caller's view of rejected
 * or clamped input, which changes no control flow and shows only as a warning. The expected
 * numbers are products of nested weights, with a closed child counting as full.
 */
#include <gtest/gtest.h>

#include <vector>

#include "presentation/states/cumulative_progress.h"
#include "presentation/states/operations_progress_tracker.h"
#include "testing/log_capture.h"

namespace Mirvalen::States {
namespace {

using Platform::LogType;

// The handlers capture this recorder's address and are not removed, so the node must raise no
// events after the recorder is gone, and a copy of the recorder would not be filled.
struct Recorder {
    explicit Recorder(CumulativeProgress& node)
    {
        node.Changed().Add([this] { ++changed; });
        node.ChangedTo().Add([this](float value) { values.push_back(value); });
        node.Completed().Add([this] { ++completed; });
    }
    int changed = 0;
    std::vector<float> values;
    int completed = 0;
};

TEST(CumulativeProgressTest, SettingValuesRaisesEventsOnlyOnChange)
{
    Testing::LogCapture log;
    auto node = CumulativeProgress::Create();
    Recorder events(*node);

    node->SetProgress(0.0f);  // the value it already has
    EXPECT_EQ(events.changed, 0);

    node->SetProgress(1.0f);
    EXPECT_EQ(events.changed, 1);
    ASSERT_EQ(events.values, std::vector<float>{1.0f});
    EXPECT_EQ(events.completed, 1);

    node->SetProgress(1.5f);  // clamped to the value it has: nothing more
    EXPECT_FLOAT_EQ(node->Progress(), 1.0f);
    EXPECT_EQ(events.completed, 1);
    // The warning quotes the value as passed, not the clamped one, and appears even though the
    // node's value did not change.
    EXPECT_TRUE(log.Contains(LogType::Warning, "Passed progress: 1.5"));
}

TEST(CumulativeProgressTest, OutOfRangeValueIsClampedWithWarning)
{
    Testing::LogCapture log;
    auto node = CumulativeProgress::Create();
    node->SetProgress(-0.5f);
    EXPECT_EQ(node->Progress(), 0.0f);
    node->SetProgress(1.5f);
    EXPECT_EQ(node->Progress(), 1.0f);
    // Both calls warn, including the first, where -0.5 clamps to the 0 the node already had.
    EXPECT_EQ(log.Count(LogType::Warning), 2u);
}

TEST(CumulativeProgressTest, SettingWhileChildIsOpenIsIgnored)
{
    Testing::LogCapture log;
    auto node = CumulativeProgress::Create();
    node->StartSubprogress(0.5f);
    node->SetProgress(0.7f);
    // The open child stands at 0, so the node shows 0.5 × 0 = 0; the rejected 0.7 is not kept for
    // later either.
    EXPECT_EQ(node->Progress(), 0.0f);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Cannot increase progress while subprogress is active."));
}

TEST(CumulativeProgressTest, FinishedChildCountsItsWholeShare)
{
    auto node = CumulativeProgress::Create();
    Recorder events(*node);
    auto child = node->StartSubprogress(0.4f);
    child->SetProgress(0.3f);
    // The parent shows the weight times the child's value: 0.4 × 0.3 = 0.12.
    EXPECT_FLOAT_EQ(node->Progress(), 0.12f);
    ASSERT_FALSE(events.values.empty());
    EXPECT_FLOAT_EQ(events.values.back(), 0.12f);

    // Closing counts the full 0.4 although the child stopped at 0.3, so an operation that ends
    // early leaves no gap in its parent.
    node->FinishSubprogress();
    EXPECT_FLOAT_EQ(node->Progress(), 0.4f);
    EXPECT_EQ(node->Subprogress(), nullptr);
}

TEST(CumulativeProgressTest, StartingSecondChildClosesTheFirst)
{
    auto node = CumulativeProgress::Create();
    auto first = node->StartSubprogress(0.3f);
    auto second = node->StartSubprogress(0.2f);
    // The first child never moved, yet being closed credits its whole 0.3; the second adds 0.2 × 0
    // = 0 so far.
    EXPECT_FLOAT_EQ(node->Progress(), 0.3f);
    EXPECT_EQ(node->Subprogress(), second);
    first->SetProgress(1.0f);  // a closed child no longer moves its former parent
    EXPECT_FLOAT_EQ(node->Progress(), 0.3f);
    EXPECT_EQ(node->DeepestSubprogress(), second);
}

TEST(CumulativeProgressTest, ChildThatOutlivesItsParentMovesNothing)
{
    // A routine may still hold its share after the tree above it was dropped (an interrupted switch).
    auto node = CumulativeProgress::Create();
    // The child's link to its parent does not keep the parent alive: resetting the only owner here
    // makes ParentProgress() null, while the child still accepts values of its own.
    auto child = node->StartSubprogress(0.5f);
    node.reset();
    child->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(child->Progress(), 0.5f);
    EXPECT_EQ(child->ParentProgress(), nullptr);
}

TEST(CumulativeProgressTest, MagnitudeOutOfRangeIsClamped)
{
    Testing::LogCapture log;
    auto node = CumulativeProgress::Create();
    // The weight 2 becomes 1, so closing this child fills the node exactly.
    node->StartSubprogress(2.0f);
    node->FinishSubprogress();
    EXPECT_EQ(node->Progress(), 1.0f);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Passed value: 2"));
}

class TrackerTest : public ::testing::Test {
protected:
    std::vector<float> values;
    int completed = 0;
    // Declared last, so the counters its callbacks write to exist before the tracker and are
    // destroyed after it.
    OperationsProgressTracker tracker{[this](float value) { values.push_back(value); }, [this] { ++completed; }};
};

TEST_F(TrackerTest, RegistrationWithoutAnnouncementGetsWeightZero)
{
    Testing::LogCapture log;
    auto root = tracker.RegisterOperation();
    auto child = tracker.RegisterOperation();
    EXPECT_EQ(child->ParentProgress(), root);
    // A finished child of weight 0 still moves the root by 0 × 1 = 0; the missing announcement
    // costs only visible progress.
    child->SetProgress(1.0f);
    EXPECT_EQ(tracker.Progress(), 0.0f);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Next suboperation magnitude was not set!"));
}

TEST_F(TrackerTest, DoubleAnnouncementWarnsAndKeepsTheSecond)
{
    Testing::LogCapture log;
    auto root = tracker.RegisterOperation();
    tracker.SetNextSuboperationMagnitude(0.3f);
    tracker.SetNextSuboperationMagnitude(0.6f);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Previous value of \"NextSuboperationMagnitude\" was not consumed!"));
    auto child = tracker.RegisterOperation();
    // The child never moved, so closing it adds its full weight. The result is 0.6 and not 0.9,
    // because the second announcement replaces the first instead of adding to it.
    tracker.UnregisterOperation(child);
    EXPECT_FLOAT_EQ(tracker.Progress(), 0.6f);
}

TEST_F(TrackerTest, NestedSceneShareMatchesWeights)
{
    // A scene at 50 % of two scenes in the loading part of a scene update inside a switch's loading part.
    auto root = tracker.RegisterOperation();
    tracker.SetNextSuboperationMagnitude(0.4f);
    auto update = tracker.RegisterOperation();
    auto loading = update->StartSubprogress(0.4f);
    auto scene = loading->StartSubprogress(0.5f);
    scene->SetProgress(0.5f);
    // The weights multiply down the chain: 0.4 × 0.4 × 0.5, times the scene's own 0.5, gives 0.04.
    // The tolerance absorbs float rounding in the products.
    EXPECT_NEAR(tracker.Progress(), 0.04f, 1e-6f);
    EXPECT_NEAR(values.back(), 0.04f, 1e-6f);
}

// Root shares are 0.3 added directly, 0.4 for the load and 0.3 for the preload. Inside the load,
// 0.4 + 0.2 + 0.4 makes 1, so the root stands at about 0.7 before the preload.
TEST_F(TrackerTest, FullSwitchWeightsReachExactlyOneThenComplete)
{
    auto root = tracker.RegisterOperation();
    root->AddProgress(0.3f);
    tracker.SetNextSuboperationMagnitude(0.4f);
    auto load = tracker.RegisterOperation();
    auto unloading = load->StartSubprogress(0.4f);
    load->FinishSubprogress();
    load->AddProgress(0.2f);
    auto loading = load->StartSubprogress(0.4f);
    for (int i = 0; i < 3; ++i) {
        // Each third is worth a third of 0.4 × 0.4 of the root, about 0.053; 1/3 is not exact in
        // float, so this is where rounding could build up.
        loading->StartSubprogress(1.0f / 3.0f)->SetProgress(1.0f);
        loading->FinishSubprogress();
    }
    load->FinishSubprogress();
    tracker.UnregisterOperation(load);
    tracker.SetNextSuboperationMagnitude(0.3f);
    auto preload = tracker.RegisterOperation();
    // Completion must not be reported early: the preload's 0.3 is still open at this point.
    EXPECT_EQ(completed, 0);
    tracker.UnregisterOperation(preload);

    // Compared exactly on purpose, since a sum that stops just below 1 would leave the operation
    // looking unfinished.
    EXPECT_EQ(tracker.Progress(), 1.0f);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_EQ(completed, 1);
    tracker.UnregisterOperation(root);
    EXPECT_EQ(tracker.RootProgress(), nullptr);
    EXPECT_EQ(tracker.Progress(), 0.0f);
}

TEST_F(TrackerTest, UnregisteringWithoutOpenChildDoesNothing)
{
    tracker.UnregisterOperation();  // no root at all
    auto root = tracker.RegisterOperation();
    tracker.UnregisterOperation();  // a root without an open child
    // The overload without an argument looks only for an open child, so it cannot end the tree;
    // that takes the root passed explicitly.
    EXPECT_EQ(tracker.RootProgress(), root);
}

TEST_F(TrackerTest, LateUnregistrationNeverClosesASiblingsShare)
{
    auto root = tracker.RegisterOperation();
    tracker.SetNextSuboperationMagnitude(0.3f);
    auto first = tracker.RegisterOperation();
    auto second = root->StartSubprogress(0.4f);  // closes `first`: its 0.3 is counted
    tracker.UnregisterOperation(first);          // must not close `second`
    EXPECT_EQ(root->Subprogress(), second);
    // The second child is open at 0, so only the first's 0.3 shows. Had the late call closed the
    // second, its 0.4 would have raised the root to 0.7.
    EXPECT_FLOAT_EQ(tracker.Progress(), 0.3f);
}

} // namespace
} // namespace Mirvalen::States
