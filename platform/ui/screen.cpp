#include "platform/ui/screen.h"

#include "platform/engine/engine.h"

namespace Platform {
namespace {

struct ScreenState {
    int width = 1920;
    int height = 1080;
    Rect safeArea{0.0f, 0.0f, 1920.0f, 1080.0f};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    float dpi = 326.0f;
    std::string deviceModel = "Simulated Device";
};

// The screen belongs to the engine that runs: a new engine (each test makes its own) starts from the default screen
// without the engine having to know about the interface.
ScreenState& State()
{
    static ScreenState state;
    static const Engine* owner = nullptr;
    const Engine* current = Engine::TryCurrent();
    if (current != owner) {
        owner = current;
        state = ScreenState{};
    }
    return state;
}

} // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
Rect Screen::SafeArea() { return State().safeArea; }
ScreenOrientation Screen::Orientation() { return State().orientation; }
float Screen::Dpi() { return State().dpi; }
const std::string& Screen::DeviceModel() { return State().deviceModel; }

void Screen::SetSize(int width, int height)
{
    ScreenState& s = State();
    s.width = width;
    s.height = height;
    s.safeArea = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    s.orientation = height > width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void Screen::SetSafeArea(Rect safeArea) { State().safeArea = safeArea; }
void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }
void Screen::SetDpi(float dpi) { State().dpi = dpi; }
void Screen::SetDeviceModel(std::string model) { State().deviceModel = std::move(model); }
void Screen::Reset() { State() = ScreenState{}; }

} // namespace Platform
