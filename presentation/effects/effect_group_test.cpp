/*
 * Runs an EffectGroup on a small window and checks where its effects stand and which callbacks
 * have been called. The fixture builds the window and a group with one second for each direction,
 * so elapsed seconds read directly as progress. Part adds fading children, and Note makes
 * callbacks that write to a shared journal, which shows both what was reported and in which order.
 * Time moves only when a test asks for frames or seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/effects/effect_group.h"
#include "presentation/effects/effects_test_fixture.h"
#include "testing/log_capture.h"

namespace Mirvalen::Effects {
namespace {

// Stands in for a window element: the group's root, and what makes a nested part its own.
class Element final : public Platform::Component {};

class EffectGroupTest : public TestSupport::EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        window = &Panel("Window");
        window->AddComponent<Element>();
        // The window carries an Element too, so a lone Element in the tree means that nothing is
        // nested.
        group = std::make_unique<EffectGroup>(*window->GetComponent<Element>(), [](const Platform::Component& c) {
            return dynamic_cast<const Element*>(&c) != nullptr;
        });
        group->ShowTransitionTime = 1.0f;
        group->HideTransitionTime = 1.0f;
    }
    void TearDown() override
    {
        // The group goes first, so its destructor can stop a running routine before the base
        // fixture cleans up.
        group.reset();
        EffectsTest::TearDown();
    }
    // A transition effect on a child of `parent` fading its own group.
    Platform::CanvasGroup& Part(const std::string& name, ControlMode mode, Platform::GameObject* parent = nullptr)
    {
        Platform::GameObject& object = Testing::ScreenRect(name, parent ? *parent : *window, {0, 0}, {10, 10});
        Effect& effect = FadeIn(object);
        effect.controlMode = mode;
        // FadeIn moves fadeGroup to the newest part, so a test with several parts has to keep each
        // returned reference.
        return *fadeGroup;
    }
    EffectGroup::Callback Note(std::string what)
    {
        return [this, what] { journal.push_back(what); };
    }

    Platform::GameObject* window = nullptr;
    std::unique_ptr<EffectGroup> group;
    std::vector<std::string> journal;
};

TEST_F(EffectGroupTest, HidingHalfwayThroughAShowFailsItAndHidesFromTheMirroredPlace)
{
    Platform::CanvasGroup& fade = Part("Fade", ControlMode::Transition);
    Frame();
    group->PlayShowTransition(Note("show ok"), Note("show failed"));
    AdvanceSeconds(0.5);
    const float reached = fade.alpha;
    EXPECT_NEAR(reached, 0.5f, 0.03f);
    group->PlayHideTransition(Note("hide ok"), Note("hide failed"));
    // The failure is reported inside the PlayHideTransition call, before any further frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"show failed"}));
    EXPECT_NEAR(group->TransitionProgress(), 1.0f - reached, 1e-5f);
    Frame();
    EXPECT_LT(fade.alpha, reached);
    EXPECT_GT(fade.alpha, reached - 0.05f) << "from where the show was";
    // Half a second of hiding is left, so 0.55 is enough; a hide from the fully shown state would
    // need a whole second.
    AdvanceSeconds(0.55);
    EXPECT_EQ(journal, (std::vector<std::string>{"show failed", "hide ok"}));
    EXPECT_EQ(fade.alpha, 0.0f);
    EXPECT_EQ(group->CurrentTransitionMode(), EffectState::Idle);
}

TEST_F(EffectGroupTest, ALongFrameAdvancesByATenthOfASecondOnly)
{
    Platform::CanvasGroup& fade = Part("Fade", ControlMode::Transition);
    Frame();
    group->PlayShowTransition({}, {}); // the first step runs at once, with this frame's time
    const float before = group->TransitionProgress();
    Frame(0.5);
    // Without the limit a frame of 0.5 s would add 0.5 to the one-second transition.
    EXPECT_NEAR(group->TransitionProgress() - before, 0.1f, 1e-5f);
    EXPECT_NEAR(fade.alpha, before + 0.1f, 1e-5f);
}

TEST_F(EffectGroupTest, OnlyTheEffectsOfTheDirectionPlayAndNestedElementsKeepTheirOwn)
{
    Platform::CanvasGroup& both = Part("Both", ControlMode::Transition);
    Platform::CanvasGroup& showOnly = Part("ShowOnly", ControlMode::TransitionShow);
    Platform::GameObject& nested = Testing::ScreenRect("Nested", *window, {0, 0}, {10, 10});
    // A second Element in the tree makes the search walk the children and leave this branch out,
    // instead of taking every effect below the window.
    nested.AddComponent<Element>();
    Platform::CanvasGroup& inner = Part("Inner", ControlMode::Transition, &nested);
    Frame();
    group->PlayImmediateShowTransition();
    EXPECT_EQ(group->Effects().size(), 2u) << "the nested element's effect is not the window's";
    EXPECT_EQ(both.alpha, 1.0f);

    group->PlayHideTransition(Note("hidden"), {});
    AdvanceSeconds(0.5);
    EXPECT_EQ(showOnly.alpha, 1.0f) << "a show-only effect stays shown during a hide";
    EXPECT_NEAR(both.alpha, 0.5f, 0.03f);
    // Makes 1.1 s in all: one second for the hide, and room for the extra step that reports
    // success.
    AdvanceSeconds(0.6);
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden"}));
    EXPECT_EQ(both.alpha, 0.0f);
    EXPECT_EQ(showOnly.alpha, 1.0f);
    // Had the hide reached this effect, its alpha would be 0 like that of the first part.
    EXPECT_EQ(inner.alpha, 1.0f) << "the nested element's effect was never placed";
}

TEST_F(EffectGroupTest, StoppingLeavesTheEffectsWhereTheyAreAndSucceeds)
{
    Platform::CanvasGroup& fade = Part("Fade", ControlMode::Transition);
    Frame();
    group->PlayShowTransition(Note("shown"), Note("failed"));
    AdvanceSeconds(0.3);
    const float at = fade.alpha;
    group->StopTransition();
    EXPECT_EQ(journal, (std::vector<std::string>{"shown"}));
    // A routine still running would have carried the fade on to about 0.8 by now.
    AdvanceSeconds(0.5);
    EXPECT_EQ(fade.alpha, at);
    EXPECT_EQ(group->CurrentTransitionMode(), EffectState::Idle);
}

TEST_F(EffectGroupTest, ADestroyedRootFailsTheTransitionWithAWarning)
{
    Part("Fade", ControlMode::Transition);
    Frame();
    Platform::Destroy(*window);
    Frame();
    // Capturing starts after the destruction, so the warning found below comes from the play
    // itself.
    Testing::LogCapture log;
    group->PlayShowTransition(Note("shown"), Note("failed"));
    // The group outlives its window here: gathering from an empty root finds nothing, and the
    // failure callback runs within the play call.
    EXPECT_EQ(journal, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "The target Scriptlet of Effect group is null"));
}

} // namespace
} // namespace Mirvalen::Effects
