/*
 * Builds the event-system object at the start, links its cancel event to the framework's back
 * request, and undoes both at the stop.
 */
#include "core/input/input_service.h"

#include "core/input/input_config.h"
#include "core/services/core.h"
#include "platform/engine/engine.h"

namespace Mirvalen::Input {

void InputService::OnInitialize()
{
    std::shared_ptr<InputConfig> node;
    // Without a configuration or node the object is still created; only an explicit false prevents
    // it.
    if (const auto config = Core::Config()) node = config->GetConfigNode<InputConfig>(InputConfig::ConfigKey);
    if (node && !node->createEventSystem) return;
    auto& object = Platform::GameObject::Create(EventSystemObjectName);
    Platform::DontDestroyOnLoad(object);
    eventSystemObject = Platform::Ref<Platform::GameObject>(&object);
    eventSystem = Platform::Ref<Platform::EventSystem>(&object.AddComponent<Platform::EventSystem>());
    auto& module = object.AddComponent<Platform::StandaloneInputModule>();
    back = Platform::ScopedSubscription(module.Cancelled, [] { Core::RequestBack(); });
}

void InputService::OnDeinitialize()
{
    // Ends first, because the destroyed module lives until the frame's end and could still report
    // a cancel.
    back.Reset();
    if (auto* object = eventSystemObject.Get()) Platform::Destroy(*object);
    eventSystemObject = {};
    eventSystem = {};
}

} // namespace Mirvalen::Input
