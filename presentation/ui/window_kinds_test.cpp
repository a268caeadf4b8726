/*
 * Checks how pooled, standard, HUD, modal and activity windows behave when they are driven through
 * the window service. The window tests make windows, request shows or hides, move the clock with
 * AdvanceSeconds and then look at visibility, registry, history or the recorded events.
 * Transitions are mostly 0.2 seconds long, so advancing by one second leaves room for a hide
 * followed by a show. The last test needs no windows and checks the conversion of dialog content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception_types.h"
#include "core/services/core.h"
#include "presentation/ui/activity_window.h"
#include "presentation/ui/hud_window.h"
#include "presentation/ui/loading_window.h"
#include "presentation/ui/message_dialog.h"
#include "presentation/ui/modal_window.h"
#include "presentation/ui/standard_window.h"
#include "presentation/ui/ui_service_test_fixture.h"

namespace Mirvalen::UI {
namespace {

class WindowKindsTest : public TestSupport::UIServiceTest {
protected:
    void SetUp() override
    {
        UIServiceTest::SetUp();
        // The list of windows to preload is empty, so the tests supply their own through
        // MakeWindow.
        Start(R"({"predefinedWindowsConfiguration": {"preloadedWindowsKitformsPaths": []}})");
    }
};

TEST_F(WindowKindsTest, APoolOriginShowsNumberedInstancesAndReusesTheLastReturned)
{
    // The flag is set through the callback so that it is in place when binding checks IsPoolOrigin
    // and creates the pool. The parent checks below depend on that.
    Window& popup = MakeWindow<Window>("Popup", 0.2f, [](Window& w) { w.useWindowPool = true; });
    ASSERT_NE(popup.GetTransform().Parent(), nullptr);
    EXPECT_EQ(popup.GetTransform().Parent()->GetGameObject().Name(), "Popup Pool");
    EXPECT_EQ(popup.GetTransform().Parent()->Parent()->GetGameObject().Name(), "CoreWindowsPools");

    // No instance is free at either call, so each show makes one: the pool's counter goes to 1 and
    // then 2, which gives the keys Popup1 and Popup2.
    popup.Show();
    popup.Show();
    AdvanceSeconds(1.0);
    auto* first = service->GetWindow<Window>("Popup1");
    auto* second = service->GetWindow<Window>("Popup2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsInstance() && first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_TRUE(popup.IsHidden()) << "the origin itself never shows";
    EXPECT_EQ(popup.GetLastWindowInstance(), second);

    // Popup2 was taken last, so the origin's Hide goes to it and Popup1 stays visible. The next
    // Hide finds Popup1 as the newest one left.
    popup.Hide();
    AdvanceSeconds(1.0);
    EXPECT_TRUE(second->IsHidden());
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(service->GetWindow("Popup2"), nullptr) << "a returned instance leaves the registry";
    popup.Hide();
    AdvanceSeconds(1.0);
    EXPECT_EQ(service->GetWindow("Popup1"), nullptr);

    // Both instances are free now, Popup2 returned first and Popup1 last. The show takes Popup1
    // again, the same object with its old key, instead of making a Popup3.
    popup.Show();
    AdvanceSeconds(1.0);
    EXPECT_EQ(service->GetWindow("Popup1"), first) << "the instance returned last comes back under its old key";
    EXPECT_TRUE(first->IsVisible());
    popup.Hide();
    AdvanceSeconds(1.0);
    // With nothing in use the origin has no instance to pass the hide to. Catching the exception
    // by hand lets the test compare its message too.
    try {
        popup.Hide();
        ADD_FAILURE() << "hiding an origin without instances throws";
    } catch (const ArgumentException& error) {
        EXPECT_STREQ(error.what(),
                     "Methods of a window using pooling cannot be used while there are no active instances.");
    }
}

TEST_F(WindowKindsTest, AnInstanceKeyAnotherWindowHoldsIsSkipped)
{
    // An ordinary window holds Toast1, so the pool's first instance tries number 1, finds the key
    // in use and settles on Toast2.
    Window& taken = MakeWindow<Window>("Toast1");
    Window& toast = MakeWindow<Window>("Toast", 0.2f, [](Window& w) { w.useWindowPool = true; });
    toast.Show();
    AdvanceSeconds(1.0);
    EXPECT_EQ(service->GetWindow("Toast1"), &taken);
    auto* instance = service->GetWindow<Window>("Toast2");
    ASSERT_NE(instance, nullptr) << "registered under the next free number, not left unregistered";
    EXPECT_TRUE(instance->IsVisible());
}

TEST_F(WindowKindsTest, StandardWindowsHandOverOneAfterTheOtherOrTogether)
{
    // Both modes run against the same service, so the keys carry a suffix to stay unique: A0 and
    // B0 in the first pass, A1 and B1 in the second.
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "simultaneous" : "sequential");
        const std::string n = together ? "1" : "0";
        const auto simultaneous = [together](StandardWindow& w) { w.supportsSimultaneousTransition = together; };
        StandardWindow& a = MakeWindow<StandardWindow>("A" + n, 0.2f, simultaneous);
        StandardWindow& b = MakeWindow<StandardWindow>("B" + n, 0.2f, simultaneous);
        Record(a, "A");
        Record(b, "B");
        a.Show();
        AdvanceSeconds(1.0);
        // Drops the events of the first show, so the exact lists below hold just the handover.
        events.clear();

        b.Show();
        AdvanceSeconds(1.0);
        if (together) {
            // With overlapping transitions the test checks only that B starts before A has
            // finished hiding; the sequential case can compare the whole event list.
            EXPECT_LT(IndexOf("B:willShow"), IndexOf("A:hidden")) << "both transitions run at once";
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"A:willHide", "A:hidden", "B:willShow", "B:shown"}));
        }
        EXPECT_TRUE(a.IsHidden());
        EXPECT_TRUE(b.IsVisible());
        EXPECT_EQ(service->GetTopHistoryWindow(), &b);
        // A is hidden but stays in the history below B. Hiding B then brings A back without the
        // test asking for it.
        EXPECT_EQ(service->GetWindowsHistory(), (std::vector<IWindow*>{&a, &b}));

        events.clear();
        b.Hide();
        AdvanceSeconds(1.0);
        if (together) {
            EXPECT_LT(IndexOf("A:willShow"), IndexOf("B:hidden")) << "the queue is skipped";
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"B:willHide", "B:hidden", "A:willShow", "A:shown"}));
        }
        EXPECT_TRUE(a.IsVisible());
        EXPECT_EQ(service->GetTopHistoryWindow(), &a);
        // Hides A as well, so the next pass does not start with a window of this one still on
        // screen.
        a.HideWithoutTransition();
        AdvanceSeconds(1.0);
    }
}

TEST_F(WindowKindsTest, UnderAModalWindowOnlyTheHudOverTheModalLayerStaysEnabled)
{
    struct Case {
        HudLayer layer;
        bool enabledUnderModal;
    };
    // The HUDs are made in this order, so index i pairs a window with its expected state in the
    // loop below.
    const Case cases[] = {{HudLayer::Default, false}, {HudLayer::OverStandard, false}, {HudLayer::OverModal, true}};
    std::vector<HudWindow*> huds;
    for (const Case& c : cases) {
        huds.push_back(&MakeWindow<HudWindow>("Hud" + std::to_string(static_cast<int>(c.layer)), 0.2f,
                                              [&](HudWindow& w) { w.hudLayer = c.layer; }));
        huds.back()->Show();
    }
    AdvanceSeconds(1.0);
    ModalWindow& modal = MakeWindow<ModalWindow>("Confirm");
    modal.Show();
    AdvanceSeconds(1.0);
    ASSERT_TRUE(modal.IsEnabled());
    for (std::size_t i = 0; i < huds.size(); ++i) {
        SCOPED_TRACE(huds[i]->Key());
        EXPECT_EQ(huds[i]->IsEnabled(), cases[i].enabledUnderModal);
        // The extra request must change nothing: the first two HUDs stay disabled and the one over
        // the modal layer was enabled already.
        huds[i]->Enable();
        EXPECT_EQ(huds[i]->IsEnabled(), cases[i].enabledUnderModal) << "an enable under the lock is refused";
    }
    modal.Hide();
    AdvanceSeconds(1.0);
    // Hiding the modal window lifts the lock, and the two disabled HUDs come back without a call
    // from the test.
    for (HudWindow* hud : huds) EXPECT_TRUE(hud->IsEnabled()) << hud->Key();
}

TEST_F(WindowKindsTest, TheActivityWindowSkipsTheQueueAndAbsorbsBackRequests)
{
    // The two-second transition is still running when the check at 0.5 seconds is made, so the
    // activity window can be visible by then only if it did not wait in the queue.
    StandardWindow& slow = MakeWindow<StandardWindow>("Slow", 2.0f);
    ActivityWindow& activity = MakeWindow<ActivityWindow>("Activity");
    LoadingWindow& loading = MakeWindow<LoadingWindow>("Loading");
    EXPECT_EQ(service->PredefinedWindows().ActivityWindow(), dynamic_cast<IWindow*>(&activity));
    EXPECT_EQ(service->PredefinedWindows().LoadingWindow(), &loading);
    // Making the other two windows was enough to fill their slots. No message dialog was made, so
    // its slot is null.
    EXPECT_EQ(service->PredefinedWindows().MessageDialogWindow(), nullptr);

    slow.Show();
    activity.Show({}, {});
    AdvanceSeconds(0.5);
    EXPECT_TRUE(activity.IsVisible()) << "shown while the queued show still runs";
    EXPECT_EQ(service->GetCurrentFocusedWindow(), &activity);
    Core::RequestBack();
    // By now 3.5 seconds have passed in all, so the slow show has had time to finish and the
    // activity window must have outlasted both it and the back request.
    AdvanceSeconds(3.0);
    EXPECT_TRUE(activity.IsVisible());
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "ActivityWindow is blocking back requests during an activity."));
}

TEST_F(WindowKindsTest, MessageDialogContentMovesItsLegacyFieldsIntoLocalizedTexts)
{
    MessageDialogContent content;
    content.title = "quit_title";
    content.titleParams = {"Rovanta"};
    content.text = "quit_text";
    content.buttons = {"yes", "no"};
    content.Validate();
    EXPECT_EQ(content.titleContent.localizedEntry, Localization::LocalizedEntry("quit_title"));
    // Parameters are expected as entries built with false as the second argument, unlike the
    // title, text and button entries.
    EXPECT_EQ(content.titleContent.localizedTextParams,
              (std::vector<Localization::LocalizedEntry>{Localization::LocalizedEntry("Rovanta", false)}));
    EXPECT_EQ(content.textContent.localizedEntry, Localization::LocalizedEntry("quit_text"));
    ASSERT_EQ(content.buttonsContent.size(), 2u);
    EXPECT_EQ(content.buttonsContent[0].localizedEntry, Localization::LocalizedEntry("yes"));
    EXPECT_EQ(content.buttonsContent[1].localizedEntry, Localization::LocalizedEntry("no"));
    EXPECT_TRUE(content.buttonsContent[1].localizedTextParams.empty());
    EXPECT_TRUE(content.title.empty() && content.titleParams.empty() && content.text.empty());
    EXPECT_TRUE(content.buttons.empty() && content.buttonParams.empty());
}

} // namespace
} // namespace Mirvalen::UI
