// InputSystem: the engine's touch, pointer and key input. Events posted by the device (or played from an input
// script) take effect at the start of the next frame, in the engine's FrameStarted hook, so every component sees the
// same input for the whole frame. One is current at a time, made after the Engine and gone before it.
//
//   Platform::Engine engine(clock);
//   Platform::InputSystem input(engine);
//   input.Post(Platform::InputEvent::PointerDown(0, {300, 250}));   // the wheel under it gets OnPointerDown
//
// At each frame start, in this order: touches that ended last frame are dropped and the others become Stationary;
// keys' down and up flags clear; the playing script hands over its due steps; then every queued event is applied in
// order. A pointer down finds the topmost interface graphic under it (platform/ui/raycast.h); from that object up its
// parents, the first object with an enabled IPointerDownHandler becomes the press target, the first with an enabled
// IDragHandler the drag target and the first with an enabled IPointerClickHandler the click target, for that pointer
// until it goes up. Drags go to the drag target, the up to the press target, then a click to the click target when
// the up's own topmost hit leads to the same click target; every enabled component of the target that implements the
// handler is called, each guarded like a frame callback. A destroyed target gets nothing more.
//
// Axes "Horizontal" (right minus left: the arrow keys, D and A) and "Vertical" (up minus down: the arrows, W and S)
// read -1, 0 or 1; other axis names log an error and read 0. Main thread only.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/event.h"
#include "platform/input/input_event.h"
#include "platform/input/input_script.h"

namespace Platform {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position{};      // screen pixels
    Vector2 deltaPosition{}; // since the last frame
    TouchPhase phase = TouchPhase::Began;
    Vector2 pressPosition{}; // where the finger went down
};

class InputSystem {
public:
    // Becomes current; throws std::logic_error when another one is current.
    explicit InputSystem(Engine& engine);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem* TryCurrent();
    // Throws std::logic_error when there is none.
    static InputSystem& Current();

    // Queues `event` for the next frame start.
    void Post(const InputEvent& event);
    // Plays `script` from now on (real time), replacing a script still playing. A finger step naming an element
    // is played at the centre of the element's rectangle once it is due and can be played: a press ("down") only
    // when the element is active in a loaded scene and the topmost interface hit at its centre is the element or
    // one of its children, as for a player's finger; a drag or release once the element exists. Until then the
    // step and every later one wait, and the script's clock stands still (later steps keep their distance from it).
    void Play(InputScript script);
    // Where a finger step naming `element` would touch now: the centre of its rectangle on screen; nothing while
    // it cannot be played (see Play).
    std::optional<Vector2> ElementTouchPoint(std::string_view element, bool press) const;
    bool IsPlaying() const { return player && !player->Finished(); }

    bool GetKey(KeyCode key) const { return KeyState(key).held; }
    // The key went down (up) at this frame's start.
    bool GetKeyDown(KeyCode key) const { return KeyState(key).down; }
    bool GetKeyUp(KeyCode key) const { return KeyState(key).up; }
    float GetAxis(std::string_view axisName) const;
    // Fingers down this frame, and those lifted at this frame's start (phase Ended), in the order they went down.
    const std::vector<Touch>& Touches() const { return touches; }

private:
    struct Key {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct PointerTargets {
        int pointerId = 0;
        Vector2 pressPosition{};
        Vector2 lastPosition{};
        Ref<GameObject> press;
        Ref<GameObject> drag;
        Ref<GameObject> click;
    };

    const Key& KeyState(KeyCode key) const;
    float KeyAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) const;
    void BeginFrame();
    bool PostStep(const InputScriptStep& step);
    void Apply(const InputEvent& event);
    void PointerDown(int id, Vector2 at);
    void Drag(int id, Vector2 to);
    void PointerUp(int id, Vector2 at);
    Touch* FindTouch(int id);

    Engine& engine;
    std::vector<InputEvent> queued;
    std::optional<InputScriptPlayer> player;
    double playStart = 0.0;
    std::optional<double> waitingAt; // the script time of a step that waits to be played
    std::array<Key, KeyCodeCount> keys{};
    std::vector<Touch> touches;
    std::vector<PointerTargets> pointers;
    // Last, so it ends first: no frame reaches a half-destroyed system.
    ScopedSubscription frameStarted;
};

} // namespace Platform
