// ControlBinding: content's way to make an interface control call a component's operation — on the control's
// press, its release and its click. The operations a component type offers are declared where the type is
// registered (ControlOperation attributes); a binding names the object, the component type and the operations.
//
//   Mirvalen::Content::RegisterComponent<Rovanta::HUD>(registry, "Rovanta.HUD", "Rovanta")
//       .Attribute(Rovanta::ControlOperation::Of<&Rovanta::HUD::Drive>("Drive"));
//   {"type": "Rovanta.ControlBinding", "target": "Hud", "component": "Rovanta.HUD", "onPress": "Drive", "onRelease": "Brake"}
//
// The binding sits on the control's object (with a graphic the pointer hits) and resolves its operations at start:
// an unknown component type, a target without that component or an operation the type does not offer is logged
// as an error naming the binding's object, and that operation does nothing. Each press, release and click of a
// finger calls its operation once, from the input phase of the frame. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/input/pointer_handlers.h"

namespace Rovanta {

// One operation a bound control may call, attached to the component's registered type.
struct ControlOperation {
    std::string name;
    std::function<void(Platform::Component&)> call;

    template <auto Method>
    static ControlOperation Of(std::string name)
    {
        return {std::move(name), [](Platform::Component& c) { (static_cast<ClassOf<decltype(Method)>&>(c).*Method)(); }};
    }

private:
    template <typename P> struct Owner;
    template <typename C> struct Owner<void (C::*)()> { using type = C; };
    template <typename P> using ClassOf = typename Owner<P>::type;
};

class ControlBinding final : public Platform::Component,
                             public Platform::IPointerDownHandler,
                             public Platform::IPointerUpHandler,
                             public Platform::IPointerClickHandler {
public:
    Platform::Ref<Platform::GameObject> target;
    std::string component; // the registered full type name
    std::string onPress, onRelease, onClick;

    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    void OnPointerUp(const Platform::PointerEventData& eventData) override;
    void OnPointerClick(const Platform::PointerEventData& eventData) override;

protected:
    void Start() override;

private:
    using Call = std::function<void(Platform::Component&)>;
    void Run(const Call& call) const;

    struct Running {
        Platform::Ref<Platform::Component> bound;
        Call press, release, click;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
