// The game in its window under Mesa's software renderer (on an Xvfb display of the benchmark's own): level 1 started
// as rovanta starts it (the real launch and the shipped content, the HUD and the controls on screen), its car
// standing at the start, one frame per iteration as `rovanta --window` runs it — the window's events, the engine's
// frame, the drawing and the swap — on a manual clock of 1/60 s per frame, so every run shows the same frames.
// "frame_ms" is the wall time per frame; "draw_share" the part of it spent drawing (gathering the model and drawing
// the scene and the canvases, up to a finished picture).
//   build/release/bench/view_bench [--benchmark_min_time=5]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/framework_launch.h"
#include "core/content/content_loader.h"
#include "core/content/content_scene_source.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/engine/engine.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/resources/application.h"
#include "platform/vendors/remote_config_platform.h"
#include "platform/vendors/simulated_vendors.h"
#include "platform/view/window.h"
#include "testing/manual_clock.h"
#include "testing/virtual_display.h"

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

// The game in its window, started once and shared by the benchmark's repeated runs (a window's display connection
// lasts for the process); Close ends it before the program does.
class Session {
public:
    static Session& Get()
    {
        if (!current) current = std::make_unique<Session>();
        return *current;
    }
    static void Close() { current.reset(); }

    Session()
    {
        if (!display) {
            error = "no virtual display: " + display.WhyNot();
            return;
        }
        std::string whyNot;
        window = Platform::View::Window::Open({.width = Width, .height = Height}, whyNot);
        if (!window) {
            error = "no window: " + whyNot;
            return;
        }
        // A fresh install: the shipped content, stored data in a folder of this run's own.
        std::filesystem::remove_all(data);
        auto directories = Platform::Application::DefaultDirectories(ROVANTA_ASSETS_DIR);
        directories.persistentDataPath = data / "persistent";
        directories.temporaryCachePath = data / "cache";
        directories.packedResourcesPath = ROVANTA_PACKED_RESOURCES_DIR;
        Platform::Application::SetDirectories(directories);
        game = std::make_unique<Game>();
        Mirvalen::Content::InstallContent(
            game->engine, std::make_shared<Mirvalen::Content::ContentLoader>(Platform::Application::DataPath()));
        auto& scenes = game->engine.Scenes();
        const auto names = scenes.GetSceneSource()->SceneNames();
        if (names.empty() || !scenes.LoadScene(names.front()) || !game->framework.AfterFirstSceneLoaded()) {
            error = "the game does not start";
            return;
        }
        // The simulated device's remote values arrive on its own thread; each is let in before game time counts.
        for (int i = 0; i < 600 && !Rovanta::RearWheelDrive::Instance(); ++i) {
            Platform::Vendors::RemoteConfigPlatform::getInstance().Bridge().Flush();
            Frame();
        }
        if (!Rovanta::RearWheelDrive::Instance()) {
            error = "level 1's car did not spawn";
            return;
        }
        for (int i = 0; i < 120; ++i) Frame(); // the level's light, the car on its wheels
    }
    ~Session()
    {
        if (game) {
            game->engine.Quit();
            // The simulated device's answers still on their way land while the logger exists.
            Platform::Vendors::ResetSimulatedVendors();
        }
        game.reset();
        window.reset();
        std::filesystem::remove_all(data);
    }

    // One frame as rovanta --window runs it.
    void Frame()
    {
        window->PumpEvents(game->input);
        game->clock.Advance(1.0 / 60.0);
        game->engine.Tick();
        window->Draw();
        window->Present();
    }
    double LastDrawSeconds() const { return window->LastDrawSeconds(); }
    const std::string& Error() const { return error; }

private:
    struct Game {
        ::Testing::ManualClock clock;
        Platform::Engine engine{clock};
        Platform::PhysicsSystem physics{engine};
        Platform::InputSystem input{engine};
        Rovanta::FrameworkLaunch framework{engine};
    };

    static inline std::unique_ptr<Session> current;
    ::Testing::VirtualDisplay display{Width, Height};
    std::unique_ptr<Platform::View::Window> window;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("rovanta_view_bench_" + std::to_string(getpid()));
    std::unique_ptr<Game> game;
    std::string error;
};

void LevelOneFrame(benchmark::State& state)
{
    Session& session = Session::Get();
    if (!session.Error().empty()) {
        state.SkipWithError(session.Error().c_str());
        return;
    }
    double drawing = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        session.Frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drawing += session.LastDrawSeconds();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frames > 0 ? total / frames * 1000.0 : 0.0;
    state.counters["draw_share"] = total > 0 ? drawing / total : 0.0;
}
BENCHMARK(LevelOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    Session::Close();
    benchmark::Shutdown();
    return 0;
}
