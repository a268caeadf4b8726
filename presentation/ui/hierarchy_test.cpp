#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/pointer_handlers.h"
#include "presentation/ui/focusable_window.h"
#include "presentation/ui/hud_window.h"
#include "presentation/ui/modal_window.h"
#include "presentation/ui/ui_test_fixture.h"
#include "testing/log_capture.h"

namespace Mirvalen::UI {
namespace {

class HierarchyTest : public TestSupport::UITest {
protected:
    std::vector<std::string> DrawOrder() const
    {
        std::vector<std::string> keys;
        for (Window* window : hierarchy->VisibleWindows()) keys.push_back(window->Key());
        return keys;
    }
    HudWindow& Hud(const std::string& key, HudLayer layer)
    {
        HudWindow& hud = MakeWindow<HudWindow>(key);
        hud.hudLayer = layer;
        return hud;
    }
};

TEST_F(HierarchyTest, RenderOrderFollowsLayersWhicheverShowsFirst)
{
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
        for (const std::string& key : DrawOrder()) {
            if (key.back() == n.back()) order.push_back(key);
        }
        EXPECT_EQ(order, expected) << "hud first: " << hudFirst;
        const Platform::Transform& root = dialog.GetTransform().Parent()->GetTransform();
        EXPECT_LT(below.GetTransform().GetSiblingIndex(), dialog.GetTransform().GetSiblingIndex());
        EXPECT_LT(dialog.GetTransform().GetSiblingIndex(), over.GetTransform().GetSiblingIndex());
        (void)root;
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
    a.OnPointerClick(Platform::PointerEventData{});
    EXPECT_TRUE(a.IsFocused());
    EXPECT_FALSE(b.IsFocused());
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
    modal.Show();
    EXPECT_TRUE(hierarchy->IsLockedByModal());
    EXPECT_TRUE(a.IsDisabled());
    EXPECT_TRUE(hud.IsDisabled());
    EXPECT_TRUE(overModal.IsEnabled());
    Settle();
    EXPECT_TRUE(modal.IsEnabled()) << "the focused modal enables under its own lock";
    overModal.Disable();
    overModal.Enable();
    EXPECT_TRUE(overModal.IsEnabled());
    modal.Hide();
    Settle();
    EXPECT_FALSE(hierarchy->IsLockedByModal());
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_TRUE(hud.IsEnabled());
}

TEST_F(HierarchyTest, RemovingAModalWindowWhileItShowsReleasesTheLock)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    ModalWindow& modal = MakeWindow<ModalWindow>("Modal", 1.0f);
    a.ShowWithoutTransition();
    Show(modal, "modal");
    AdvanceSeconds(0.2);
    ASSERT_TRUE(modal.IsShowing());
    ASSERT_TRUE(hierarchy->IsLockedByModal());
    hierarchy->RemoveWindow("Modal");
    EXPECT_FALSE(hierarchy->IsLockedByModal());
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_EQ(hierarchy->GetWindow("Modal"), nullptr);
    Settle();
    EXPECT_EQ(calls.Total("modal"), 1);
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
}

TEST_F(HierarchyTest, HideCurrentFocusedWindowHidesTheTopAndNamesTheNext)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    FocusableWindow& b = MakeWindow<FocusableWindow>("B");
    a.ShowWithoutTransition();
    b.ShowWithoutTransition();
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
    EXPECT_EQ(hierarchy->AddWindowToHistory(page), 0);
    EXPECT_EQ(hierarchy->WindowsHistory(), (std::vector<Window*>{&root, &page}));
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
    Show(busy, "busy");
    Show(gone, "gone");
    Show(next, "next");
    hierarchy->RemoveWindow("Gone");
    EXPECT_EQ(calls.Failed("gone"), 1);
    Settle();
    EXPECT_TRUE(gone.IsHidden());
    EXPECT_TRUE(next.IsVisible());
    EXPECT_EQ(calls.Succeeded("next"), 1);
}

TEST_F(HierarchyTest, SceneUnloadRemovesAndDestroysItsWindows)
{
    Window& w = MakeWindow("Scene window");
    const std::string scene = w.SourceScene();
    ASSERT_FALSE(scene.empty());
    const Platform::Ref<Window> handle(&w);
    Engine().Scenes().SceneUnloaded().Invoke(w.GetGameObject().GetScene());
    Frame();
    EXPECT_EQ(hierarchy->GetWindow("Scene window"), nullptr);
    EXPECT_FALSE(handle);
}

TEST_F(HierarchyTest, UnfocusOfAWindowOutsideTheStackOnlyWarns)
{
    FocusableWindow& a = MakeWindow<FocusableWindow>("A");
    Testing::LogCapture log;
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
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 1);
    Settle();
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(a.IsHidden());
    EXPECT_EQ(hierarchy->CurrentFocusedWindow(), nullptr);
    EXPECT_EQ(hierarchy->CommandWorker().LockDepth(), 0);
    EXPECT_NE(hierarchy->GetWindow("A"), nullptr);
}

} // namespace
} // namespace Mirvalen::UI
