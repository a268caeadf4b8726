/*
 * Checks the window hierarchy from outside: draw order, focus, the modal lock, navigation history,
 * the command queue, scene unload and window groups. Tests make windows, act on them or on the
 * fixture's hierarchy, and compare the resulting state with the expected one. What must hold at
 * once is checked before Settle, Frame or AdvanceSeconds, and what depends on a finished
 * transition after it, so moving a check across such a call changes what it proves. The labels
 * given to Show are the keys under which calls counts outcomes, and a LockDepth() of 0 at the end
 * shows that no lock on the command queue was left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/pointer_handlers.h"
#include "presentation/ui/focusable_window.h"
#include "presentation/ui/hud_window.h"
#include "presentation/ui/modal_window.h"
#include "presentation/ui/purgeable_ui_hierarchy.h"
#include "presentation/ui/ui_test_fixture.h"
#include "presentation/ui/window_group.h"
#include "testing/log_capture.h"

namespace Mirvalen::UI {
namespace {

// Adds shorthands to the UITest fixture and keeps no state itself: what the helpers read and
// create belongs to the fixture.
class HierarchyTest : public TestSupport::UITest {
protected:
    // Gives the visible windows' keys in the hierarchy's own order, so an expected list reads from
    // the window drawn first (lowest) to the one drawn last.
    std::vector<std::string> DrawOrder() const
    {
        std::vector<std::string> keys;
        for (Window* window : hierarchy->VisibleWindows()) keys.push_back(window->Key());
        return keys;
    }
    // The layer is set before the first show. RenderLayer() is the layer times 2 plus 1, so the
    // three layers give 1, 3 and 5; a modal window answers 4, which puts OverStandard below it and
    // OverModal above.
    HudWindow& Hud(const std::string& key, HudLayer layer)
    {
        HudWindow& hud = MakeWindow<HudWindow>(key);
        hud.hudLayer = layer;
        return hud;
    }
};

TEST_F(HierarchyTest, RenderOrderFollowsLayersWhicheverShowsFirst)
{
    // Both show orders must end in the same draw order. The digit in the keys keeps the rounds
    // apart, since both use the one hierarchy.
    for (bool hudFirst : {false, true}) {
        const std::string n = hudFirst ? "1" : "0";
        FocusableWindow& dialog = MakeWindow<FocusableWindow>("Dialog" + n);
        HudWindow& over = Hud("Over" + n, HudLayer::OverStandard);
        HudWindow& below = Hud("Below" + n, HudLayer::Default);
        if (hudFirst) over.ShowWithoutTransition();
        dialog.ShowWithoutTransition();
        if (!hudFirst) over.ShowWithoutTransition();
        below.ShowWithoutTransition();
        std::vector<std::string> expected{"Below" + n, "Dialog" + n, "Over" + n};
        std::vector<std::string> order;
        // Keeps this round's windows only: in round 1 "Over1" passes, while a key ending in 0 is
        // dropped.
        for (const std::string& key : DrawOrder()) {
            if (key.back() == n.back()) order.push_back(key);
        }
        EXPECT_EQ(order, expected) << "hud first: " << hudFirst;
        // The transforms must agree with the list: a lower sibling index belongs to a window
        // further back.
        EXPECT_LT(below.GetTransform().GetSiblingIndex(), dialog.GetTransform().GetSiblingIndex());
        EXPECT_LT(dialog.GetTransform().GetSiblingIndex(), over.GetTransform().GetSiblingIndex());
        for (Window* w : std::vector<Window*>{&dialog, &over, &below}) w->HideWithoutTransition();
    }
}

TEST_F(HierarchyTest, ClickOnTheLowerFocusableWindowFocusesItAndDrawsItAbove)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    FocusableWindow& b = MakeWindow<FocusableWindow>("B");
    a.ShowWithoutTransition();
    b.ShowWithoutTransition();
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(b.IsFocused());
    // Default event data is enough, as only the click itself matters. B was shown last and has the
    // focus, so the click must change both focus and order.
    a.OnPointerClick(Platform::PointerEventData{});
    EXPECT_TRUE(a.IsFocused());
    EXPECT_FALSE(b.IsFocused());
    // Offset 1 lifts A over B within the layer the two share.
    EXPECT_EQ(a.RenderOffset(), 1);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(hierarchy->CurrentFocusedWindow(), &a);
}

TEST_F(HierarchyTest, ModalWindowDisablesTheOthersUntilItHasHidden)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    HudWindow& hud = Hud("Hud", HudLayer::Default);
    HudWindow& overModal = Hud("OverModal", HudLayer::OverModal);
    ModalWindow& modal = MakeWindow<ModalWindow>("Modal");
    a.ShowWithoutTransition();
    hud.ShowWithoutTransition();
    overModal.ShowWithoutTransition();
    std::vector<std::string> disabled;
    hierarchy->WindowDisabled().Add([&](Window* w) { disabled.push_back(w->Key()); });
    // The lock is taken in ExecuteShow, before the base class starts the show, so the next four
    // checks hold without waiting for the transition.
    modal.Show();
    EXPECT_TRUE(hierarchy->IsLockedByModal());
    EXPECT_TRUE(a.IsDisabled());
    EXPECT_TRUE(hud.IsDisabled());
    // The lock's disable has the call type UiLock, which a HUD window on the OverModal layer
    // terminates.
    EXPECT_TRUE(overModal.IsEnabled());
    Settle();
    EXPECT_TRUE(modal.IsEnabled()) << "the focused modal enables under its own lock";
    // Enabling again must work while the modal still holds the lock: on this layer Enable sets
    // OverrideHierarchyLock.
    overModal.Disable();
    overModal.Enable();
    EXPECT_TRUE(overModal.IsEnabled());
    // The lock goes back in HideSuccessful, not when the hide is requested, so the test settles
    // before it looks.
    modal.Hide();
    Settle();
    EXPECT_FALSE(hierarchy->IsLockedByModal());
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_TRUE(hud.IsEnabled());
}

TEST_F(HierarchyTest, RemovingAModalWindowWhileItShowsReleasesTheLock)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    // With 1.0f the modal is still showing after 0.2 seconds. The ASSERTs below stop the test if
    // it is not, because the removal would then hit a different state.
    ModalWindow& modal = MakeWindow<ModalWindow>("Modal", 1.0f);
    a.ShowWithoutTransition();
    Show(modal, "modal");
    AdvanceSeconds(0.2);
    ASSERT_TRUE(modal.IsShowing());
    ASSERT_TRUE(hierarchy->IsLockedByModal());
    // No hide runs here, so the lock must come back through the removal itself, and A must be
    // enabled again without another frame.
    hierarchy->RemoveWindow("Modal");
    EXPECT_FALSE(hierarchy->IsLockedByModal());
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_EQ(hierarchy->GetWindow("Modal"), nullptr);
    Settle();
    // Removal cuts the show short, yet its callbacks must report exactly one outcome, even after
    // everything has settled.
    EXPECT_EQ(calls.Total("modal"), 1);
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
}

TEST_F(HierarchyTest, ModalWindowDestroyedWhileShowingReleasesTheLock)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    ModalWindow& modal = MakeWindow<ModalWindow>("Modal", 1.0f);
    a.ShowWithoutTransition();
    Show(modal, "modal");
    AdvanceSeconds(0.2);
    ASSERT_TRUE(hierarchy->IsLockedByModal());
    // Destruction takes effect at the end of the frame, hence the Frame() before the checks. The
    // lock comes back through ModalWindow::OnDestroy this time, with no RemoveWindow call from the
    // test.
    Platform::Destroy(modal.GetGameObject());
    Frame();
    EXPECT_FALSE(hierarchy->IsLockedByModal());
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_EQ(calls.Failed("modal"), 1);
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
}

TEST_F(HierarchyTest, HideCurrentFocusedWindowHidesTheTopAndNamesTheNext)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    FocusableWindow& b = MakeWindow<FocusableWindow>("B");
    a.ShowWithoutTransition();
    b.ShowWithoutTransition();
    // The answer is the window that is focused next, A, and not B, which is being hidden. It is
    // given at once, while B counts as hidden only after Settle.
    EXPECT_EQ(hierarchy->HideCurrentFocusedWindow(), &a);
    Settle();
    EXPECT_TRUE(b.IsHidden());
    EXPECT_TRUE(a.IsFocused());
}

TEST_F(HierarchyTest, HistoryInsertionBelowAStrongerRootGoesAboveIt)
{
    ModalWindow& root = MakeWindow<ModalWindow>("Root");
    FocusableWindow& page = MakeWindow<FocusableWindow>("Page");
    EXPECT_EQ(hierarchy->AddWindowToHistory(root), 0);
    // The answer is 0 although Page lands at index 1 of the history list, so it must not be read
    // as a list index.
    EXPECT_EQ(hierarchy->AddWindowToHistory(page), 0);
    EXPECT_EQ(hierarchy->WindowsHistory(), (std::vector<Window*>{&root, &page}));
    // WindowsHistory() runs from the bottom up, while GetHistoryPosition counts down from the top:
    // Page is last in the list and has position 0, and Root is first and has position 1.
    EXPECT_EQ(hierarchy->GetHistoryPosition(&page), 0);
    EXPECT_EQ(hierarchy->GetHistoryPosition(&root), 1);
    FocusableWindow& top = MakeWindow<FocusableWindow>("Top");
    EXPECT_EQ(hierarchy->AddWindowToHistory(top), 1);
    EXPECT_EQ(hierarchy->TopHistoryWindow(), &top);
}

TEST_F(HierarchyTest, RemovingAWindowFailsItsQueuedShowAndTheNextRuns)
{
    Window& busy = MakeWindow("Busy");
    Window& gone = MakeWindow("Gone");
    Window& next = MakeWindow("Next");
    // Busy occupies the queue, so Gone and Next are still waiting when Gone is removed.
    Show(busy, "busy");
    Show(gone, "gone");
    Show(next, "next");
    hierarchy->RemoveWindow("Gone");
    // The failure is reported during RemoveWindow, before any frame passes. The window object
    // outlives its removal, since the test still reads it after Settle.
    EXPECT_EQ(calls.Failed("gone"), 1);
    Settle();
    EXPECT_TRUE(gone.IsHidden());
    EXPECT_TRUE(next.IsVisible());
    EXPECT_EQ(calls.Succeeded("next"), 1);
}

// A window bound from a scene that is then unloaded: removed and destroyed (the default), or handed to the service's
// unload with its source scene cleared first; windows of other scenes stay.
TEST_F(HierarchyTest, SceneUnloadRemovesTheScenesWindows)
{
    // The default round has to run first: the unloader set in the second round is not taken off
    // again.
    for (bool service : {false, true}) {
        const std::string n = service ? "1" : "0";
        Platform::Scene menu = Engine().Scenes().CreateScene("Menu" + n);
        Platform::GameObject& object = Make("Menu window" + n);
        // The object moves before the window is added and bound, so that SourceScene() names the
        // menu scene and not the one the object was made in.
        Engine().Scenes().MoveGameObjectToScene(object, menu);
        Window& fromScene = object.AddComponent<Window>();
        fromScene.key = "FromScene" + n;
        hierarchy->AddWindow(fromScene);
        fromScene.BindToHierarchy(*hierarchy, 5, false);
        fromScene.TryInitialize();
        Window& stays = MakeWindow("Stays" + n);
        EXPECT_EQ(fromScene.SourceScene(), "Menu" + n);
        std::vector<std::string> unloaded;
        if (service) {
            hierarchy->SetWindowUnloader([&](Window& w) {
                unloaded.push_back(w.Key() + ":" + w.SourceScene());
                hierarchy->RemoveWindow(w.Key());
            });
        }
        // A Ref turns false once its object is destroyed, so it can be tested after the unload,
        // where the plain reference could not be used.
        const Platform::Ref<Window> handle(&fromScene);
        Engine().Scenes().UnloadSceneAsync(menu);
        Frames(3);
        EXPECT_EQ(hierarchy->GetWindow("FromScene" + n), nullptr);
        EXPECT_EQ(hierarchy->GetWindow("Stays" + n), &stays);
        if (service) {
            // The text is key, colon, source scene. Nothing follows the colon because the scene
            // name is already cleared when the unloader is called.
            EXPECT_EQ(unloaded, std::vector<std::string>{"FromScene1:"});
        } else {
            EXPECT_FALSE(handle);
        }
    }
}

TEST_F(HierarchyTest, HistoryTransitionsNestAndEndOnce)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    FocusableWindow& b = MakeWindow<FocusableWindow>("B");
    std::vector<std::string> events;
    // A missing window is written as "-", so "start ->A" below reads as a transition from no
    // window to A.
    auto name = [](Window* w) { return w ? w->Key() : std::string("-"); };
    hierarchy->HistoryTransitionWillStart().Add([&](Window* from, Window* to) {
        events.push_back("start " + name(from) + ">" + name(to));
    });
    hierarchy->TransitionEnded().Add([&](Window* from, Window* to) {
        events.push_back("end " + name(from) + ">" + name(to));
    });
    int continued = 0;
    // Two transitions are opened before either finishes. The first has no window to come from, and
    // the second nests inside it and raises no start event of its own.
    hierarchy->RegisterHistoryTriggerShow(&a, [&] { ++continued; }, {});
    hierarchy->RegisterHistoryTriggerShow(&b, [&] { ++continued; }, {});
    EXPECT_TRUE(hierarchy->IsHistoryInTransition());
    Internal::ShowCallArgs args;
    // The first finish leaves one transition open. Only the second closes the history transition
    // and raises the single end event, from A to B.
    hierarchy->ShowTransitionFinished(&a, args);
    hierarchy->ShowTransitionFinished(&b, args);
    EXPECT_FALSE(hierarchy->IsHistoryInTransition());
    EXPECT_EQ(continued, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"start ->A", "end A>B"}));
    EXPECT_EQ(hierarchy->WindowsHistory(), (std::vector<Window*>{&a, &b}));
    Internal::HideCallArgs hide;
    hierarchy->HistoryTriggerHide(&b, hide);
    // B leaves the top during the call, without a HideTransitionFinished for it.
    EXPECT_EQ(hierarchy->TopHistoryWindow(), &a);
    hide.callType = Internal::CallType::History;
    // With the History call type, the test looks at the list only after the hide has been reported
    // as finished.
    hierarchy->HistoryTriggerHide(&a, hide);
    hierarchy->HideTransitionFinished(&a);
    EXPECT_TRUE(hierarchy->WindowsHistory().empty());
}

TEST_F(HierarchyTest, HistoryHideOfAWindowOutsideTheHistoryIsReported)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    Internal::HideCallArgs hide;
    // Made before the calls, so that it is listening when they log.
    Testing::LogCapture log;
    hierarchy->HistoryTriggerHide(&a, hide);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "History call trigger was called, but no window is present in "
                                                       "history! (call from window: A)"));
    // With B in the history the list is no longer empty, so the same call now reaches the second
    // message. B must survive it: the size stays 1.
    hierarchy->AddWindowToHistory(MakeWindow<FocusableWindow>("B"));
    hierarchy->HistoryTriggerHide(&a, hide);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "History call trigger was called but the window is not present in history(A)"));
    EXPECT_EQ(hierarchy->WindowsHistory().size(), 1u);
}

TEST_F(HierarchyTest, UnfocusOfAWindowOutsideTheStackOnlyWarns)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    Testing::LogCapture log;
    // A was never shown and so never focused. The request may log but must not change the focus.
    hierarchy->Unfocus(a);
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning,
                             "[ui] Window A send a request to un-focus itself, but it is not present in the focus queue"));
    EXPECT_EQ(hierarchy->CurrentFocusedWindow(), nullptr);
}

TEST_F(HierarchyTest, DropHidesAtOnceAndCallsItsCallbackOnce)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    a.ShowWithoutTransition();
    int dropped = 0;
    a.Drop([&] { ++dropped; });
    // The queue is locked from the drop until its hide ends, so the depth is 1 here and 0 after
    // Settle.
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 1);
    Settle();
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(a.IsHidden());
    EXPECT_EQ(hierarchy->CurrentFocusedWindow(), nullptr);
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
    // A drop hides the window but leaves it registered under its key.
    EXPECT_NE(hierarchy->GetWindow("A"), nullptr);
}

TEST_F(HierarchyTest, HudWindowsSkipTheQueueUnlessAskedAndDropsAlwaysSkipIt)
{
    Window& busy = MakeWindow("Busy");
    HudWindow& free = Hud("Free", HudLayer::Default);
    HudWindow& queued = Hud("Queued", HudLayer::Default);
    queued.useQueue = true;
    Show(busy, "busy");
    // Free has useQueue false, so its show sets SkipQueue and starts beside Busy. Queued is
    // registered but must not begin its transition yet.
    free.Show();
    queued.Show();
    EXPECT_TRUE(free.IsShowing());
    EXPECT_TRUE(queued.IsRegisteredInShowQueue());
    EXPECT_FALSE(queued.IsInTransition());
    Settle();
    ASSERT_TRUE(queued.IsVisible());
    int dropped = 0;
    // The drop asks to skip the queue, and SkipQueue || !useQueue is true || false here, so
    // useQueue cannot hold it back.
    queued.Drop([&] { ++dropped; });
    Settle();
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(queued.IsHidden());
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
}

// A group's windows are its children's windows, searched below children without one; a nested window stays its
// parent's. All of them are deactivated when the group is made.
TEST_F(HierarchyTest, WindowGroupHandsOverItsWindowsDeactivated)
{
    Platform::GameObject& groupObject = Make("Group");
    Platform::GameObject& direct = Make("Direct", &groupObject.GetTransform());
    Window& first = direct.AddComponent<Window>();
    Make("Nested", &direct.GetTransform()).AddComponent<Window>();
    Platform::GameObject& folder = Make("Folder", &groupObject.GetTransform());
    Window& deeper = Make("Deeper", &folder.GetTransform()).AddComponent<Window>();
    // The group searches when it is made, so the whole tree below it has to exist first.
    auto& group = groupObject.AddComponent<Internal::WindowGroup>();
    // Nested is absent because the search stops at Direct, which has a window. Deeper is found
    // because Folder has none.
    EXPECT_EQ(group.GetWindows(), (std::vector<Window*>{&first, &deeper}));
    EXPECT_FALSE(direct.ActiveSelf());
    EXPECT_FALSE(deeper.GetGameObject().ActiveSelf());
    // Only objects with a collected window are switched off; a folder passed on the way stays
    // active.
    EXPECT_TRUE(folder.ActiveSelf());
    const Platform::Ref<Platform::GameObject> handle(&groupObject);
    groupObject.AddComponent<PurgeableUIHierarchy>().Purge();
    Frame();
    EXPECT_FALSE(handle);
}

} // namespace
} // namespace Mirvalen::UI
