// The course recorder: drives every normal level of the shipped game with the path-following steering helper
// (the CarSteeringAI each level template carries with its path) and writes the level's input script,
// assets/InputScripts/level_N.json: the press of the HUD's drive control that starts the level, then what a finger
// on the steering wheel did, then both fingers lifted. Re-record after a change to the physics,
// the vehicles or the courses:
//
//   cmake --build --preset dev --target rovanta_record_courses && build/dev/app/rovanta_record_courses
//
// A course the helper cannot finish with three lives fails here, and its old script is left as it was.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "app/course_test_session.h"
#include "game/vehicle/car_steering_ai.h"

namespace {

using namespace Rovanta;

// How far ahead of the car the helper looks (further the faster it goes, so that it turns in time and does not
// overshoot the line), and how the finger turns the wheel while the helper asks to steer.
constexpr float LookAhead = 6.0f;         // m ahead of the car's centre at rest
constexpr float LookAheadPerSpeed = 0.5f;  // m more per m/s
constexpr float SteerWhileOn = 0.45f;    // steering value held while the helper asks to steer
constexpr float FingerRate = 3.0f;        // steering value per second

struct RecordedStep {
    double time = 0.0;
    const char* type = "drag";
    Platform::Vector2 at{};
    const char* element = nullptr; // a step by name: finger 1 on this element
};

std::string Number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The position as the script stores it and the reader reads it back.
Platform::Vector2 AsStored(Platform::Vector2 at)
{
    auto stored = [](float v) {
        const std::string text = Number(v, 2);
        float parsed = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), parsed);
        return parsed;
    };
    return {stored(at.x), stored(at.y)};
}

std::string ToJson(const std::vector<RecordedStep>& steps)
{
    std::string json = "{\n  \"steps\": [\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        json += "    {\"time\": ";
        json += Number(steps[i].time, 4);
        json += ", \"type\": \"";
        json += steps[i].type;
        if (steps[i].element) {
            json += "\", \"pointer\": 1, \"element\": \"";
            json += steps[i].element;
            json += "\"}";
        } else {
            json += "\", \"x\": ";
            json += Number(steps[i].at.x, 2);
            json += ", \"y\": ";
            json += Number(steps[i].at.y, 2);
            json += "}";
        }
        json += i + 1 < steps.size() ? ",\n" : "\n";
    }
    json += "  ]\n}\n";
    return json;
}

class CourseRecorder : public Rovanta::Testing::CourseSession, public ::testing::WithParamInterface<int> {};

TEST_P(CourseRecorder, DrivesTheCourseToItsGoalAndWritesTheScript)
{
    const int level = GetParam();
    ASSERT_TRUE(StartCourse(level));
    auto* helper = Platform::FindObjectOfType<CarSteeringAI>();
    ASSERT_NE(helper, nullptr) << "the level template carries no path";
    auto& lookAhead = Platform::GameObject::Create("LookAhead", &drive->GetTransform());
    lookAhead.GetTransform().SetLocalPosition({0.0f, 0.0f, LookAhead});
    helper->SetParts(drive, lookAhead.GetTransform());

    const auto finger = Finger();
    std::vector<RecordedStep> steps;
    auto post = [&](const char* type, double time, Platform::Vector2 at) {
        at = AsStored(at);
        steps.push_back({time, type, at});
        if (std::string_view(type) == "down") input.Post(Platform::InputEvent::PointerDown(0, at));
        else if (std::string_view(type) == "up") input.Post(Platform::InputEvent::PointerUp(0, at));
        else input.Post(Platform::InputEvent::Drag(0, at));
    };

    // The same first two steps as the replay, played the same way: the press waits until the drive control can be
    // touched, and the script's time 0 is the frame that plays it.
    auto begin = CentredWheel();
    steps.push_back({0.0, "down", {}, DriveControl});
    steps.push_back({0.0, "down", AsStored(begin.steps[1].event.position)});
    PlayScript(std::move(begin));
    ASSERT_TRUE(PressDrive()) << "the drive control was never pressed:\n" << Story();
    const double start = Platform::Time::UnscaledTimeAsDouble();
    const float limit = LevelLoader::instance->LevelInPlay()->timeToEnd;
    float steering = 0.0f;
    while (!rules->IsResultDecided() && Platform::Time::UnscaledTimeAsDouble() - start < limit) {
        if (auto* body = drive->Rig()) {
            lookAhead.GetTransform().SetLocalPosition({0.0f, 0.0f, LookAhead + LookAheadPerSpeed * body->Velocity().Magnitude()});
        }
        pump.Frame();
        const float target = !drive->SteerOn() ? 0.0f : drive->SteerLeftRequested() ? -SteerWhileOn : SteerWhileOn;
        const float step = FingerRate * static_cast<float>(::Testing::FramePump::DefaultFrame);
        const float next = steering + std::clamp(target - steering, -step, step);
        if (next == steering) continue;
        steering = next;
        // Half a frame after this one: the next frame's start hands it over, in the recording and in a replay.
        post("drag", Platform::Time::UnscaledTimeAsDouble() - start + 0.01, finger.At(steering));
    }
    const double end = Platform::Time::UnscaledTimeAsDouble() - start + 0.01;
    post("up", end, finger.At(steering));
    steps.push_back({end, "up", {}, DriveControl});
    pump.Frames(30); // the win's end of frame work

    ASSERT_TRUE(rules->IsResultDecided()) << "the helper did not finish level " << level + 1 << " in time; the car is at "
                                          << drive->GetTransform().Position().x << ", "
                                          << drive->GetTransform().Position().z;
    ASSERT_TRUE(rules->levelPassed) << "level " << level + 1 << " ended without the win, the car at "
                                    << drive->GetTransform().Position().x << ", " << drive->GetTransform().Position().z
                                    << ":\n" << Story();
    ASSERT_EQ(rules->playerLives, 3) << "the helper lost a life on level " << level + 1 << ":\n" << Story();
    std::ofstream out(Rovanta::Testing::CourseScriptPath(level), std::ios::binary | std::ios::trunc);
    out << ToJson(steps);
    ASSERT_TRUE(out.good());
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CourseRecorder, ::testing::Range(0, Rovanta::Testing::ShippedNormalLevels));

} // namespace
