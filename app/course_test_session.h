// CourseSession: one normal level of the shipped game played from a fresh install, for the course tests and the
// course recorder of app/: the real launch (LaunchTest) with the stored level index set first, the vehicle waited for
// and settled, then the level started the way a player starts it — a finger on the HUD's drive control, pressed by
// name through the real raycast once nothing covers it. Recording and replaying go through the same steps in the
// same frames, so a recorded script replays the drive exactly.
//
//   class CoursesTest : public Rovanta::Testing::CourseSession {};
//   TEST_F(CoursesTest, Drives) { ASSERT_TRUE(StartCourse(2)); PlayScript(ReadCourseScript(2)); ASSERT_TRUE(PressDrive()); }
//
// Input scripts begin with that press (finger 1 holds the drive control) and are timed from it: the steering wheel
// is touched at time 0 and turned from there.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/launch_test_fixture.h"
#include "game/input/input_script_reader.h"
#include "game/input/steering_wheel.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/menus/hud.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/engine/time.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta::Testing {

// The normal levels of the shipped level list (assets/Data/levels.json); a course test checks the count.
inline constexpr int ShippedNormalLevels = 8;

inline std::filesystem::path CourseScriptPath(int levelIndex)
{
    std::string name = "level_";
    name += std::to_string(levelIndex + 1);
    name += ".json";
    return Assets / "InputScripts" / name;
}

inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where a finger on the shipped steering wheel goes for a steering value: it touches the top of the wheel and turns
// around its centre, clockwise for a positive value (full lock at the wheel's maximum angle).
struct WheelFinger {
    static constexpr float Radius = 150.0f; // px from the wheel centre

    Platform::Vector2 centre{};
    float maxAngle = 180.0f; // degrees of turn for full lock

    Platform::Vector2 At(float steering) const
    {
        const float radians = steering * maxAngle * 3.14159265f / 180.0f;
        // Whole hundredths of a pixel, as a script stores them, so that a replay reads the same positions.
        auto round = [](float v) { return std::round(v * 100.0f) / 100.0f; };
        return {round(centre.x + Radius * std::sin(radians)), round(centre.y + Radius * std::cos(radians))};
    }
};

class CourseSession : public LaunchTest {
protected:
    // Launches the game with level `levelIndex` unlocked and runs until its vehicle stands on its wheels.
    bool StartCourse(int levelIndex)
    {
        Platform::StoredSettings::Current()->SetInt(LevelManager::UnlockedLevelKey, levelIndex);
        Launch();
        if (!RunUntil([] { return RearWheelDrive::Instance() && RearWheelDrive::Instance()->Rig(); }, 10.0)) return false;
        pump.Frames(10); // the car settles on its wheels
        rules = GameManager::instance;
        drive = RearWheelDrive::Instance();
        return rules && drive && LevelLoader::instance && LevelLoader::instance->actualLevelIndex == levelIndex;
    }

    WheelFinger Finger() const
    {
        WheelFinger finger;
        if (auto* wheel = Platform::FindObjectOfType<SteeringWheel>()) {
            const auto position = wheel->GetTransform().Position();
            finger.centre = {position.x, position.y};
            finger.maxAngle = wheel->MaxSteeringAngle();
        }
        return finger;
    }

    void PlayScript(Platform::InputScript script) { input.Play(std::move(script)); }

    // The HUD's drive control, held by finger 1 from the start of a script.
    static constexpr const char* DriveControl = "Hud/Drive";
    static Platform::InputScriptStep DrivePress() { return {0.0, Platform::InputEvent::PointerDown(1, {}), DriveControl}; }

    // Runs until the playing script's press of the drive control has started the level and the car drives.
    bool PressDrive()
    {
        return RunUntil([] { return HUD::instance && HUD::instance->driveClicked; }, 10.0) && rules->isLevelStarted &&
               drive->IsDriving();
    }

    // Runs until the level's result is decided or `seconds` have passed.
    bool RunToResult(double seconds)
    {
        return RunUntil([&] { return rules->IsResultDecided(); }, seconds);
    }

    // The drive control pressed, and a finger that touches the wheel and holds it centred.
    Platform::InputScript CentredWheel() const
    {
        Platform::InputScript script;
        script.steps = {DrivePress(), {0.0, Platform::InputEvent::PointerDown(0, Finger().At(0.0f))}};
        return script;
    }

    // The run's story as the engine log told it: the level's start, the lives lost and the result.
    std::string Story() const
    {
        std::string story;
        for (const auto& message : log.Messages()) {
            if (message.text.rfind("Level '", 0) != 0) continue;
            story += message.text;
            story += '\n';
        }
        return story;
    }

    Platform::Ref<GameManager> rules;
    Platform::Ref<RearWheelDrive> drive;
};

} // namespace Rovanta::Testing
