#include "platform/view/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <exception>
#include <optional>

#include "platform/input/input_system.h"
#include "platform/main_thread.h"
#include "platform/ui/canvas.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/screen.h"
#include "platform/view/internal/gl_renderer.h"
#include "platform/view/internal/scene_shapes.h"

namespace Platform::View {

namespace {

bool windowOpen = false;

void Explain(std::string& whyNot, const char* what)
{
    whyNot = what;
    whyNot += SDL_GetError();
}

std::optional<KeyCode> KeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    default: break;
    }
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + static_cast<int>(key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + static_cast<int>(key - SDLK_0));
    return std::nullopt;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The display libraries keep one-time allocations for the process's life; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libSDL2";
}
#endif

Color FrameImage::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Black();
    const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at] / 255.0f, rgba[at + 1] / 255.0f, rgba[at + 2] / 255.0f, rgba[at + 3] / 255.0f};
}

struct Window::Parts {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Internal::GlRenderer> renderer;
    Internal::ScenePicture picture;
    int width = 0;
    int height = 0;
    bool mouseDown = false;
    double lastDrawSeconds = 0.0;

    ~Parts()
    {
        renderer.reset(); // its GL objects go while the context is current
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // SDL's video stays initialised for the process: ending it unloads the OpenGL driver, whose own one-time
        // allocations would then read as leaks of nobody's.
        windowOpen = false;
    }

    // Window coordinates (top left, in window points) to screen pixels from the bottom left.
    Vector2 ScreenPoint(int x, int y) const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const float sx = w > 0 ? static_cast<float>(width) / static_cast<float>(w) : 1.0f;
        const float sy = h > 0 ? static_cast<float>(height) / static_cast<float>(h) : 1.0f;
        return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(height) - (static_cast<float>(y) + 0.5f) * sy};
    }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& whyNot)
{
    PLATFORM_CHECK_MAIN_THREAD("View::Window::Open");
    if (windowOpen) {
        whyNot = "a window is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Explain(whyNot, "no display: ");
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; a run without a display stays headless unless
    // someone asked for such a driver by name (SDL_VIDEODRIVER).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        whyNot = "no display";
        return nullptr;
    }
    auto parts = std::make_unique<Parts>();
    windowOpen = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    parts->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!parts->window) {
        Explain(whyNot, "no display: ");
        return nullptr;
    }
    parts->context = SDL_GL_CreateContext(parts->window);
    if (!parts->context) {
        Explain(whyNot, "no OpenGL 3.3 core context: ");
        return nullptr;
    }
    SDL_GL_MakeCurrent(parts->window, parts->context);
    // The game paces its own frames.
    SDL_GL_SetSwapInterval(0);
    try {
        parts->renderer = std::make_unique<Internal::GlRenderer>();
    } catch (const std::exception& error) {
        whyNot = error.what();
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(std::move(parts)));
    window->Resized();
    return window;
}

Window::Window(std::unique_ptr<Parts> made) : parts(std::move(made)) {}

Window::~Window() = default;

void Window::Resized()
{
    SDL_GL_GetDrawableSize(parts->window, &parts->width, &parts->height);
    if (parts->width != Screen::Width() || parts->height != Screen::Height())
        Screen::SetSize(parts->width, parts->height);
}

bool Window::PumpEvents(InputSystem& input)
{
    PLATFORM_CHECK_MAIN_THREAD("View::Window::PumpEvents");
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT || parts->mouseDown) break;
            parts->mouseDown = true;
            input.Post(InputEvent::PointerDown(0, parts->ScreenPoint(event.button.x, event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (parts->mouseDown) input.Post(InputEvent::Drag(0, parts->ScreenPoint(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !parts->mouseDown) break;
            parts->mouseDown = false;
            input.Post(InputEvent::PointerUp(0, parts->ScreenPoint(event.button.x, event.button.y)));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;
            const auto key = KeyOf(event.key.keysym.sym);
            if (!key) break;
            input.Post(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
            break;
        }
        default: break;
        }
    }
    // Also after a new engine, which gives the Screen the default size again.
    Resized();
    return open;
}

void Window::Draw()
{
    PLATFORM_CHECK_MAIN_THREAD("View::Window::Draw");
    const auto start = std::chrono::steady_clock::now();
    Internal::DescribeScene(parts->picture, parts->width, parts->height);
    parts->renderer->DrawScene(parts->picture, parts->width, parts->height);
    parts->renderer->DrawCanvas(parts->picture.texts, parts->width, parts->height, /*centredTexts=*/true);
    for (const Canvas* canvas : Canvas::InDrawOrder()) {
        // A world-space canvas would need the scene's projection; the game's canvases are all on the screen.
        if (canvas->renderMode == RenderMode::WorldSpace) continue;
        parts->renderer->DrawCanvas(canvas->GetDrawList(), parts->width, parts->height);
    }
    // The immediate-mode buttons and labels go over every canvas, their labels centred as the engine draws them.
    parts->renderer->DrawCanvas(UI::ImmediateGui::GetDrawList(), parts->width, parts->height, /*centredTexts=*/true);
    // Finishing here makes the time the drawing's own, not the next swap's.
    glFinish();
    parts->lastDrawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Window::Present() { SDL_GL_SwapWindow(parts->window); }

FrameImage Window::ReadFrame() const
{
    return {parts->width, parts->height, parts->renderer->ReadPixels(parts->width, parts->height)};
}

int Window::Width() const { return parts->width; }
int Window::Height() const { return parts->height; }
double Window::LastDrawSeconds() const { return parts->lastDrawSeconds; }

} // namespace Platform::View
