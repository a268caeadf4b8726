// InputEvent: one thing a finger or a key did, as the device (or an input script) reports it to the InputSystem.
//
//   // given: Platform::InputSystem& input;
//   input.Post(Platform::InputEvent::PointerDown(0, {540, 300}));
//   input.Post(Platform::InputEvent::Drag(0, {600, 320}));
//   input.Post(Platform::InputEvent::KeyDown(Platform::KeyCode::Escape));
//
// Positions are screen pixels, origin at the bottom left, y up. Pointer ids tell fingers apart (any int). Close is
// the player leaving the game (an input script's last step): the application quits at the end of that frame.
#pragma once

#include "platform/input/key_code.h"
#include "platform/math/vector2.h"

namespace Platform {

struct InputEvent {
    enum class Kind { PointerDown, Drag, PointerUp, KeyDown, KeyUp, Close };

    Kind kind = Kind::PointerDown;
    int pointerId = 0;
    Vector2 position{};
    KeyCode key = KeyCode::None;

    static InputEvent PointerDown(int id, Vector2 at) { return {Kind::PointerDown, id, at, KeyCode::None}; }
    static InputEvent Drag(int id, Vector2 to) { return {Kind::Drag, id, to, KeyCode::None}; }
    static InputEvent PointerUp(int id, Vector2 at) { return {Kind::PointerUp, id, at, KeyCode::None}; }
    static InputEvent KeyDown(KeyCode k) { return {Kind::KeyDown, 0, {}, k}; }
    static InputEvent KeyUp(KeyCode k) { return {Kind::KeyUp, 0, {}, k}; }
    static InputEvent Close() { return {Kind::Close, 0, {}, KeyCode::None}; }

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

} // namespace Platform
