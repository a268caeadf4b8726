// Screen: the device's screen as the interface sees it — size in pixels, the safe rectangle (the part not covered by
// notches and rounded corners), orientation, density and device model. The application (or a view) sets what the
// device reports; tests set odd screens, including degenerate ones.
//
//   Platform::Screen::SetSize(1080, 2340);                      // portrait; the safe area becomes the whole screen
//   Platform::Screen::SetSafeArea({0, 102, 1080, 2136});        // then the notch and the home bar
//   float aspect = static_cast<float>(Platform::Screen::Height()) / Platform::Screen::Width();
//
// Every engine starts with the default screen: 1920 x 1080 pixels, landscape, all of it safe, 326 dots per inch,
// device model "Simulated Device" (a new engine resets what an earlier one was given). SetSize sets the orientation
// from the aspect (portrait when taller than wide) and resets the safe area to the whole screen; values are taken as
// given otherwise (no clamping: negative or zero sizes are what a broken device would report). Main thread only.
#pragma once

#include <string>

#include "platform/math/rect.h"

namespace Platform {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class Screen {
public:
    static int Width();
    static int Height();
    static Vector2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    static Rect SafeArea();
    static ScreenOrientation Orientation();
    static float Dpi();
    static const std::string& DeviceModel();

    static void SetSize(int width, int height);
    static void SetSafeArea(Rect safeArea);
    static void SetOrientation(ScreenOrientation orientation);
    static void SetDpi(float dpi);
    static void SetDeviceModel(std::string model);
    // Back to the default screen.
    static void Reset();
};

} // namespace Platform
