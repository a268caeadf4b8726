#include "app/session_script.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "game/input/input_script_reader.h"

namespace Rovanta {
namespace {

using Platform::InputEvent;
using Platform::InputScriptStep;
using Steps = std::vector<InputScriptStep>;

// The fingers the shipped scripts use: the wheel, the drive control, and the one that presses the panels' controls.
constexpr int WheelFinger = 0;
constexpr int DriveFinger = 1;
constexpr int PanelFinger = 2;
constexpr const char* DriveControl = "Hud/Drive";
constexpr const char* GearControl = "Hud/GearSwitch";
constexpr double TapLength = 0.1; // s between a control's press and its release

// Level 2 with the wheel held centred: the car meets its first obstacle 4.5 s after the drive control's press (its
// fixed start, on the simulation's fixed frames); a moment later the gear control goes into reverse, and back to
// forward after a while, and the car meets the obstacle again 3.5 s later — until the third hit has taken the last
// life.
constexpr double FirstReverse = 4.6; // s after the drive control's press
constexpr double Reversing = 1.5;    // s in reverse after a hit
constexpr double RunUpAgain = 3.8;   // s forward from the end of the reverse to the next reverse
constexpr double LastRunUp = 4.8;    // s forward after the last reverse before the fingers lift
constexpr int Hits = 3;
// A player waits for the interstitial that follows the restart before pressing on (the simulated network shows it
// for three seconds), and for a car put in play by the garage to stand on its wheels before driving it.
constexpr double AfterTheRestart = 4.5;
constexpr double AfterTheGarage = 1.0;
// The bonus level ends on its last coin well within its 30 s; the fingers lift after that.
constexpr double BonusDrive = 20.0;
// In the playground the car is driven for a moment; the end screen comes when its clock has run out.
constexpr double PlaygroundDrive = 1.0;
// Back in level 4 the player looks at it for a while, then leaves the game.
constexpr double BeforeLeaving = 5.0;

class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Platform::InputScript Read(const std::filesystem::path& scripts, const std::string& name)
{
    std::ifstream in(scripts / name, std::ios::binary);
    if (!in) throw ReadError(name + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    auto read = ReadInputScript(text.str());
    if (!read.error.empty()) throw ReadError(name + ": " + read.error);
    if (read.script.steps.empty()) throw ReadError(name + ": no steps");
    return std::move(read.script);
}

bool OnPanel(const InputScriptStep& step) { return step.element.rfind("Menus/", 0) == 0; }

// A level's recorded drive: its press of the drive control, what the wheel did, both fingers lifted — without any
// panel presses the file may go on with.
Steps Drive(const std::filesystem::path& scripts, int level)
{
    const std::string name = "level_" + std::to_string(level) + ".json";
    Steps steps;
    for (auto& step : Read(scripts, name).steps) {
        if (!OnPanel(step)) steps.push_back(std::move(step));
    }
    if (steps.empty() || steps.front().element != DriveControl || steps.front().time != 0.0)
        throw ReadError(name + ": does not begin with the drive control's press");
    return steps;
}

// Where the recorded drives touch the wheel before turning it: the wheel's top, held centred.
Platform::Vector2 CentredWheel(const Steps& drive)
{
    for (const auto& step : drive) {
        if (step.element.empty() && step.event.kind == InputEvent::Kind::PointerDown && step.event.pointerId == WheelFinger)
            return step.event.position;
    }
    throw ReadError("the level drive never touches the wheel");
}

Steps Tap(const char* element, int finger = PanelFinger)
{
    return {{0.0, InputEvent::PointerDown(finger, {}), element}, {TapLength, InputEvent::PointerUp(finger, {}), element}};
}

// The drive control pressed with the wheel held centred, both lifted after `hold`.
Steps CentredRun(Platform::Vector2 wheel, double hold)
{
    return {{0.0, InputEvent::PointerDown(DriveFinger, {}), DriveControl},
            {0.0, InputEvent::PointerDown(WheelFinger, wheel)},
            {hold, InputEvent::PointerUp(WheelFinger, wheel)},
            {hold, InputEvent::PointerUp(DriveFinger, {}), DriveControl}};
}

// Into the first obstacle, and after each hit but the last a tap of the gear control into reverse, and one back.
Steps IntoTheWall(Platform::Vector2 wheel)
{
    Steps steps = {{0.0, InputEvent::PointerDown(DriveFinger, {}), DriveControl}, {0.0, InputEvent::PointerDown(WheelFinger, wheel)}};
    double at = FirstReverse;
    for (int hit = 1; hit < Hits; ++hit) {
        for (double gear : {at, at + Reversing}) {
            for (auto& step : Tap(GearControl)) {
                step.time += gear;
                steps.push_back(std::move(step));
            }
        }
        at += Reversing + (hit + 1 < Hits ? RunUpAgain : LastRunUp);
    }
    steps.push_back({at, InputEvent::PointerUp(WheelFinger, wheel)});
    steps.push_back({at, InputEvent::PointerUp(DriveFinger, {}), DriveControl});
    return steps;
}

// The session's timeline: each part timed from its first step, placed `after` seconds behind the last step so far.
class Timeline {
public:
    void Then(Steps part, double after = 0.0)
    {
        const double start = steps.empty() ? 0.0 : steps.back().time + after;
        const double first = part.empty() ? 0.0 : part.front().time;
        for (auto& step : part) {
            step.time = Round(start + step.time - first);
            steps.push_back(std::move(step));
        }
    }
    Platform::InputScript Script() && { return {std::move(steps)}; }

private:
    // Whole ten-thousandths, as the file stores them, so that the composed script is the one read back.
    static double Round(double time) { return static_cast<double>(static_cast<long long>(time * 10000.0 + 0.5)) / 10000.0; }
    Steps steps;
};

Steps Cut(Steps& steps, std::string_view element)
{
    auto at = steps.begin();
    while (at != steps.end() && at->element != element) ++at;
    Steps tail(std::make_move_iterator(at), std::make_move_iterator(steps.end()));
    steps.erase(at, steps.end());
    return tail;
}

Platform::InputScript Compose(const std::filesystem::path& scripts)
{
    const Steps level2 = Drive(scripts, 2);
    const Platform::Vector2 wheel = CentredWheel(level2);
    Timeline session;
    // Level 1 won, its reward multiplied for a video on the speedometer, the vehicle offer skipped.
    session.Then(Drive(scripts, 1));
    session.Then(Tap("Menus/Success/Speedometer"), 0.01);
    session.Then(Tap("Menus/NewVehicle/Skip"), 0.1);
    // Level 2 lost on its first obstacle, retried, and won.
    session.Then(IntoTheWall(wheel), 0.1);
    session.Then(Tap("Menus/Crashed/Retry"), 0.1);
    session.Then(level2, AfterTheRestart);
    session.Then(Tap("Menus/Success/Next/Collect"), 0.01);
    session.Then(Tap("Menus/NewVehicle/Skip"), 0.1);
    // Level 3: the shop car bought, the recorded car chosen again among the owned ones, then the drive.
    Steps garage = Read(scripts, "garage_purchase.json").steps;
    Steps close = Cut(garage, "Menus/Garage/Close");
    if (close.empty()) throw ReadError("garage_purchase.json: the garage is never closed");
    session.Then(std::move(garage), 0.1);
    // The first of the owned cars' buttons (all named after their template) is the catalogue's first car, the default.
    session.Then(Tap("Menus/Garage/Owned/Content/OwnedButton"), 1.0);
    session.Then(std::move(close), 1.0);
    session.Then(Drive(scripts, 3), AfterTheGarage);
    session.Then(Tap("Menus/Success/Next/Collect"), 0.01);
    session.Then(Tap("Menus/NewVehicle/StarterKit/GetKit"), 0.1);
    session.Then(Tap("Menus/NewVehicle/LoseItToPlayIt"), 0.5);
    // The bonus level offered next: its video, its coins, the way on to level 4.
    session.Then(Tap("Menus/BonusLevelOffer/WatchVideo"), 0.1);
    session.Then(CentredRun(wheel, BonusDrive), 0.1);
    session.Then(Tap("Menus/TimesUp/GoOn"), 0.1);
    // The playground from level 4's HUD, to the end of its clock and back.
    session.Then(Read(scripts, "playground_entry.json").steps, 0.1);
    // The drive control alone: the car goes a little way straight on and stops.
    session.Then({{0.0, InputEvent::PointerDown(DriveFinger, {}), DriveControl},
                  {PlaygroundDrive, InputEvent::PointerUp(DriveFinger, {}), DriveControl}},
                 0.1);
    session.Then(Tap("Menus/TimesUp/TimesUpInPlayground/BackToLevels"), 0.1);
    session.Then({{0.0, InputEvent::Close()}}, BeforeLeaving);
    return std::move(session).Script();
}

std::string Number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string_view TypeName(InputEvent::Kind kind)
{
    switch (kind) {
    case InputEvent::Kind::PointerDown: return "down";
    case InputEvent::Kind::Drag: return "drag";
    case InputEvent::Kind::PointerUp: return "up";
    case InputEvent::Kind::KeyDown: return "keyDown";
    case InputEvent::Kind::KeyUp: return "keyUp";
    case InputEvent::Kind::Close: return "close";
    }
    return "";
}

} // namespace

SessionScriptResult MakeSessionScript(const std::filesystem::path& scripts)
{
    try {
        return {Compose(scripts), {}};
    } catch (const ReadError& error) {
        return {{}, error.what()};
    }
}

std::string InputScriptJson(const Platform::InputScript& script)
{
    std::string json = "{\n  \"steps\": [\n";
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const InputScriptStep& step = script.steps[i];
        const InputEvent& event = step.event;
        json += "    {\"time\": ";
        json += Number(step.time, 4);
        json += ", \"type\": \"";
        json += TypeName(event.kind);
        json += "\"";
        if (event.kind == InputEvent::Kind::Close) {
            // The step is its time and its type.
        } else if (event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp) {
            json += ", \"key\": \"";
            json += Platform::KeyCodeName(event.key);
            json += "\"";
        } else {
            if (event.pointerId != 0) {
                json += ", \"pointer\": ";
                json += std::to_string(event.pointerId);
            }
            if (!step.element.empty()) {
                json += ", \"element\": \"";
                json += step.element;
                json += "\"";
            } else {
                json += ", \"x\": ";
                json += Number(event.position.x, 2);
                json += ", \"y\": ";
                json += Number(event.position.y, 2);
            }
        }
        json += i + 1 < script.steps.size() ? "},\n" : "}\n";
    }
    json += "  ]\n}\n";
    return json;
}

} // namespace Rovanta
