/*
 * Drives the alpha, sound, particle, rotation, scale, shake and slide effectors, and the
 * controller that combines transform changes, straight from a description and a progress value,
 * without an Effect component around them. The Add helper turns a plain description into its typed
 * class and assigns it; the tests then call Process with a segment, or ProcessPlayForward with a
 * curve value. Alpha, sound and particle results are read at once, while transform results are
 * read after Frame(), because TransformationsController writes to the object in LateUpdate.
 * Expected log errors are caught with LogCapture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/particle_system.h"
#include "platform/math/random.h"
#include "platform/ui/graphic.h"
#include "presentation/effects/effector.h"
#include "presentation/effects/effects_test_fixture.h"
#include "testing/log_capture.h"
#include "testing/math_expect.h"

namespace Mirvalen::Effects {
namespace {

using Platform::Quaternion;
using Platform::Vector3;

// Test bodies call these helpers on top of the fixture's Panel and Canvas; each test builds its
// own objects.
class EffectorTest : public TestSupport::EffectsTest {
protected:
    // Make returns a plain EffectorData, so the values are copied into a fresh D before
    // assignment; an effector checks the class of its description and would refuse the base. The
    // EXPECT_TRUE makes a refused setup show up here instead of as a puzzling value later.
    template <typename E, typename D>
    E& Add(Platform::GameObject& object, const EffectorData& description)
    {
        auto& effector = object.AddComponent<E>();
        auto typed = std::make_shared<D>();
        typed->InitializeWithData(description);
        EXPECT_TRUE(effector.AssignData(typed));
        return effector;
    }
    // A quaternion and its negation describe the same rotation, so the dot product may be 1 or -1;
    // the absolute value accepts both.
    static void ExpectSameRotation(Quaternion a, Quaternion b)
    {
        EXPECT_NEAR(std::abs(Quaternion::Dot(a, b)), 1.0f, 1e-4f);
    }
    // Fills in only the behaviour and the progress; the other members keep their defaults.
    EffectBehaviour Segment(float progress, BehaviourType type = BehaviourType::Play)
    {
        EffectBehaviour b;
        b.Data.behaviour = type;
        b.Progress = progress;
        return b;
    }
};

// The panel carries both an image and a canvas group, so the test can tell which of the two the
// effector picked.
TEST_F(EffectorTest, AlphaFadesTheCanvasGroupBeforeAnImageAndSpansActAsSwitches)
{
    Platform::GameObject& panel = Panel();
    auto& image = *panel.GetComponent<Platform::UI::Image>();
    auto& group = panel.AddComponent<Platform::CanvasGroup>();
    EffectorData description = AlphaEffectorData::Make(0.2f, 1.0f);
    // With start and end both at 0.5 there is no length to interpolate over: progress 0.49 must
    // give the start alpha 0.2 and 0.51 the end alpha 1.
    description.spanStart = description.spanEnd = 0.5f;
    auto& alpha = Add<AlphaEffector, AlphaEffectorData>(panel, description);
    const auto line = Platform::AnimationCurve::Linear(0, 0, 1, 1);
    EffectBehaviour at = Segment(0.49f);
    alpha.Process(line, &at, false);
    EXPECT_FLOAT_EQ(group.alpha, 0.2f);
    at.Progress = 0.51f;
    alpha.Process(line, &at, false);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f) << "a span without length switches in the middle";
    EXPECT_EQ(image.color.a, 1.0f) << "the image is left alone";
    // Played in reverse, 0.51 counts as 1 - 0.51 = 0.49, which lies before the switch, so the
    // start alpha returns.
    EffectBehaviour back = Segment(0.51f, BehaviourType::PlayReverse);
    alpha.Process(line, &back, false);
    EXPECT_FLOAT_EQ(group.alpha, 0.2f);

    auto& scale = Add<ScaleEffector, ScaleEffectorData>(panel, ScaleEffectorData::Make({1, 1, 1}, {2, 2, 2}));
    // Add has already given this effector a valid description; a refused one must not leave the
    // old one in place, so Data() is null afterwards.
    EXPECT_FALSE(scale.AssignData(std::make_shared<AlphaEffectorData>())) << "a description of another class";
    EXPECT_EQ(scale.Data(), nullptr);
}

// Records what the sound effector asks for.
class RecordingAudio final : public CoreService, public virtual Audio::IAudioService {
public:
    void OnInitialize() override {}
    void OnDeinitialize() override {}
    struct Source final : Audio::ICoreAudioSource {
        bool playing = true;
        bool IsPlaying() const override { return playing; }
        void Stop() override { playing = false; }
    };
    std::vector<std::string> played;
    // Shares ownership of the newest source with the caller, so the test can still ask whether it
    // was stopped.
    std::shared_ptr<Source> last;
    std::shared_ptr<Audio::ICoreAudioSource> Play(const std::string& key) override
    {
        played.push_back(key);
        last = std::make_shared<Source>();
        return last;
    }
};

// Playing must follow the passes, not the number of calls: a curve that rests at 1 calls the
// effector again and again.
TEST_F(EffectorTest, SoundsAndParticlesFireOncePerPassAndReArmAtZero)
{
    auto audio = std::make_shared<RecordingAudio>();
    Core::SetAudio(audio);
    Platform::GameObject& box = Panel();
    auto& sound = Add<PlaySoundEffector, PlaySoundEffectorData>(box, PlaySoundEffectorData::Make("Ui/Whoosh"));
    Platform::GameObject& sparks = Make("Sparks");
    auto& system = sparks.AddComponent<Platform::ParticleSystem>();
    auto& burst = Add<PlayParticleEffector, PlayParticleEffectorData>(box, PlayParticleEffectorData::Make(&sparks));
    // The repeated 1.0 values must not play again, and the later 0.0 re-arms both effectors. The
    // list ends at 0.2, so the second play has to come well before the curve reaches 1 again.
    for (float t : {0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0.2f}) { // two passes; the curve holds at 1 for a while
        sound.ProcessPlayForward(t, false);
        burst.ProcessPlayForward(t, false);
    }
    EXPECT_EQ(audio->played, (std::vector<std::string>{"Ui/Whoosh", "Ui/Whoosh"}));
    EXPECT_EQ(system.PlayCount(), 2);
    sound.Reset();
    burst.Reset();
    EXPECT_FALSE(audio->last->IsPlaying()) << "the reset stops the sound it started";
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(system.ClearCount(), 1);

    Testing::LogCapture log;
    auto& silent = Add<PlaySoundEffector, PlaySoundEffectorData>(box, PlaySoundEffectorData::Make(""));
    silent.ProcessPlayForward(1.0f, false);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Audio key is not filled"));
    // The box itself is a valid object but has no ParticleSystem, so this reaches the missing
    // component case and not the missing object case.
    auto& lost = Add<PlayParticleEffector, PlayParticleEffectorData>(box, PlayParticleEffectorData::Make(&box));
    lost.ProcessPlayForward(1.0f, false);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Particle system not found in object"));
    // Unlike the scale effector above, which ends up with no description, a sound effector that
    // refuses one still holds a typed, empty description.
    auto& wrong = box.AddComponent<PlaySoundEffector>();
    EXPECT_FALSE(wrong.AssignData(std::make_shared<AlphaEffectorData>()));
    EXPECT_NE(dynamic_cast<const PlaySoundEffectorData*>(wrong.Data()), nullptr) << "an empty sound description instead";
    // Takes the recorder out of Core, so it does not outlive this test as the audio service.
    Core::SetAudio(nullptr);
}

// Interpolating between two quaternions takes the shorter arc, so a turn of more than 180 degrees
// needs a point in between to keep its direction: 0 to 200 directly would go 160 degrees
// backwards.
TEST_F(EffectorTest, RotationsTurnThroughControlPointsAndSurviveAnOvershootingCurve)
{
    Platform::GameObject& dial = Panel();
    auto& wide = Add<RotateEffector, RotateEffectorData>(dial, RotateEffectorData::Make({0, 0, 0}, {0, 0, 200}));
    ASSERT_EQ(wide.ControlPoints().size(), 3u) << "0, 100 and 200 degrees";
    ExpectSameRotation(wide.ControlPoints()[1], Quaternion::Euler(0, 0, 100));
    // With three points there are two pieces: 0.75 * 2 = 1.5, which is halfway through the second
    // piece, so 100 + 0.5 * 100 = 150 degrees.
    ExpectSameRotation(wide.RotationAt(0.75f), Quaternion::Euler(0, 0, 150)); // the long way round
    auto& narrow = Add<RotateEffector, RotateEffectorData>(Panel("Small"), RotateEffectorData::Make({0, 0, 0}, {0, 0, 150}));
    EXPECT_EQ(narrow.ControlPoints().size(), 2u);

    // An override curve that dips below 0 and rises above 1 stays on the end pieces.
    ExpectSameRotation(wide.RotationAt(-0.2f), Quaternion::Euler(0, 0, 0));
    // Holding at the end gives 200; carrying on along the last piece would give 260.
    ExpectSameRotation(wide.RotationAt(1.3f), Quaternion::Euler(0, 0, 200));
    EffectBehaviour at = Segment(0.75f);
    wide.Process(Platform::AnimationCurve::Linear(0, 0, 1, 1), &at, false);
    Frame();
    ExpectSameRotation(dial.GetTransform().LocalRotation(), Quaternion::Euler(0, 0, 150));
}

// Four octaves divide the progress into quarters, and each quarter has its own shake target.
TEST_F(EffectorTest, ShakeRecalculatesAtEachOctaveAndFadesOut)
{
    Platform::GameObject& box = Panel();
    auto& shake = Add<ShakeEffector, ShakeEffectorData>(box, ShakeEffectorData::Make(4, {10, 10, 0}, {0, 0, 8}));
    // A fixed seed keeps the run repeatable. The generator is passed by address, so it must live
    // as long as the effector draws from it.
    Platform::Random random(11);
    shake.SetRandom(&random);
    const Vector3 rest = box.GetComponent<Platform::RectTransform>()->AnchoredPosition3D();
    std::vector<int> octaves;
    for (float p = 0.05f; p < 1.0f; p += 0.05f) {
        shake.ProcessPlayForward(p, false);
        // Notes an octave only when it changes, so the list shows a skipped octave, a repeated one
        // or a step back.
        if (octaves.empty() || octaves.back() != shake.CurrentOctave()) octaves.push_back(shake.CurrentOctave());
    }
    EXPECT_EQ(octaves, (std::vector<int>{0, 1, 2, 3}));
    shake.ProcessPlayForward(1.0f, false);
    Frame();
    Testing::ExpectNear(box.GetComponent<Platform::RectTransform>()->AnchoredPosition3D(), rest);
    ExpectSameRotation(box.GetTransform().LocalRotation(), Quaternion::Identity());
    EXPECT_EQ(shake.CurrentOctave(), 0);

    // The same seed shakes the same way.
    Platform::GameObject& twin = Panel("Twin");
    auto& again = Add<ShakeEffector, ShakeEffectorData>(twin, ShakeEffectorData::Make(4, {10, 10, 0}, {0, 0, 8}));
    Platform::Random first(5);
    Platform::Random second(5);
    // The generators are swapped before both resets, so both effectors begin from the same state
    // with untouched generators of equal seed.
    shake.SetRandom(&first);
    again.SetRandom(&second);
    shake.Reset();
    again.Reset();
    // These values fall into octaves 0, 1 and 2, so the comparison covers several recalculations
    // and not just the first.
    for (float p : {0.1f, 0.3f, 0.6f}) {
        shake.ProcessPlayForward(p, false);
        again.ProcessPlayForward(p, false);
    }
    Frame();
    // Panel puts both boxes at the same place, so the rest position taken from the first serves
    // for the twin as well.
    EXPECT_EQ(box.GetComponent<Platform::RectTransform>()->anchoredPosition - Platform::Vector2(rest.x, rest.y),
              twin.GetComponent<Platform::RectTransform>()->anchoredPosition - Platform::Vector2(rest.x, rest.y));
}

// Two ids stand for two effectors on one object: offsets add up, relative scales multiply.
TEST_F(EffectorTest, TheControllerComposesContributionsAndAdoptsOutsideMoves)
{
    Platform::GameObject& box = Panel();
    auto& rect = *box.GetComponent<Platform::RectTransform>();
    const Platform::Vector2 rest = rect.anchoredPosition;
    auto& controller = box.AddComponent<TransformationsController>();
    controller.Initialize();
    const int a = controller.Register();
    const int b = controller.Register();
    EXPECT_EQ(a, 2);
    controller.UpdatePosition(a, {10, 0, 0});
    controller.UpdatePosition(b, {0, 5, 0});
    controller.UpdateRelativeScale(a, {2, 2, 2});
    controller.UpdateRelativeScale(b, {0.5f, 0.5f, 0.5f});
    Frame();
    EXPECT_EQ(rect.anchoredPosition, rest + Platform::Vector2(10, 5));
    Testing::ExpectNear(box.GetTransform().LocalScale(), {1, 1, 1});
    // The absolute scale replaces only the resting scale; both factors still apply, so 3 * 2 * 0.5
    // = 3.
    controller.SetAbsoluteScale(b, {3, 3, 3});
    Frame();
    Testing::ExpectNear(box.GetTransform().LocalScale(), {3, 3, 3});

    rect.anchoredPosition += Platform::Vector2(0.04f, 0); // a small outside move is undone at the next application
    // The same offset is sent again because the controller writes a position only after an update
    // has marked it dirty.
    controller.UpdatePosition(a, {10, 0, 0});
    Frame();
    EXPECT_NEAR(rect.anchoredPosition.x, rest.x + 10, 1e-4f);
    rect.anchoredPosition += Platform::Vector2(0.06f, 0); // a larger one becomes the resting place
    controller.UpdatePosition(a, {10, 0, 0});
    Frame();
    // The adopted place already contains the first offset of 10 plus the move of 0.06, and the
    // offset is then added once more: rest + 20.06.
    EXPECT_NEAR(rect.anchoredPosition.x, rest.x + 10.06f + 10, 1e-3f);

    Testing::LogCapture log;
    // The id counts as taken because UpdatePosition stored an offset under it; it comes back
    // unchanged, with an error in the log.
    EXPECT_EQ(controller.Register(a), a);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "The transform effect is already registered. This may be a bug"));
}

// The box rests at x = 960. To stand just outside, its left edge must be at 1920, so its centre is
// at 1920 + 100 = 2020 and the origin, measured from rest, is 2020 - 960 = 1060.
TEST_F(EffectorTest, AnOffScreenSlideStartsJustOutsideTheCanvasEdge)
{
    Platform::GameObject& box = Panel(); // 200 x 100 at the centre of the 1920 x 1080 screen
    auto& slide = Add<SlideEffector, SlideEffectorData>(box, SlideEffectorData::Make(SlideDirection::Right, true));
    const float rest = box.GetComponent<Platform::RectTransform>()->Position().x;
    slide.ProcessPlayForward(0.0f, true);
    Frame();
    EXPECT_NEAR(box.GetComponent<Platform::RectTransform>()->Position().x - 100, 1920, 1e-3f)
        << "its left edge at the screen's right edge";
    slide.ProcessPlayForward(1.0f, true);
    Frame();
    EXPECT_NEAR(box.GetComponent<Platform::RectTransform>()->Position().x, rest, 1e-3f);
    Testing::ExpectNear(slide.Origin(), {1060, 0, 0});

    auto& nudge = Add<SlideEffector, SlideEffectorData>(Panel("Nudge"),
                                                        SlideEffectorData::Make(SlideDirection::Custom, false, {0, 30, 0}));
    nudge.ProcessPlayForward(1.0f, false);
    // No frame is needed here, since the origin is read from the effector and not from the
    // transform.
    Testing::ExpectNear(nudge.Origin(), {0, 30, 0}); // without off-screen the offset is the origin
}

} // namespace
} // namespace Mirvalen::Effects
