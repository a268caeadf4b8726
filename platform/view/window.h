// Window: the desktop view of the game — a window with an OpenGL 3.3 core context that draws, each frame, the scene
// from the main camera (the colliders of the layers it sees as lit, coloured shapes under the sun and the ambient
// gradient, cleared to its colour or, for a skybox, to the ambient sky colour, with the text meshes over it) and
// then every canvas's draw list in draw order and over them the immediate-mode GUI's (platform/ui/immediate_gui.h),
// and that turns the mouse into one touch, the arrow keys (and the letter, digit, space and return keys) into the
// keys the game reads, and Escape into the back key.
//
//   // given: Platform::InputSystem& input; bool running;
//   std::string whyNot;
//   auto window = Platform::View::Window::Open({.width = 1280, .height = 720}, whyNot);
//   if (!window) Platform::EngineLog::Warning("no window (" + whyNot + "): running headless");
//   while (window && window->PumpEvents(input) && running) {
//       engine.Tick();
//       window->Draw();
//       window->Present();
//   }
//
// It reads only the platform's model (Camera::Main, DirectionalLight, RenderSettings, colliders and MeshRenderers,
// TextMeshes, Canvas::InDrawOrder) and tells the Screen its size in pixels whenever the drawable size changes (the
// whole window is safe: a desktop has no notch). The mouse's pointer id is 0, its positions are screen pixels from
// the bottom left. One window at a time; main thread only, on the thread that opened it. The connection to the
// display lasts for the rest of the process once a window opened (later windows use it, whatever DISPLAY says).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace Platform {
class InputSystem;
}

namespace Platform::View {

struct WindowOptions {
    int width = 1280; // pixels
    int height = 720;
    std::string title = "Rovanta";
};

// A frame read back from the window: RGBA bytes, rows from the bottom (as screen pixels count).
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at screen pixel (x, y) from the bottom left; black outside.
    Color At(int x, int y) const;
};

class Window {
public:
    // The window, or none with the reason in `whyNot`: "no display..." or "no OpenGL 3.3 core context..." where the
    // machine cannot show one, else what went wrong (another window open, the renderer's own failure).
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& whyNot);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands what the player did since the last call to `input` (it takes effect at the next frame's start); false
    // once the window was closed.
    bool PumpEvents(InputSystem& input);
    // Draws the current state of the model into the hidden frame (read it with ReadFrame before Present).
    void Draw();
    void Present();
    FrameImage ReadFrame() const;
    int Width() const;  // drawable pixels
    int Height() const;
    // How long the last Draw took, seconds (gathering the model and issuing the drawing, up to a finished frame).
    double LastDrawSeconds() const;

private:
    struct Parts;
    explicit Window(std::unique_ptr<Parts> parts);
    void Resized();
    std::unique_ptr<Parts> parts;
};

} // namespace Platform::View
