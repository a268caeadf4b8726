// The one-off hints on the real frame loop: the steering hint's loss count and blink timeline, once ever; the
// boost hint until the first click ever; the progress bar of a level-end panel.
#include <gtest/gtest.h>

#include <string>

#include "game/levels/game_manager.h"
#include "game/levels/rules_seams.h"
#include "game/menus/intro_txt_banner.h"
#include "game/menus/menu_manager.h"
#include "game/menus/progress_bar.h"
#include "game/menus/tutorial.h"
#include "platform/engine/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/graphic.h"
#include "testing/engine_fixture.h"
#include "testing/temp_directory.h"

namespace Rovanta {
namespace {

// Fixture with a GameManager already started, so a hint made in a test finds the rules instance
// and can subscribe to its lives.
class TutorialTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        rules = &Make("Rules").AddComponent<GameManager>();
        Frame();
    }

    // Makes a started steering hint with `remote` as its configured text. LoadConfig is called
    // directly, so a test need not wait out ReadDelay. Set the lives and the stored flag before
    // calling this, because Start reads both.
    Tutorial_Steering& Steering(const std::string& remote)
    {
        auto& steering = Make("Steering").AddComponent<Tutorial_Steering>();
        steering.tutorialPN = &Make("SteeringHint");
        // Start runs in this frame, so the hint object has to be assigned before it.
        Frame();
        steering.fdata = remote;
        steering.LoadConfig();
        return steering;
    }
    bool Shown(const Platform::Ref<Platform::GameObject>& hint) const { return hint->ActiveSelf(); }

    Testing::TemporaryDirectory directory;
    GameManager* rules = nullptr;
};

// Runs each remote text through a full count: the hint must stay hidden up to one loss short of
// the threshold and show at the next loss. The empty and the non-numeric text both fall back to 3.
TEST_F(TutorialTest, TheSteeringHintComesAtTheConfiguredLossCountAndCountsOnlyLosses)
{
    struct Case { const char* remote; int maxFails; };
    for (const Case c : {Case{"", 3}, Case{"abc", 3}, Case{"1", 1}, Case{"2", 2}}) {
        SCOPED_TRACE(std::string("remote '") + c.remote + "'");
        // The case before stored 1, which would keep this one's hint from showing.
        Platform::StoredSettings::Current()->SetInt(Tutorial_Steering::ShownKey, 0);
        rules->SetLives(3);
        auto& steering = Steering(c.remote);
        EXPECT_EQ(steering.maxFailCount, c.maxFails);
        rules->SetLives(3); // a restored life only updates the last count
        // Makes one loss fewer than the threshold. For 3, lives go to 2, back up to 3 and down to
        // 2 again, which is two losses; for 1 the loop does not run.
        for (int loss = 1; loss < c.maxFails; ++loss) {
            rules->SetLives(loss % 2 == 0 ? 3 : 2);
            if (loss % 2 == 0) rules->SetLives(2); // losses in another level add up
            EXPECT_FALSE(Shown(steering.tutorialPN));
        }
        // The deciding loss. With a threshold of 1 this is a drop from 3 straight to 1, which
        // still counts once.
        rules->SetLives(1);
        EXPECT_TRUE(Shown(steering.tutorialPN));
        EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(Tutorial_Steering::ShownKey, 0), 1);
        // Takes the component out before the next case, so it no longer reacts to the lives set
        // there.
        Platform::Destroy(steering.GetGameObject());
        Frame();
    }
}

// Samples the hint along the whole blink after a single loss, then checks that a second component
// respects the stored flag.
TEST_F(TutorialTest, TheSteeringHintBlinksOnItsTimelineOnceEver)
{
    rules->SetLives(3);
    auto& steering = Steering("1");
    rules->SetLives(2);
    struct Sample { double at; bool shown; };
    double now = 0.0;
    // Midway through each phase: shown 1.5 s, then three flashes of 1 s with 0.3 s gaps (each wait ends on the
    // first frame after it, so the phases drift by a frame each).
    for (const Sample s : {Sample{1.0, true}, {1.68, false}, {2.35, true}, {3.02, false}, {3.7, true}, {4.36, false},
                           {5.0, true}, {5.7, false}, {7.0, false}}) {
        // The samples hold times since the loss, while the clock is moved by steps, hence the
        // difference.
        AdvanceSeconds(s.at - now);
        now = s.at;
        EXPECT_EQ(Shown(steering.tutorialPN), s.shown) << "at " << s.at << " s";
    }
    EXPECT_EQ(steering.counts, 4);

    // This one starts at 2 lives with the flag already stored, so the loss below reaches its
    // threshold of 1 and still shows nothing.
    auto& again = Steering("1");
    rules->SetLives(1);
    EXPECT_FALSE(Shown(again.tutorialPN)) << "shown once per installation";
}

// Covers the case where the loss that reaches the threshold also leaves 0 lives: the flag is
// stored at once, but the hint waits for the blink.
TEST_F(TutorialTest, LosingTheLastLifeAtTheTriggeringCrashBlinksWithoutTheFirstShow)
{
    rules->SetLives(1);
    auto& steering = Steering("1");
    rules->SetLives(0);
    EXPECT_FALSE(Shown(steering.tutorialPN));
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(Tutorial_Steering::ShownKey, 0), 1);
    // The first flash starts after 1.5 s and 0.3 s, so 1.9 s falls just inside it.
    AdvanceSeconds(1.9);
    EXPECT_TRUE(Shown(steering.tutorialPN)) << "the blinking runs";
}

// Runs the boost hint with the flag unset and set. Unset, the hint is visible until the click;
// set, it is hidden from the start and the click changes nothing.
TEST_F(TutorialTest, TheBoostHintGoesAtTheFirstClickEver)
{
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        Platform::StoredSettings::Current()->SetInt(Tutorial_Boost::ShownKey, stored);
        auto& boost = Make("Boost").AddComponent<BoostSwitch>();
        auto& hint = Make("BoostHint");
        auto& tutorial = Make("BoostTutorial").AddComponent<Tutorial_Boost>();
        tutorial.tutorialPN = &hint;
        tutorial.boostSwitch = &boost;
        Frame();
        EXPECT_EQ(hint.ActiveSelf(), stored == 0);
        // The first pair of parentheses gets the event and the second raises it.
        boost.ButtonClicked()();
        EXPECT_FALSE(hint.ActiveSelf());
        EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(Tutorial_Boost::ShownKey, 0), 1);
        // Shown again by hand, so that a second hide would be noticed.
        hint.SetActive(true);
        boost.ButtonClicked()();
        EXPECT_TRUE(hint.ActiveSelf()) << "later clicks do nothing here";
        Platform::Destroy(tutorial.GetGameObject());
        Platform::Destroy(boost.GetGameObject());
        Frame();
    }
}

// Checks the bar's target for several levels, then its filling once the panel opens. The target is
// the level's last digit plus one, in tenths: level 6 gives 0.7, level 9 gives 1.0 and level 10
// starts over at 0.1.
TEST_F(TutorialTest, TheProgressBarShowsTheBlockOfTenAndFillsWhenItsPanelOpens)
{
    auto& menus = Make("Menus").AddComponent<MenuManager>();
    menus.panelTimeShow = 0.0f;
    auto& panelObject = Make("Success");
    auto& panel = panelObject.AddComponent<MenuPanel>();
    panel.menuPanelName = "END_WITH_SUCCESS";
    auto& progress = Make("Progress", &panelObject.GetTransform()).AddComponent<ProgressBar>();
    progress.bar = &Make("Bar").AddComponent<Platform::UI::Image>();
    progress.percentText = &Make("Percent").AddComponent<Platform::UI::Text>();
    Frame();
    struct Case { int level; float value; const char* text; };
    for (const Case c : {Case{0, 0.1f, "10"}, {2, 0.3f, "30"}, {6, 0.7f, "70"}, {9, 1.0f, "100"}, {10, 0.1f, "10"}}) {
        SCOPED_TRACE(c.level);
        progress.Refresh(c.level);
        EXPECT_FLOAT_EQ(progress.currentValue, c.value);
        EXPECT_EQ(progress.percentText->text, c.text);
        // Refresh sets the text at once but leaves the bar empty until the panel opens.
        EXPECT_EQ(progress.bar->fillAmount, 0.0f);
    }
    // The test does not assign this field; the bar sits below the panel's object and found it by
    // itself.
    EXPECT_EQ(progress.panel.Get(), &panel) << "the panel it sits on";
    menus.ShowPanel(panel);
    AdvanceSeconds(0.75);
    // The last case left a target of 0.1, so 0.05 is half filled; 0.8 s later the bar must have
    // reached the target.
    EXPECT_NEAR(progress.bar->fillAmount, 0.05f, 0.01f);
    AdvanceSeconds(0.8);
    EXPECT_FLOAT_EQ(progress.bar->fillAmount, 0.1f);
}

// Sends trigger contacts straight to the element, first from a plain collider and then from one on
// the vehicle layer, and follows the label through showing, timing out and a repeated contact.
TEST_F(TutorialTest, ATriggerShowsItsMessageOnceAndOnlyToThePlayersVehicle)
{
    Platform::PhysicsSystem physics(Engine());
    Platform::Layers::SetLayerName(8, "PlayerVehicle");
    auto& messageObject = Make("Message");
    messageObject.AddComponent<Platform::RectTransform>();
    messageObject.AddComponent<Platform::UI::Text>();
    auto& label = messageObject.AddComponent<Mirvalen::Localization::Label>();
    auto& tutorialObject = Make("Tutorial");
    tutorialObject.SetActive(false); // woken with its field set, as content wakes it
    tutorialObject.AddComponent<Tutorial>().tutorialMessage = &label;
    tutorialObject.SetActive(true);
    auto& element = Make("Element").AddComponent<Tutorial_Element>();
    element.tutorialMessage = "TAP TO BOOST";
    auto& other = Make("Ball").AddComponent<Platform::BoxCollider>();
    auto& car = Make("Car");
    // The layer is what sets the car apart from the ball, as both carry the same kind of collider.
    car.SetLayer(8);
    auto& body = car.AddComponent<Platform::BoxCollider>();
    Frame();
    EXPECT_FALSE(label.IsEnabled());

    Engine().SendTrigger(Platform::ContactPhase::Enter, element.GetGameObject(), other);
    EXPECT_FALSE(label.IsEnabled()) << "not the player's vehicle";
    // Also shows that the ball's contact did not use up the element.
    Engine().SendTrigger(Platform::ContactPhase::Enter, element.GetGameObject(), body);
    EXPECT_TRUE(label.IsEnabled());
    EXPECT_EQ(label.labelController.localizedStringKey, "TAP TO BOOST");
    AdvanceSeconds(2.1);
    EXPECT_FALSE(label.IsEnabled()) << "hidden after 2 s";
    Engine().SendTrigger(Platform::ContactPhase::Enter, element.GetGameObject(), body);
    EXPECT_FALSE(label.IsEnabled()) << "an element fires once";
}

// A level summary that does nothing; the intro card just needs one to exist.
class SummaryProbe final : public Platform::Component, public ILevelSummary {
public:
    void RefreshData(float, int, int, std::string_view, float) override {}
};

// Follows the intro card from waking off screen through its arrival, its stay and its departure,
// with zero duration and zero speed among the cases.
TEST_F(TutorialTest, TheIntroCardNeedsASummaryKeepsItsIconForAnIndexPastTheListAndAlwaysLeaves)
{
    auto& card = Make("Card");
    auto& dimmerObject = Make("Dimmer");
    auto& introObject = Make("Intro");
    introObject.SetActive(false);
    auto& intro = introObject.AddComponent<IntroTxtBanner>();
    intro.rectTrans = &card.AddComponent<Platform::RectTransform>();
    intro.dimmer = &dimmerObject.AddComponent<Platform::UI::Image>();
    intro.iconSprite = &Make("Icon").AddComponent<Platform::UI::Image>();
    intro.iconSprite->sprite = "Ui/Start";
    intro.spritesAvailable = {"Ui/Goal0", "Ui/Goal1"};
    introObject.SetActive(true);
    EXPECT_FALSE(card.ActiveSelf());
    EXPECT_EQ(card.GetTransform().LocalPosition().x, IntroTxtBanner::OffScreenX);

    intro.SetProperData(1, "Score a goal");
    EXPECT_FALSE(card.ActiveSelf()) << "nothing without a summary";
    Make("Summary").AddComponent<SummaryProbe>();
    struct Case { int index; const char* icon; float duration; float speed; };
    // Index 2 is one past the two icons, so the start icon stays. The other cases set the duration
    // or the speed to 0, and the card must still arrive and leave.
    for (const Case c : {Case{2, "Ui/Start", 0.5f, 1.0f}, {1, "Ui/Goal1", 0.0f, 1.0f}, {0, "Ui/Goal0", 0.5f, 0.0f}}) {
        SCOPED_TRACE(c.index);
        intro.timeToShowAndHide = c.duration;
        intro.animationSpeed = c.speed;
        intro.SetProperData(c.index, "Score a goal");
        EXPECT_EQ(intro.iconSprite->sprite, c.icon);
        EXPECT_TRUE(card.ActiveSelf());
        EXPECT_TRUE(intro.dimmer->raycastTarget) << "the dimmer catches input while the card comes";
        // Leaves 0.1 s of margin, so a duration of 0.5 s is sampled at 1.6 s and a duration of 0
        // at 1.1 s.
        AdvanceSeconds(1.0 + c.duration + 0.1);
        EXPECT_NEAR(card.GetTransform().LocalPosition().x, 0.0f, 1.0f) << "in place";
        EXPECT_NEAR(intro.dimmer->color.a, IntroTxtBanner::DimmerAlpha, 1e-4f);
        AdvanceSeconds(intro.timeToRemainOnScreen + c.duration + 0.2);
        EXPECT_FALSE(card.ActiveSelf()) << "gone again";
        EXPECT_FALSE(dimmerObject.ActiveSelf());
        EXPECT_FALSE(intro.dimmer->raycastTarget);
        EXPECT_EQ(card.GetTransform().LocalPosition().x, IntroTxtBanner::OffScreenX);
        // Puts the start icon back so that no case depends on the icon left by the one before.
        intro.iconSprite->sprite = "Ui/Start";
    }
}

} // namespace
} // namespace Rovanta
