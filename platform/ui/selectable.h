// Selectables: the interface controls that react to the pointer — Button (a click raises onClick), Slider (a value
// between minValue and maxValue set by pressing or dragging along its rectangle) and ScrollRect (the scroll view:
// dragging moves its content inside the viewport). Each reacts only while IsInteractable: its own `interactable`,
// the component enabled on an active object, and every enclosing canvas group interactable.
//
//   // given: Platform::GameObject& buttonObject; Platform::GameObject& sliderObject;
//   auto& play = buttonObject.AddComponent<Platform::UI::Button>();     // the object also has a graphic to hit
//   auto token = play.OnClick().Add([] { Use(1); });
//   auto& volume = sliderObject.AddComponent<Platform::UI::Slider>();
//   volume.SetValue(0.75f);                                             // OnValueChanged(0.75) when it changed
//
// A copy (Instantiate) starts with no subscribers. Events fire on the main thread, from the input phase of the frame for pointer-made changes (see
// platform/input/input_system.h) or inside the setter; handlers may change the control. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/input/pointer_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {

class Selectable : public Component {
public:
    bool interactable = true;
    // The image that shows the control (optional; kept for colour transitions and effects).
    Ref<Image> targetGraphic;

    bool IsInteractable() const;

protected:
    Selectable() = default;
};

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<>& OnClick() { return events->onClick; }

    void OnPointerClick(const PointerEventData& eventData) override;

private:
    struct Events {
        Event<> onClick;
    };
    RuntimeState<Events> events;
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider final : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    // Stretched along the direction from the start to the value; the handle sits at the value.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;

    Event<float>& OnValueChanged() { return events->valueChanged; }

    // Clamped to the range (rounded with wholeNumbers); raises OnValueChanged when the value changes.
    void SetValue(float v);
    // The value as a fraction of the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

protected:
    void OnEnable() override { UpdateVisuals(); }

private:
    void SetFromPointer(Vector2 screenPoint);
    void UpdateVisuals();

    struct Events {
        Event<float> valueChanged;
    };
    RuntimeState<Events> events;
};

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect final : public Selectable, public IDragHandler {
public:
    Ref<RectTransform> content;
    // The visible window; this object's own rectangle when none.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Elastic content is held inside the viewport as Clamped is (no spring-back animation).
    MovementType movementType = MovementType::Elastic;

    // Raised with the new NormalizedPosition when a drag or the setter moves the content.
    Event<Vector2>& OnValueChanged() { return events->valueChanged; }

    // The scroll position, each axis 0 (content's left or bottom edge at the viewport's) to 1.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);

    void OnDrag(const PointerEventData& eventData) override;

private:
    const RectTransform* Viewport() const;
    // The content's rectangle and the viewport's, both in the viewport's space.
    void Bounds(Rect& contentBounds, Rect& viewBounds) const;
    void Clamp();

    struct Events {
        Event<Vector2> valueChanged;
    };
    RuntimeState<Events> events;
};

} // namespace Platform::UI
