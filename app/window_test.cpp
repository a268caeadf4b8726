// The game in its window, as `rovanta --window` shows it: the real launch and the shipped content on a display of the
// test's own (Xvfb, Mesa's software OpenGL), frames read back and checked for what a person would see, and the
// player's mouse and keys reaching the game through the window's own event queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/launch_test_fixture.h"
#include "game/input/steering_wheel.h"
#include "game/levels/game_manager.h"
#include "game/levels/light_loader.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/text_mesh.h"
#include "platform/lights/render_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/view/window.h"
#include "sdk/twsdk.h"
#include "testing/virtual_display.h"

namespace {

using namespace Rovanta;
using Platform::Color;

constexpr int Width = 1280;
constexpr int Height = 720;

// Same hue and saturation: both colours scaled to their brightest channel, then compared channel by channel, so a
// lit surface matches its material whatever the light's strength.
bool SameHue(Color pixel, Color material, float tolerance = 0.2f)
{
    const float p = std::max({pixel.r, pixel.g, pixel.b});
    const float m = std::max({material.r, material.g, material.b});
    if (p < 0.05f || m <= 0.0f) return false;
    return std::fabs(pixel.r / p - material.r / m) < tolerance && std::fabs(pixel.g / p - material.g / m) < tolerance &&
           std::fabs(pixel.b / p - material.b / m) < tolerance;
}

bool Near(Color a, Color b, float tolerance = 0.03f)
{
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance;
}

// Pixels of `frame` inside [x0, x1) x [y0, y1) (screen pixels from the bottom left) that satisfy `test`.
template <typename Test>
int Count(const Platform::View::FrameImage& frame, int x0, int y0, int x1, int y1, Test test)
{
    int found = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) found += test(frame.At(x, y)) ? 1 : 0;
    return found;
}

void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void PushKey(Uint32 type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// Without a display (here: none named) there is no window, and the reason says so: rovanta then runs headless.
// First in the program, before a window's display connection exists.
TEST(WindowWithoutDisplayTest, OpensNoWindowAndSaysWhy)
{
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::optional<std::string>> kept;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        kept.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    std::string whyNot;
    EXPECT_EQ(Platform::View::Window::Open({}, whyNot), nullptr);
    EXPECT_TRUE(whyNot.starts_with("no display")) << whyNot;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i]) setenv(names[i], kept[i]->c_str(), 1);
    }
}

// One display for the whole program: the window's video connection lasts as long as the process.
::Testing::VirtualDisplay& Display()
{
    static ::Testing::VirtualDisplay display(Width, Height);
    return display;
}

class WindowTest : public Rovanta::Testing::LaunchTest {
protected:
    void SetUp() override
    {
        if (!Display()) GTEST_SKIP() << "no virtual display for the window: " << Display().WhyNot();
        std::string whyNot;
        window = Platform::View::Window::Open({.width = Width, .height = Height}, whyNot);
        // Only a machine that cannot show a window skips; the view's own failure fails.
        const bool cannot = whyNot.starts_with("no display") || whyNot.starts_with("no OpenGL");
        if (!window && cannot) GTEST_SKIP() << "the window cannot open on " << Display().Name() << ": " << whyNot;
        ASSERT_NE(window, nullptr) << whyNot;
    }
    void TearDown() override { window.reset(); }

    // One frame as rovanta runs it: the window's events, the engine's frame, the drawing.
    void Frame()
    {
        ASSERT_TRUE(window->PumpEvents(input));
        pump.Frame();
        window->Draw();
        window->Present();
    }
    template <typename F>
    bool FramesUntil(F done, double seconds)
    {
        for (double t = 0.0; t < seconds; t += ::Testing::FramePump::DefaultFrame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Launches and plays until level 1's car stands on its wheels in the level's light, and the camera has caught up.
    void PlayUntilTheCarStands()
    {
        Launch();
        ASSERT_TRUE(FramesUntil([] { return static_cast<bool>(RearWheelDrive::Instance()); }, 10.0)) << "no car";
        const auto drive = RearWheelDrive::Instance();
        ASSERT_TRUE(FramesUntil([&] { return drive->Rig() != nullptr; }, 1.0));
        for (int i = 0; i < 75; ++i) Frame(); // the light loader's half second, and the car settles
        ASSERT_NE(Platform::Camera::Main(), nullptr) << "the chase camera carries the view's camera";
    }
    Platform::View::FrameImage DrawnFrame()
    {
        window->Draw();
        auto frame = window->ReadFrame();
        window->Present();
        return frame;
    }

    std::unique_ptr<Platform::View::Window> window;
};

TEST_F(WindowTest, ShowsLevelOneWithTheCarBelowTheHorizonAndTheControlsWhereTheirRectanglesAre)
{
    PlayUntilTheCarStands();
    const auto frame = DrawnFrame();
    ASSERT_EQ(frame.width, Width);
    ASSERT_EQ(frame.height, Height);
    EXPECT_EQ(Platform::Screen::Width(), Width) << "the window tells the screen its size";

    // The car in its material's colour in the middle of the screen, below the centre; the sky above the horizon.
    const auto* body = RearWheelDrive::Instance()->GetGameObject().GetComponent<Platform::MeshRenderer>();
    ASSERT_NE(body, nullptr) << "the shipped car has a renderer";
    const int carPixels = Count(frame, Width * 2 / 5, Height / 5, Width * 3 / 5, Height / 2,
                                [&](Color c) { return SameHue(c, body->color); });
    EXPECT_GT(carPixels, Width * Height / 200) << "the car's colour below the screen's centre";
    EXPECT_EQ(Count(frame, Width * 2 / 5, Height / 2 + Height / 5, Width * 3 / 5, Height,
                    [&](Color c) { return SameHue(c, body->color); }),
              0)
        << "no car above the horizon";
    // Above the horizon the level's sky colour, where the camera's skybox would be.
    ASSERT_EQ(Platform::Camera::Main()->clearFlags, Platform::CameraClearFlags::Skybox);
    const Color sky = Platform::RenderSettings::ambientSkyColor;
    EXPECT_NE(sky, Platform::RenderSettings::DefaultSky) << "the level's lighting is applied";
    EXPECT_TRUE(Near(frame.At(Width / 2, Height - 4), sky)) << "the sky at the top centre";
    // Lit, not flat: the ground in front of the car is neither black nor the bare material.
    const Color ground = frame.At(Width / 2, 4);
    EXPECT_GT(ground.r + ground.g + ground.b, 0.3f);

    // Every opaque interface graphic on the screen at the centre of its rectangle, in its own colour, unless
    // something drawn later covers that point.
    std::vector<Platform::DrawCommand> drawn;
    for (const Platform::Canvas* canvas : Platform::Canvas::InDrawOrder()) {
        for (const Platform::DrawCommand& command : canvas->GetDrawList()) drawn.push_back(command);
    }
    int graphics = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Platform::DrawCommand& command = drawn[i];
        const auto centre = command.bounds.Center();
        // Panels wait outside the screen until they slide in.
        const bool onScreen = centre.x >= 0 && centre.y >= 0 && centre.x < Width && centre.y < Height;
        if (command.kind == Platform::DrawCommand::Kind::Text || command.alpha * command.color.a < 1.0f || !onScreen)
            continue;
        const auto covers = [&](const Platform::DrawCommand& later) { return later.bounds.Contains(centre); };
        const bool covered = std::any_of(drawn.begin() + static_cast<std::ptrdiff_t>(i) + 1, drawn.end(), covers);
        if (covered) continue;
        ++graphics;
        EXPECT_TRUE(Near(frame.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), command.color, 0.02f))
            << command.object << " at " << centre.x << ", " << centre.y;
    }
    EXPECT_GT(graphics, 0) << "the controls' canvas is drawn";

    // A safe area the device reports stays: the window changes the screen only when its own size changes.
    const Platform::Rect safe{0.0f, 40.0f, static_cast<float>(Width), static_cast<float>(Height - 80)};
    Platform::Screen::SetSafeArea(safe);
    Frame();
    EXPECT_EQ(Platform::Screen::SafeArea(), safe);
}

TEST_F(WindowTest, DrawsTheShippedLabelsTextsInTheirColourInsideTheirRectangles)
{
    PlayUntilTheCarStands();
    const auto shown = DrawnFrame();
    int labels = 0;
    for (Platform::UI::Text* label : Platform::FindObjectsOfType<Platform::UI::Text>()) {
        if (!label->IsActiveAndEnabled() || label->text.empty()) continue;
        const auto corners = label->GetRectTransform()->GetWorldCorners(); // bottom left first, top right third
        // Panels wait outside the screen until they slide in, and a smaller window leaves some controls out.
        const float cx = (corners[0].x + corners[2].x) / 2, cy = (corners[0].y + corners[2].y) / 2;
        if (cx < 0 || cy < 0 || cx >= Width || cy >= Height) continue;
        ++labels;
        const int x0 = static_cast<int>(corners[0].x), y0 = static_cast<int>(corners[0].y);
        const int x1 = static_cast<int>(corners[2].x), y1 = static_cast<int>(corners[2].y);
        const auto inLabel = [&](const Platform::View::FrameImage& image) {
            return Count(image, x0, y0, x1, y1, [&](Color c) { return Near(c, label->color, 0.05f); });
        };
        // The same frame without the text: what differs is the glyphs.
        const std::string text = label->text;
        label->text.clear();
        const auto without = DrawnFrame();
        label->text = text;
        const int glyphs = inLabel(shown) - inLabel(without);
        EXPECT_GT(glyphs, 60 * static_cast<int>(text.size())) << label->GetGameObject().Name() << " '" << text << "'";
        EXPECT_LT(glyphs, (x1 - x0) * (y1 - y0) / 2) << "glyphs, not a filled box: " << text;
    }
    EXPECT_GT(labels, 0) << "the HUD's labels are shown";
}

TEST_F(WindowTest, ShowsTheLevelsGoalTextOverTheCourseOnceTheCarDrivesIntoIt)
{
    PlayUntilTheCarStands();
    // What the drive control's first press does (a click on it is the test below): the level starts, the car drives.
    ASSERT_TRUE(GameManager::instance);
    GameManager::instance->isLevelStarted = true;
    RearWheelDrive::Instance()->StartDriving();
    input.Post(Platform::InputEvent::KeyDown(Platform::KeyCode::UpArrow));
    Platform::TextMesh* shown = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            for (auto* mesh : Platform::FindObjectsOfType<Platform::TextMesh>()) {
                if (!mesh->text.empty()) shown = mesh;
            }
            return shown != nullptr;
        },
        5.0))
        << "the goal sign shows its text";
    const auto with = DrawnFrame();
    const std::string text = shown->text;
    shown->text.clear();
    const auto without = DrawnFrame();
    shown->text = text;
    int glyphs = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            glyphs += Near(with.At(x, y), Color::White(), 0.05f) && !Near(without.At(x, y), Color::White(), 0.05f);
    EXPECT_GT(glyphs, 20 * static_cast<int>(text.size())) << "'" << text << "' in white over the course";
}

// The immediate-mode pass draws over the game: the testers' frames-per-second counter, as the facade shows it, darkens
// its box and writes its value in white.
TEST_F(WindowTest, DrawsTheImmediateModeBoxesAndLabelsOverTheGame)
{
    PlayUntilTheCarStands();
    // The counter's box: x 0.8..1 of the width, GUI y 0.75..0.85 of the height, so from the bottom 0.15..0.25.
    const int x0 = Width * 8 / 10, x1 = Width, y0 = Height * 15 / 100, y1 = Height * 25 / 100;
    const auto white = [](Color c) { return Near(c, Color::White(), 0.05f); };
    const auto brightness = [&](const Platform::View::FrameImage& image) {
        float sum = 0.0f;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += image.At(x, y).r + image.At(x, y).g + image.At(x, y).b;
        return sum;
    };
    const auto without = DrawnFrame();
    Quorvex::Tidewell::TWSDK::ShowFPSCounter(0.8f, 0.75f);
    for (int i = 0; i < 30; ++i) Frame();
    const auto with = DrawnFrame();
    EXPECT_LT(brightness(with), brightness(without)) << "the box is drawn over the scene";
    int digits = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) digits += white(with.At(x, y)) && !white(without.At(x, y));
    EXPECT_GT(digits, 20) << "its digits, in white where the game showed none";
    Quorvex::Tidewell::TWSDK::HideFPSCounter();
}

// The HUD's drive control, drawn where its rectangle is, starts the level when the mouse presses it, as a finger does.
TEST_F(WindowTest, AClickAtTheDriveControlStartsTheLevel)
{
    PlayUntilTheCarStands();
    Platform::RectTransform* control = nullptr;
    for (auto* rect : Platform::FindObjectsOfType<Platform::RectTransform>()) {
        const auto* parent = rect->GetTransform().Parent();
        if (rect->GetGameObject().Name() == "Drive" && parent && parent->GetGameObject().Name() == "Hud") control = rect;
    }
    ASSERT_NE(control, nullptr) << "the shipped HUD's drive control";
    const auto corners = control->GetWorldCorners();
    const float x = (corners[0].x + corners[2].x) / 2.0f, y = (corners[0].y + corners[2].y) / 2.0f;
    ASSERT_TRUE(x > 0 && x < Width && y > 0 && y < Height) << "on screen at " << x << ", " << y;
    // Its own graphic at its centre, in its colour.
    const auto* graphic = control->GetGameObject().GetComponent<Platform::UI::Image>();
    ASSERT_NE(graphic, nullptr);
    const auto frame = DrawnFrame();
    EXPECT_TRUE(Near(frame.At(static_cast<int>(x), static_cast<int>(y)), graphic->color, 0.02f));

    ASSERT_TRUE(GameManager::instance);
    EXPECT_FALSE(GameManager::instance->isLevelStarted);
    // Window coordinates run from the top left.
    PushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(x), Height - static_cast<int>(y));
    Frame();
    Frame();
    EXPECT_TRUE(GameManager::instance->isLevelStarted) << "the first press starts the level";
    EXPECT_TRUE(RearWheelDrive::Instance()->IsDriving()) << "and the car drives while the control is held";
    PushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(x), Height - static_cast<int>(y));
    Frame();
    Frame();
    EXPECT_FALSE(RearWheelDrive::Instance()->IsDriving()) << "releasing it brakes";
}

TEST_F(WindowTest, TheMouseIsOneFingerOnTheWheelAndTheKeysAreTheAxesAndTheBackKey)
{
    PlayUntilTheCarStands();
    auto* wheel = Platform::FindObjectOfType<SteeringWheel>();
    ASSERT_NE(wheel, nullptr);
    const auto centre = wheel->GetGameObject().GetComponent<Platform::RectTransform>()->Position();
    // Window coordinates run from the top left.
    const int cx = static_cast<int>(std::lround(centre.x)), cy = Height - static_cast<int>(std::lround(centre.y));

    PushMouse(SDL_MOUSEBUTTONDOWN, cx + 120, cy);
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_NEAR(input.Touches()[0].position.x, centre.x + 120, 1.0f);
    EXPECT_NEAR(input.Touches()[0].position.y, centre.y, 1.0f) << "screen pixels from the bottom";
    // A quarter turn clockwise around the wheel's centre steers right.
    for (int step = 1; step <= 8; ++step) {
        const double angle = step * (3.14159265 / 16);
        PushMouse(SDL_MOUSEMOTION, cx + static_cast<int>(120 * std::cos(angle)),
                  cy + static_cast<int>(120 * std::sin(angle)));
        Frame();
    }
    EXPECT_GT(wheel->SteeringValue(), 0.1f);
    PushMouse(SDL_MOUSEBUTTONUP, cx, cy + 120);
    Frame();
    Frame();
    EXPECT_TRUE(input.Touches().empty());

    struct KeyCase {
        SDL_Keycode key;
        const char* axis;
        float value;
    };
    for (const KeyCase& c : {KeyCase{SDLK_LEFT, "Horizontal", -1}, KeyCase{SDLK_RIGHT, "Horizontal", 1},
                             KeyCase{SDLK_UP, "Vertical", 1}, KeyCase{SDLK_DOWN, "Vertical", -1}}) {
        PushKey(SDL_KEYDOWN, c.key);
        Frame();
        EXPECT_EQ(input.GetAxis(c.axis), c.value) << SDL_GetKeyName(c.key);
        PushKey(SDL_KEYUP, c.key);
        Frame();
        EXPECT_EQ(input.GetAxis(c.axis), 0.0f) << SDL_GetKeyName(c.key);
    }
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Platform::KeyCode::Escape)) << "Escape is the back key";
}

} // namespace
