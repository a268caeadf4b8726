/*
 * Drives windows through show, hide, enable and destroy requests, and checks how the requests end
 * and what state they leave in the element and in the hierarchy's command worker. Requests carry a
 * label under which calls counts the success and fail callbacks, so a test can tell a success from
 * a failure and from a callback run twice. A common shape is to occupy the worker with one show,
 * make requests that must wait or be refused, check the state at that moment, then call Settle and
 * check the end state.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "presentation/ui/focusable_window.h"
#include "presentation/ui/hud_window.h"
#include "presentation/ui/modal_window.h"
#include "presentation/ui/ui_test_fixture.h"
#include "testing/log_capture.h"

namespace Mirvalen::UI {
namespace {

using TestSupport::UITest;

class UIElementTest : public UITest {};

TEST_F(UIElementTest, SecondShowWhileTheFirstRunsIsDroppedAndFailsOnce)
{
    Window& a = MakeWindow("A");
    Show(a, "first");
    Show(a, "second");
    // The second show is refused as soon as it is made, so its failure is counted before Settle
    // moves time on. The later Total check shows that the end of the first show does not call it
    // again.
    EXPECT_EQ(calls.Failed("second"), 1);
    EXPECT_FALSE(a.IsRegisteredInShowQueue());
    Settle();
    EXPECT_TRUE(a.IsVisible());
    EXPECT_EQ(calls.Succeeded("first"), 1);
    EXPECT_EQ(calls.Total("second"), 1);
}

TEST_F(UIElementTest, QueuedShowAndHideOfOneElementCancelOutAndBothFail)
{
    Window& busy = MakeWindow("Busy");
    Window& a = MakeWindow("A");
    // Busy takes the worker, so both requests for A are still waiting when the hide meets the
    // show. Without it A's show would start at once and the hide would reverse it, which is
    // another path.
    Show(busy, "busy");
    Show(a, "show");
    Hide(a, "hide");
    Settle();
    EXPECT_TRUE(a.IsHidden());
    EXPECT_FALSE(a.GetGameObject().ActiveSelf());
    EXPECT_EQ(calls.Failed("show"), 1);
    EXPECT_EQ(calls.Failed("hide"), 1);
    EXPECT_EQ(calls.Succeeded("show") + calls.Succeeded("hide"), 0);
    EXPECT_FALSE(a.IsRegisteredInShowQueue());
    EXPECT_FALSE(a.IsRegisteredInHideQueue());
    EXPECT_TRUE(busy.IsVisible());
}

TEST_F(UIElementTest, HideDuringShowReversesItAndHoldsTheQueueUntilDone)
{
    Window& a = MakeWindow("A", 0.5f);
    Window& next = MakeWindow("Next");
    Show(a, "show");
    AdvanceSeconds(0.2);
    // At 0.2 s of a 0.5 s show nothing else is queued for A, so the hide overrides the show at
    // once: the show fails here, not at the end, and the worker takes one lock.
    Hide(a, "hide");
    EXPECT_EQ(calls.Failed("show"), 1);
    EXPECT_TRUE(a.IsHiding());
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 1);
    Show(next, "next");
    AdvanceSeconds(0.1);
    EXPECT_FALSE(next.IsInTransition()) << "the queue waits for the overriding hide";
    Settle();
    EXPECT_EQ(calls.Succeeded("hide"), 1);
    EXPECT_TRUE(a.IsHidden());
    // The end of the hide must release the lock, or Next and later queued requests would never
    // start.
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
    EXPECT_TRUE(next.IsVisible());
    EXPECT_EQ(calls.Total("show"), 1);
}

TEST_F(UIElementTest, HideWhileShowingWithARequestOfThatElementQueuedIsQueued)
{
    Window& a = MakeWindow("A");
    Window& other = MakeWindow("Other");
    Show(a, "show");
    Show(other, "other");
    // This request makes the difference: with something queued for A, the hide may not override
    // the running show. It joins the queue instead and takes no lock.
    Show(a, "again");
    Hide(a, "hide");
    EXPECT_TRUE(a.IsShowing());
    EXPECT_TRUE(a.IsRegisteredInHideQueue());
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
    Settle();
    EXPECT_EQ(calls.Succeeded("show"), 1);
    EXPECT_EQ(calls.Total("again"), 1);
    EXPECT_EQ(calls.Total("hide"), 1);
}

TEST_F(UIElementTest, ShowWithoutTransitionRunsBesideTheQueuedTask)
{
    Window& busy = MakeWindow("Busy");
    Window& a = MakeWindow("A");
    Show(busy, "busy");
    auto [success, fail] = calls.For("now");
    // The request skips the queue, so its success is counted before Settle or a frame, while
    // Busy's transition goes on.
    a.ShowWithoutTransition(success, fail);
    EXPECT_TRUE(a.IsVisible());
    EXPECT_EQ(calls.Succeeded("now"), 1);
    EXPECT_TRUE(busy.IsShowing());
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
}

TEST_F(UIElementTest, ShowOfAVisibleElementFailsOnceNamingItsState)
{
    Window& a = MakeWindow("A");
    a.ShowWithoutTransition();
    // The capture starts after the first show, so the message it finds belongs to the second
    // request.
    Testing::LogCapture log;
    Show(a, "again");
    Settle();
    EXPECT_EQ(calls.Failed("again"), 1);
    EXPECT_EQ(calls.Succeeded("again"), 0);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Show invoke aborted, because IsShowing False | IsVisible True."));
}

TEST_F(UIElementTest, TransitionTimesHaveAFloorAndFollowEqualTime)
{
    struct Case {
        float show, hide;
        bool equal;
        float expectedShow, expectedHide;
    };
    // In the first case the show's 0 is raised to 0.05 and the hide's 0.3 is ignored, because
    // equal times make it follow the show. The last case applies the floor to the hide alone.
    for (const Case& c : {Case{0.0f, 0.3f, true, 0.05f, 0.05f}, Case{0.4f, 0.1f, true, 0.4f, 0.4f},
                          Case{0.4f, 0.1f, false, 0.4f, 0.1f}, Case{0.4f, 0.0f, false, 0.4f, 0.05f}}) {
        Window& w = MakeWindow("W" + std::to_string(c.show) + std::to_string(c.hide) + (c.equal ? "e" : "n"));
        w.showTransitionTime = c.show;
        w.hideTransitionTime = c.hide;
        w.equalTransitionTime = c.equal;
        EXPECT_FLOAT_EQ(w.ShowTransitionTime(), c.expectedShow);
        EXPECT_FLOAT_EQ(w.HideTransitionTime(), c.expectedHide);
    }
}

TEST_F(UIElementTest, EnablingWhileHidingRaisesNothingUntilHidden)
{
    Window& a = MakeWindow("A");
    a.ShowWithoutTransition();
    int enabled = 0;
    a.Enabled().Add([&] { ++enabled; });
    a.Hide();
    ASSERT_TRUE(a.IsHiding());
    a.Enable();
    EXPECT_EQ(enabled, 0);
    EXPECT_FALSE(a.IsEnabled());
    Settle();
    // Once A is hidden the same call raises Enabled. The count of one covers both calls together.
    a.Enable();
    EXPECT_EQ(enabled, 1);
}

TEST_F(UIElementTest, QueuedHideSetsOnlyTheHideFlagUntilItRuns)
{
    Window& busy = MakeWindow("Busy");
    Window& a = MakeWindow("A");
    a.ShowWithoutTransition();
    Show(busy, "busy");
    Hide(a, "hide");
    EXPECT_TRUE(a.IsRegisteredInHideQueue());
    EXPECT_FALSE(a.IsRegisteredInShowQueue());
    Settle();
    EXPECT_FALSE(a.IsRegisteredInHideQueue());
    EXPECT_EQ(calls.Succeeded("hide"), 1);
}

// [show X, show Y, show X] must not lose Y's request.
TEST_F(UIElementTest, BackAndForthCollapseKeepsAnotherElementsRequest)
{
    Window& busy = MakeWindow("Busy");
    Window& x = MakeWindow("X");
    Window& y = MakeWindow("Y");
    Show(busy, "busy");
    Show(x, "x1");
    Show(y, "y");
    Show(x, "x2");
    Settle();
    EXPECT_TRUE(y.IsVisible());
    EXPECT_EQ(calls.Succeeded("y"), 1);
    EXPECT_TRUE(x.IsVisible());
    // Which of X's two shows succeeds is left open; two callbacks in total and a visible X are
    // enough.
    EXPECT_EQ(calls.Total("x1") + calls.Total("x2"), 2);
}

TEST_F(UIElementTest, ElementDestroyedMidTransitionFailsItsCallAndTheQueueGoesOn)
{
    Window& a = MakeWindow("A", 1.0f);
    Window& next = MakeWindow("Next");
    Show(a, "a");
    Show(next, "next");
    AdvanceSeconds(0.2);
    // A is destroyed at 0.2 s of a 1 s show, with Next waiting behind it. If A's call were not
    // failed, its task would never complete and Next would stay in the queue.
    Platform::Destroy(a.GetGameObject());
    Frame();
    EXPECT_EQ(calls.Failed("a"), 1);
    Settle();
    EXPECT_TRUE(next.IsVisible());
    EXPECT_EQ(calls.Succeeded("next"), 1);
}

// Random show, hide and drop requests over many windows: every request ends exactly once and the queue drains.
TEST_F(UIElementTest, SoakOfRandomRequestsCompletesEveryCallbackOnce)
{
    std::vector<Window*> windows;
    for (int i = 0; i < 20; ++i) {
        const std::string key = "W" + std::to_string(i);
        // Durations run from 0.05 s, the floor of the transition times, to 0.09 s.
        const float seconds = 0.05f + 0.01f * static_cast<float>(i % 5);
        // Every kind the hierarchy orders and locks takes part: plain, focusable, modal and HUD windows.
        switch (i % 4) {
        case 0: windows.push_back(&MakeWindow(key, seconds)); break;
        case 1: windows.push_back(&MakeWindow<FocusableWindow>(key, seconds)); break;
        case 2: windows.push_back(&MakeWindow<ModalWindow>(key, seconds)); break;
        default: {
            auto& hud = MakeWindow<HudWindow>(key, seconds);
            // Of the HUD windows 3, 7, 11, 15 and 19, numbers 3, 11 and 19 use the queue. Window 7
            // does not, and gets layer 1 because 7 % 3 is 1.
            hud.useQueue = i % 8 == 3;
            hud.hudLayer = static_cast<HudLayer>(i % 3);
            windows.push_back(&hud);
        }
        }
    }
    // The fixed seed gives the same requests on each run, so a failure can be repeated.
    std::mt19937 random(20261227);
    std::vector<std::string> labels;
    std::vector<std::string> made;  // what each request was, for the failure message
    for (int n = 0; n < 10000; ++n) {
        Window& w = *windows[random() % windows.size()];
        const std::string label = std::to_string(n);
        labels.push_back(label);
        auto [success, fail] = calls.For(label);
        const unsigned kind = random() % 6;
        const bool immediateShow = random() % 2 == 0;
        static const char* const names[] = {"show", "show", "hide", "hide", "immediate", "drop"};
        made.push_back(w.Key() + " " + names[kind] + (kind == 4 ? (immediateShow ? " show" : " hide") : ""));
        switch (kind) {
        case 0:
        case 1: w.Show(success, fail); break;
        case 2:
        case 3: w.Hide(success, fail); break;
        case 4: (immediateShow ? w.ShowWithoutTransition(success, fail) : w.HideWithoutTransition(success, fail)); break;
        // Drop gets a success callback alone, so its total of one can come from nothing else.
        default: w.Drop(success); break;
        }
        // About one request in three is followed by a frame of 0 to 0.07 s, so requests pile up
        // within a frame and also land in the middle of transitions.
        if (random() % 3 == 0) Frame(0.01 * static_cast<double>(random() % 8));
    }
    Settle(600.0);
    // labels and made grow together, so index i names the failing request by window and kind.
    for (std::size_t i = 0; i < labels.size(); ++i) ASSERT_EQ(calls.Total(labels[i]), 1) << "request " << made[i];
    auto& worker = hierarchy->CommandWorker();
    // A task left here, or a lock not released, would block later requests even though the
    // callbacks were all counted.
    EXPECT_TRUE(worker.Tasks().empty());
    EXPECT_FALSE(worker.CurrentTask());
    EXPECT_EQ(worker.LockDepth(), 0);
    for (Window* w : windows) EXPECT_FALSE(w->IsInTransition()) << w->Key();
    // The modal lock is held exactly by the modal windows still shown.
    bool modalShown = false;
    for (Window* w : windows) {
        if (auto* modal = dynamic_cast<ModalWindow*>(w)) modalShown = modalShown || modal->HoldsModalLock();
    }
    EXPECT_EQ(hierarchy->IsLockedByModal(), modalShown);
    EXPECT_FALSE(hierarchy->IsFocusInTransition());
}

} // namespace
} // namespace Mirvalen::UI
