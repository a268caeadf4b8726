// rovanta: runs the game, headless or in a window.
//   rovanta [--window] [--fast] [--assets DIR] [--scene NAME] [--frames N] [--input FILE] [--language CODE]
//           [--revenue-server URL]
// --window shows the game in a desktop window (the mouse is one finger, the arrow keys steer, Escape is the back key;
// closing the window ends the run; with --input the window has the headless screen's size, whose pixels the script's
// finger positions are); without a display it says so and runs headless.
// DIR is the game's content folder (default "assets", relative to the working directory).
// Loads NAME (default: the first scene the installed source lists), runs frames at up to 60 per second until the
// game quits, N frames have run, or SIGINT/SIGTERM arrives; then delivers Quit and exits with 0.
// FILE is an input script (JSON timeline of touches and keys) played from the first frame, so a drive is repeatable.
// CODE is a language code ("tr", "ar", "he", "de", "en"): the device reports that language and, once the framework
// has started, it becomes the game's language (as a choice in the settings would, so it is also kept); the first
// texts the interface shows are logged.
// --fast runs the same simulation on a manual clock: frames of 1/60 s of game time as fast as the machine allows, no
// sleeping; the simulated device's answers and its calendar clock follow the game's time, so an answer falls due in
// the same frame as it would in real time. For long scripted sessions in tests and benchmarks; at the end it logs how
// much game time ran in how much wall time.
// URL is the revenue server's base address (http or https; the impressions' uploads go to URL + "/send-data/...");
// without it the SDK's default address is used.
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "app/framework_launch.h"
#include "core/content/content_scene_source.h"
#include "core/services/core.h"
#include "game/input/input_script_reader.h"
#include "platform/engine/engine.h"
#include "platform/input/input_system.h"
#include "platform/log/engine_log.h"
#include "platform/notifications/local_date_time.h"
#include "platform/physics/physics_system.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings_saver.h"
#include "platform/text/system_language.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "platform/vendors/device_time.h"
#include "platform/vendors/simulated_vendors.h"
#include "sdk/ads/ad_impression_tracker.h"
#include "platform/view/window.h"

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested.store(true); }

struct Options {
    std::string assets = "assets";
    std::string scene;
    std::optional<std::uint64_t> frames;
    std::string input;
    std::optional<Platform::Text::SystemLanguage> language;
    std::string revenueServer;
    bool window = false;
    bool fast = false;
};

bool IsWebAddress(std::string_view address)
{
    return address.starts_with("http://") || address.starts_with("https://");
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--window") {
            options.window = true;
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--revenue-server" && hasValue) {
            options.revenueServer = argv[++i];
            if (!IsWebAddress(options.revenueServer)) return std::nullopt;
        } else if (arg == "--assets" && hasValue) {
            options.assets = argv[++i];
        } else if (arg == "--scene" && hasValue) {
            options.scene = argv[++i];
        } else if (arg == "--input" && hasValue) {
            options.input = argv[++i];
        } else if (arg == "--language" && hasValue) {
            options.language = Platform::Text::SystemLanguageFromCode(argv[++i]);
            if (!options.language) return std::nullopt;
        } else if (arg == "--frames" && hasValue) {
            const std::string_view value = argv[++i];
            std::uint64_t frames = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
            if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
            options.frames = frames;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The resources the build packs, beside the executable's folder (the executable itself, not the working directory).
std::filesystem::path PackedResourcesFolder(const char* invokedAs)
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = std::filesystem::absolute(invokedAs, error);
    return executable.parent_path() / ROVANTA_PACKED_RESOURCES_FROM_EXE;
}

// Logs the texts of the first frame whose canvases show any, in draw order.
class FirstTextsLog {
public:
    void AfterFrame()
    {
        if (done) return;
        std::string texts;
        for (const Platform::Canvas* canvas : Platform::Canvas::InDrawOrder()) {
            for (const Platform::DrawCommand& command : canvas->GetDrawList()) {
                if (command.kind != Platform::DrawCommand::Kind::Text || command.text.empty()) continue;
                texts += texts.empty() ? "" : ", ";
                texts += "'" + command.text + "' (" + command.object + ", size " + std::to_string(command.fontSize) +
                         ")";
            }
        }
        if (texts.empty()) return;
        done = true;
        const auto localization = Mirvalen::Core::Localization();
        const auto language = localization ? localization->ActiveLanguage() : nullptr;
        Platform::EngineLog::Info("Rovanta: first texts shown in " + (language ? language->Name() : "no language") +
                                  ": " + texts);
    }

private:
    bool done = false;
};

} // namespace

int main(int argc, char** argv)
{
    const auto options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: rovanta [--window] [--fast] [--assets DIR] [--scene NAME] [--frames N] [--input FILE]\n"
                     "               [--language CODE] [--revenue-server URL]\n");
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    auto directories = Platform::Application::DefaultDirectories(options->assets);
    directories.packedResourcesPath = PackedResourcesFolder(argv[0]);
    Platform::Application::SetDirectories(directories);
    // The window first: whether there is one decides whether the run is headless.
    std::unique_ptr<Platform::View::Window> window;
    std::string noWindow;
    // An input script's finger positions are pixels of the headless screen: a scripted run's window has its size.
    Platform::View::WindowOptions windowOptions;
    if (!options->input.empty()) {
        windowOptions.width = Platform::Screen::Width();
        windowOptions.height = Platform::Screen::Height();
    }
    if (options->window) window = Platform::View::Window::Open(windowOptions, noWindow);
    if (options->window && !window) std::fprintf(stderr, "rovanta: no window (%s); running headless\n", noWindow.c_str());
    Platform::Application::SetBatchMode(!window);

    Platform::SteadyClock realClock;
    Platform::ManualClock manualClock;
    Platform::Clock& clock = options->fast ? static_cast<Platform::Clock&>(manualClock) : realClock;
    if (options->fast) {
        Platform::Vendors::DeviceTime::FollowManualTime();
        Platform::LocalClock::Install([started = std::time(nullptr), &manualClock] {
            return Platform::LocalDateTime::FromTimeT(started + static_cast<std::time_t>(manualClock.Now()));
        });
    }
    if (!options->revenueServer.empty()) {
        Quorvex::Tidewell::AdImpressionTracker::SetServerAddress(options->revenueServer);
    }
    Platform::Engine engine(clock);
    Platform::PhysicsSystem physics(engine);
    Platform::InputSystem input(engine);
    if (!options->input.empty()) {
        std::ifstream file(options->input, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        auto script = Rovanta::ReadInputScript(text.str());
        if (!file || !script.error.empty()) {
            std::fprintf(stderr, "rovanta: cannot play '%s': %s\n", options->input.c_str(),
                         file ? script.error.c_str() : "cannot read the file");
            return 2;
        }
        input.Play(std::move(script.script));
    }
    if (options->language) {
        Platform::Text::SetDeviceLanguage(*options->language);
        // A language chosen earlier would win over the device's: the command line chooses again once started.
        Mirvalen::Core::InitializationSucceeded().Add([language = *options->language] {
            const auto localization = Mirvalen::Core::Localization();
            if (!localization) return;
            const auto name = Platform::Text::ToString(language);
            for (const auto& configured : localization->GetAllLanguages()) {
                if (configured->Name() == name) return localization->SetActiveLanguage(configured);
            }
            Platform::EngineLog::Warning("Rovanta: the language '" + std::string(name) + "' is not configured");
        });
    }
    Rovanta::FrameworkLaunch framework(engine);
    auto& saver = Platform::GameObject::Create("StoredSettingsSaver");
    Platform::DontDestroyOnLoad(saver);
    saver.AddComponent<Platform::StoredSettingsSaver>();
    auto& scenes = engine.Scenes();
    try {
        Mirvalen::Content::InstallContent(engine, std::make_shared<Mirvalen::Content::ContentLoader>(
                                                      Platform::Application::DataPath()));
    } catch (const std::exception& error) {
        Platform::EngineLog::Error(error.what());
        return 1;
    }
    const auto names = scenes.GetSceneSource()->SceneNames();
    const std::string scene = !options->scene.empty() ? options->scene : names.empty() ? std::string() : names.front();
    if (!scenes.LoadScene(scene)) return 1;
    Platform::EngineLog::Info("Rovanta: running scene '" + scene + "'");
    if (!framework.AfterFirstSceneLoaded()) {
        std::fprintf(stderr, "rovanta: the framework cannot start (no usable configuration); see the log\n");
        return 1;
    }

    FirstTextsLog firstTexts;
    constexpr auto frameBudget = std::chrono::microseconds(16667);
    constexpr double fastFrame = 1.0 / 60.0;
    const auto runStart = std::chrono::steady_clock::now();
    std::uint64_t frame = 0;
    for (; !engine.IsQuitRequested() && !stopRequested.load(); ++frame) {
        if (options->frames && frame >= *options->frames) break;
        const auto frameStart = std::chrono::steady_clock::now();
        if (window && !window->PumpEvents(input)) break;
        if (options->fast) {
            manualClock.Advance(fastFrame);
            Platform::Vendors::DeviceTime::Advance(fastFrame);
        }
        engine.Tick();
        if (window) {
            window->Draw();
            window->Present();
        }
        if (options->language) firstTexts.AfterFrame();
        if (!options->fast) std::this_thread::sleep_until(frameStart + frameBudget);
    }
    if (options->fast) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
        char line[160];
        std::snprintf(line, sizeof line, "Rovanta: ran %llu frames: %.1f s of game time in %.2f s",
                      static_cast<unsigned long long>(frame), manualClock.Now(), wall);
        Platform::EngineLog::Info(line);
    }
    window.reset();
    engine.Quit();
    // What the simulated device still has on its way runs on the wall clock from here, each after what remains of
    // its delay, so the vendors' reset below does not wait for game time that will never pass.
    Platform::Vendors::DeviceTime::FollowRealTime();
    // The simulated device's answers still on their way run now, while the logger they write to still exists;
    // left to the end of the process they could meet it already destroyed.
    Platform::Vendors::ResetSimulatedVendors();
    return 0;
}
