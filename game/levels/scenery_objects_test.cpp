// Gates, quick-time events, goal texts, props and water on the real frame loop and physics, driven into by a
// vehicle body.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/levels/level_objects_test_support.h"
#include "game/levels/level_props.h"
#include "game/levels/level_seams.h"
#include "game/levels/level_texts.h"
#include "game/levels/mesh_renderer.h"
#include "game/levels/parking_gate.h"
#include "game/levels/quick_time_event.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/text_mesh.h"

namespace Rovanta {
namespace {

// The HUD and the intro banner as the game scene's screens would take the calls.
class ScreensProbe final : public Platform::Component, public IHud, public IIntroBanner {
public:
    // Counts the calls instead of keeping a flag, so a test can tell one hint from a repeated one.
    int releaseHints = 0;
    // Keeps each call's goal and text in order; the text is copied into a string because the view
    // may not outlive the call.
    std::vector<std::pair<int, std::string>> banners;
    void Brake() override {}
    void ShowReverse() override {}
    void HideReverse() override {}
    void ShowQarn() override {}
    void ShowTime(float) override {}
    void SetBallsCounter(int, int) override {}
    void ShowReleaseToBreak() override { ++releaseHints; }
    void SetProperData(int goal, std::string_view text) override { banners.emplace_back(goal, text); }
};

// Gives each test a loader, a screens probe and a vehicle, so the tests only build the scenery
// they are about.
class SceneryObjectsTest : public Testing::LevelObjectsTest {
protected:
    void SetUp() override
    {
        // Fetched before a test adds its objects, because QuickTimeEvent::Start subscribes to
        // restarts only if LevelLoader::instance is there.
        loader = &Loader();
        // The level rules look for the HUD and the banner in the loaded scenes, so being on an
        // object here is enough for the probe to be found.
        screens = &Make("Screens").AddComponent<ScreensProbe>();
        Vehicle();
    }

    LevelLoader* loader = nullptr;
    ScreensProbe* screens = nullptr;
};

TEST_F(SceneryObjectsTest, AParkingActivatorSwitchesTheGateOnceWithinFiveSecondsThenAgain)
{
    auto& gateObject = Make("Gate");
    auto& animator = gateObject.AddComponent<Platform::Animator>();
    auto& gate = gateObject.AddComponent<ParkingGate>();
    auto& activator = Volume("Activator").AddComponent<ParkingActivator>();
    activator.parkingGate = &gate;
    Frame();

    DriveInto(activator.GetGameObject());
    EXPECT_TRUE(gate.IsOpened());
    EXPECT_TRUE(animator.GetBool("Opening"));
    // As long as PulseSeconds, so the routine has lowered the boolean while the gate itself stays
    // open.
    AdvanceSeconds(0.5);
    EXPECT_FALSE(animator.GetBool("Opening")) << "a pulse of half a second";
    DriveAway();
    // The activator is still marked as used, so this second entry must neither flip the gate nor
    // start a Closing pulse.
    DriveInto(activator.GetGameObject());
    EXPECT_TRUE(gate.IsOpened()) << "driven through twice within 5 s";
    EXPECT_FALSE(animator.GetBool("Closing"));

    // Together with the half second above this makes the five seconds of ReArmSeconds, counted
    // from the first entry.
    AdvanceSeconds(4.5);
    DriveAway();
    // Leaving first matters: the activator reacts to an entry, not to a vehicle that is already
    // inside.
    DriveInto(activator.GetGameObject());
    EXPECT_FALSE(gate.IsOpened());
    EXPECT_TRUE(animator.GetBool("Closing"));
}

TEST_F(SceneryObjectsTest, AHoldTriggerHoldsTheGateAtItsMarkOnlyWhileTheVehicleIsUnderIt)
{
    auto& gate = Volume("Gate");
    auto& animator = gate.AddComponent<Platform::Animator>();
    auto& hold = gate.AddComponent<ParkingGate_HoldTillVehicleExitTrigger>();
    Frame();
    // Fired with no vehicle inside, so isEntered is false and PauseAnimator has to leave the speed
    // alone.
    animator.FireEvent(ParkingGate_HoldTillVehicleExitTrigger::PauseEvent);
    EXPECT_EQ(animator.speed, 1.0f) << "no vehicle came in yet";

    DriveInto(gate);
    animator.FireEvent(ParkingGate_HoldTillVehicleExitTrigger::PauseEvent);
    EXPECT_EQ(animator.speed, 0.0f);
    // A direct call is refused as well, because UnPauseAnimator looks at isExit, which is still
    // false.
    hold.UnPauseAnimator();
    EXPECT_EQ(animator.speed, 0.0f) << "still under the gate";
    // The exit alone restores the speed; no further call to UnPauseAnimator is needed.
    DriveAway();
    EXPECT_TRUE(hold.IsExit());
    EXPECT_EQ(animator.speed, 1.0f);
}

TEST_F(SceneryObjectsTest, AMovingEventArrivesAtItsTargetAtItsSpeedAndStays)
{
    auto& bridge = Make("Bridge");
    bridge.GetTransform().SetPosition({5, 1, 20});
    bridge.SetActive(false); // Awake, which takes the start, after the fields are set (as content sets them)
    auto& move = bridge.AddComponent<QTE_Move>();
    move.axisType = moveOnAxisType::Z_axis;
    move.distance = 10.0f;
    move.speed = 2.0f;
    bridge.SetActive(true);
    auto& activator = Volume("Activator").AddComponent<QuickTimeActivator>();
    activator.qtEvent = {&move};
    Frame();
    // The start z of 20 plus the distance of 10.
    EXPECT_EQ(move.TargetPoint().z, 30.0f);

    DriveInto(activator.GetGameObject());
    // At 2 m/s this covers about 8 of the 10 m, so the bridge is near z 28 and still short of its
    // target.
    AdvanceSeconds(4.0);
    EXPECT_LT(bridge.GetTransform().Position().z, 30.0f);
    // Brings the total to 5.1 s, enough for 10.2 m; the step is cut at the target, so the bridge
    // stops at exactly 30.
    AdvanceSeconds(1.1);
    EXPECT_FLOAT_EQ(bridge.GetTransform().Position().z, 30.0f);
    AdvanceSeconds(2.0);
    EXPECT_FLOAT_EQ(bridge.GetTransform().Position().z, 30.0f) << "it stays";
    // Only the chosen axis changes; x keeps its starting value.
    EXPECT_FLOAT_EQ(bridge.GetTransform().Position().x, 5.0f);
}

TEST_F(SceneryObjectsTest, ARestartReArmsTheEventsButNotTheActivator)
{
    auto& spinner = Volume("Spinner", {0, 0, 30});
    auto& rotate = spinner.AddComponent<QTE_Rotate>();
    rotate.rotateAxis = RotateAxis::Y_axis;
    rotate.rotateSpeed = 2.0f;
    auto& lampObject = Make("Lamp");
    auto& lamp = lampObject.AddComponent<Platform::Animator>();
    // Switched off first, so that the later check can only pass if StartEvent enabled it.
    lamp.SetEnabled(false);
    auto& animated = lampObject.AddComponent<QTE_Animator>();
    animated.animator = &lamp;
    auto& idleObject = Make("Idle");
    auto& idle = idleObject.AddComponent<Platform::Animator>();
    auto& fromIdle = idleObject.AddComponent<QTE_Animator>();
    fromIdle.animator = &idle;
    // Takes the other branch of StartEvent: the boolean named by boolFromIdle is set and the
    // animator's enabled state is left alone.
    fromIdle.animatorInIdle = true;
    fromIdle.boolFromIdle = "Wake";
    auto& activator = Volume("Activator").AddComponent<QuickTimeActivator>();
    // The spinner is left out of the list on purpose for the test: it has to start through its own
    // trigger.
    activator.qtEvent = {&animated, &fromIdle};
    Frame();

    DriveInto(activator.GetGameObject());
    EXPECT_TRUE(lamp.IsEnabled());
    EXPECT_TRUE(idle.GetBool("Wake"));
    EXPECT_TRUE(animated.CanPerformQTE());
    EXPECT_FALSE(animated.IsAlreadyVisited()) << "an activator does not visit";

    DriveInto(spinner); // its own trigger
    EXPECT_TRUE(rotate.IsAlreadyVisited());
    // Read after the entry, since the spinner may already have turned during the steps that
    // brought the vehicle in.
    const float before = spinner.GetTransform().EulerAngles().y;
    Frames(5); // five physics steps of 2 degrees
    EXPECT_NEAR(spinner.GetTransform().EulerAngles().y - before, 10.0f, 1e-3f);

    // Raises the restart signal that each event subscribed to in Start.
    loader->LevelRestarting();
    EXPECT_FALSE(rotate.CanPerformQTE());
    EXPECT_FALSE(rotate.IsAlreadyVisited());
    EXPECT_FALSE(animated.CanPerformQTE());
    EXPECT_TRUE(activator.IsAlreadyUsed()) << "only ResetActivator re-arms it";
    // The restart does not turn the spinner back; it only stops, so the angle is compared with the
    // one it had at that moment.
    const float stopped = spinner.GetTransform().EulerAngles().y;
    Frames(3);
    EXPECT_FLOAT_EQ(spinner.GetTransform().EulerAngles().y, stopped);
    // The restart had cleared the event's flag, so finding it true again shows that the activator
    // fired a second time.
    activator.ResetActivator();
    DriveAway();
    DriveInto(activator.GetGameObject());
    EXPECT_TRUE(animated.CanPerformQTE());
}

TEST_F(SceneryObjectsTest, AGoalTextShowsOnceForItsTimeAndARestartHidesItAtOnceAndTellsTheBannerAgain)
{
    auto& sign = Volume("Sign");
    sign.SetActive(false); // Awake, which writes the text, after the fields are set
    auto& text = Make("Text", &sign.GetTransform());
    // Hidden from the start, so that the text becoming active can only come from the trigger.
    text.SetActive(false);
    auto& mesh = text.AddComponent<Platform::TextMesh>();
    auto& goal = sign.AddComponent<TextToShowOnTrigger>();
    goal.txtIntro = textIntros::pushBallsIntoWater;
    goal.isActiveOnStart = true;
    goal.textObj = &text;
    goal.textMesh = &mesh;
    sign.SetActive(true);
    Frame();
    EXPECT_EQ(mesh.text, "Push All Balls into Water");
    // One call so far, made without any vehicle; each restart below adds another.
    EXPECT_EQ(screens->banners, (std::vector<std::pair<int, std::string>>{{13, "Push All Balls into Water"}}));

    DriveInto(sign);
    EXPECT_TRUE(text.ActiveSelf());
    // Just past the display time, so the delayed hide has run.
    AdvanceSeconds(2.1);
    EXPECT_FALSE(text.ActiveSelf());
    DriveAway();
    DriveInto(sign);
    EXPECT_FALSE(text.ActiveSelf()) << "once until a restart";

    // Re-arms the text after its single showing; without this the next ShowText would have nothing
    // to show.
    loader->LevelRestarting();
    goal.ShowText();
    EXPECT_TRUE(text.ActiveSelf());
    AdvanceSeconds(1.0);
    // Comes in the middle of the display, so both the text and its pending hide have to be ended.
    loader->LevelRestarting();
    EXPECT_FALSE(text.ActiveSelf()) << "hidden at once";
    EXPECT_FALSE(goal.IsActivated());
    // One call at the start and one for each of the two restarts.
    EXPECT_EQ(screens->banners.size(), 3u);
    goal.ShowText();
    // The text is still up at 1.5 s and was gone by 2.1 s. A hide left over from the display begun
    // 1.0 s before the restart would thus come due at most 1.1 s into this one, and the text would
    // already be hidden here.
    AdvanceSeconds(1.5);
    EXPECT_TRUE(text.ActiveSelf()) << "the stopped hide does not cut the new display short";
}

TEST_F(SceneryObjectsTest, TheReleaseToBrakeHintShowsOnTheFirstEntryOnly)
{
    auto& hint = Volume("Hint").AddComponent<ReleaseToBreakActivate>();
    auto& silent = Volume("Silent", {0, 0, 20}).AddComponent<ReleaseToBreakActivate>();
    // With the switch off the entry is still recorded as shown, but the HUD is not told.
    silent.releaseToBreak = false;
    Frame();
    DriveInto(hint.GetGameObject());
    DriveAway();
    DriveInto(hint.GetGameObject());
    DriveInto(silent.GetGameObject());
    // Three entries in all: the first gives the hint, the second is a repeat and the third belongs
    // to the silent volume.
    EXPECT_EQ(screens->releaseHints, 1);
    EXPECT_TRUE(silent.IsAlreadyShowed());
}

TEST_F(SceneryObjectsTest, APropFallsOnceTouchedAndEveryLevelLoadPutsItBack)
{
    auto& crate = Make("Crate");
    crate.GetTransform().SetPosition({0, 0, 10});
    crate.GetTransform().SetEulerAngles({0, 30, 0});
    auto& body = crate.AddComponent<Platform::Rigidbody>();
    // Kinematic, so gravity does not move the crate until the touch releases it.
    body.Configure({.isKinematic = true});
    crate.AddComponent<Platform::BoxCollider>().Configure({.size = {2, 2, 2}});
    auto& prop = crate.AddComponent<Destructible>();
    Frame();

    DriveInto(crate);
    EXPECT_TRUE(prop.CanBeDestructed());
    EXPECT_FALSE(body.IsKinematic());
    DriveAway();
    Frames(10);
    // There is no floor under the crate, so a height below its starting 0 shows that it is now a
    // free body.
    EXPECT_LT(crate.GetTransform().Position().y, 0.0f) << "it falls";

    // Only the loaded signal is raised and no level is really loaded, so the same crate can be
    // checked afterwards.
    loader->OnLevelLoaded("level_2");
    EXPECT_TRUE(body.IsKinematic());
    // The flag therefore does not tell whether the crate is loose at the moment; IsKinematic does.
    EXPECT_TRUE(prop.CanBeDestructed()) << "the knocked-loose flag stays";
    EXPECT_FLOAT_EQ(crate.GetTransform().Position().y, 0.0f);
    EXPECT_NEAR(crate.GetTransform().EulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(SceneryObjectsTest, RenderQueuesGoToTheMaterialsInOrderAsFarAsBothReach)
{
    // The cases cover equal counts, more materials than queues, and more queues than materials.
    // With 3 materials and one queue of 2500, the last two keep the default; with 1 material, the
    // second queue of 3100 is dropped.
    struct Case { std::size_t materials; std::vector<int> queues; std::vector<int> expected; };
    const Case cases[] = {
        {2, {3000, 3100}, {3000, 3100}},
        {3, {2500}, {2500, Material::DefaultRenderQueue, Material::DefaultRenderQueue}},
        {1, {3000, 3100}, {3000}},
    };
    for (const Case& c : cases) {
        auto& object = Make("Prop");
        // Kept inactive until both the materials and the queues are filled, because they are
        // applied when the object wakes.
        object.SetActive(false);
        object.AddComponent<MeshRenderer>().materials.resize(c.materials);
        object.AddComponent<SetRenderQueue>().m_queues = c.queues;
        object.SetActive(true);
        std::vector<int> queues;
        for (const Material& material : object.GetComponent<MeshRenderer>()->materials) queues.push_back(material.renderQueue);
        EXPECT_EQ(queues, c.expected);
    }
}

TEST_F(SceneryObjectsTest, AWaterOffsetThatReachesOneJumpsBackToItsWrapValue)
{
    auto& pool = Make("Pool");
    auto& renderer = pool.AddComponent<MeshRenderer>();
    renderer.materials.resize(1);
    // Starts x close to one, so that a single frame is enough to reach the wrap.
    renderer.materials[0].SetTextureOffset("_MainTex", {0.9f, -0.5f});
    auto& water = pool.AddComponent<PoolWater>();
    water.xVal = -0.25f;
    water.yVal = 0.5f;
    // x moves at 5/s (drawn from the forward-back range), y at 0.
    water.TextureLayers = {{.layerName = "_MainTex", .LeftRight = {0, 0}, .ForwardBack = {5, 5}}};
    Frame(); // Start reads the material's offset; the frame moves it by 0.1, to 1
    EXPECT_NEAR(renderer.materials[0].GetTextureOffset("_MainTex").x, 1.0f, 1e-4f);
    // The offset is now at one, so this frame sets it to xVal instead of adding another 0.1.
    Frame();
    EXPECT_FLOAT_EQ(renderer.materials[0].GetTextureOffset("_MainTex").x, -0.25f);
    // y never reaches one, so it keeps its own start and yVal of 0.5 is not used.
    EXPECT_FLOAT_EQ(renderer.materials[0].GetTextureOffset("_MainTex").y, -0.5f);
    EXPECT_FLOAT_EQ(water.Lr(), 5.0f);
}

} // namespace
} // namespace Rovanta
