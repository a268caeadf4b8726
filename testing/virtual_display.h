// VirtualDisplay: an X server of its own (Xvfb) for the tests and benchmarks that open the game's window, on a display
// number the server picks itself, so runs side by side never meet. While it lives, DISPLAY names it and OpenGL is
// Mesa's software renderer; the destructor stops the server and gives DISPLAY back.
//
//   ::Testing::VirtualDisplay display(1280, 720);
//   if (!display) GTEST_SKIP() << display.WhyNot();
//   Use(display.Name());                                        // ":N"
//
// Main thread; one at a time.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace Testing {

class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    explicit operator bool() const { return server > 0; }
    // Why there is no display (Xvfb missing or refusing to start).
    const std::string& WhyNot() const { return whyNot; }
    const std::string& Name() const { return name; }

private:
    pid_t server = -1;
    std::string name;
    std::string whyNot;
    std::optional<std::string> formerDisplay;
    std::optional<std::string> formerSoftware;
};

} // namespace Testing
