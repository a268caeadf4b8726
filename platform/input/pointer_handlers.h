// Pointer handlers: interfaces a Component implements to receive a finger's press, drag, release and click over an
// interface graphic of its object or of a child (see input_system.h for how the target is chosen).
//
//   // given: Platform::Vector2 grab; void Turn(Platform::Vector2 by);
//   class Knob : public Platform::Component, public Platform::IPointerDownHandler, public Platform::IDragHandler {
//       void OnPointerDown(const Platform::PointerEventData& e) override { grab = e.position; }
//       void OnDrag(const Platform::PointerEventData& e) override { Turn(e.position - grab); }
//   };
//
// Handlers run on the main thread inside the engine's FrameStarted hook, before Start and the updates of the frame,
// in the order the events happened. They may create, destroy, activate and deactivate objects.
#pragma once

#include "platform/math/vector2.h"

namespace Platform {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{};      // screen pixels, now
    Vector2 delta{};         // since the pointer's previous event
    Vector2 pressPosition{}; // where it went down
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;

protected:
    ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;

protected:
    ~IPointerUpHandler() = default;
};

// A press and a release over the same clicking object.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;

protected:
    ~IPointerClickHandler() = default;
};

class IDragHandler {
public:
    virtual void OnDrag(const PointerEventData& eventData) = 0;

protected:
    ~IDragHandler() = default;
};

} // namespace Platform
