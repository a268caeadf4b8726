#include "sdk/tester/fps_counter.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/time.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/screen.h"

namespace Quorvex::Tidewell {

namespace {

// The nearest int, ties to even (the default rounding mode); beyond int's range the nearest end of it, where a
// plain conversion would be undefined.
int NearestInt(float value)
{
    const double rounded = std::nearbyint(static_cast<double>(value));
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

} // namespace

void FPSCounter::SetPosition(float atX, float atY)
{
    x = atX;
    y = atY;
}

void FPSCounter::Awake()
{
    // The subscription is the counter's own and ends with it.
    run->gui = Platform::UI::ImmediateGui::AddDrawer([this] { Draw(); });
}

void FPSCounter::Update()
{
    const float frame = Platform::Time::UnscaledDeltaTime();
    // A frame of no time (or one so short that its rate overflows) would make the average infinite for good.
    if (frame > 0.0f) {
        const float next = expSmoothingFactor * averageFps + 0.1f / frame;
        if (std::isfinite(next)) averageFps = next;
    }
    if (timeSinceUpdate < refreshFrequency) {
        timeSinceUpdate += Platform::Time::DeltaTime();
    } else {
        fps = NearestInt(averageFps);
        timeSinceUpdate = 0.0f;
    }
}

void FPSCounter::Draw() const
{
    const float w = static_cast<float>(Platform::Screen::Width());
    const float h = static_cast<float>(Platform::Screen::Height());
    Platform::UI::ImmediateGui::Button({x * w, y * h, w * 0.2f, h * 0.1f}, std::to_string(fps));
}

} // namespace Quorvex::Tidewell
