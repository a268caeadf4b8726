/*
 * Keeps the policy behind Exceptions::Throw in one atomic flag, worked out from the text of a
 * bound property. Initialize evaluates the property once and again at each change. While the flag
 * is false, errors go to Report, which notifies the subscribers before it writes the log.
 */
#include "core/exceptions.h"

#include <string>

#include "core/smart_property.h"
#include "core/value_traits.h"
#include "platform/log/engine_log.h"

namespace Mirvalen {
namespace {

struct Binding {
    std::shared_ptr<ISmartProperty> property;
    Platform::ScopedSubscription changed;
};

// Touched on the main thread only (Initialize, Deinitialize, Reset).
Binding& Bound()
{
    static Binding binding;
    return binding;
}

} // namespace

Platform::Event<const std::exception&>& Exceptions::WouldThrow()
{
    static Platform::Event<const std::exception&> event;
    return event;
}

void Exceptions::Report(const std::exception& error)
{
    WouldThrow().Invoke(error);
    // Straight to the engine log: the logger itself reports through here and must not recurse into it.
    Platform::EngineLog::Error(std::string("Exception has not been thrown! ") + error.what());
}

void Exceptions::Initialize(std::shared_ptr<ISmartProperty> throwExceptionsProperty)
{
    // Ends the earlier subscription first, so a replaced property can no longer change the flag.
    Deinitialize();
    if (!throwExceptionsProperty) throwExceptionsProperty = std::make_shared<SmartProperty<std::string>>("true");
    Binding& binding = Bound();
    binding.property = std::move(throwExceptionsProperty);
    binding.changed = Platform::ScopedSubscription(binding.property->SmartPropertyValueChanged(),
                                                   [](ISmartProperty& changed) { Evaluate(changed); });
    Evaluate(*binding.property);
}

void Exceptions::Deinitialize()
{
    Binding& binding = Bound();
    // Unsubscribes while the property is still held, as this may be its last owner.
    binding.changed.Reset();
    binding.property.reset();
}

void Exceptions::Reset()
{
    Deinitialize();
    // Deinitialize leaves the flag as it was, so it is cleared here.
    throwExceptions.store(false, std::memory_order_release);
}

void Exceptions::Evaluate(const ISmartProperty& property)
{
    // "TRUE" sets the flag; "1" or an empty text clears it.
    throwExceptions.store(Internal::EqualsIgnoreCase(property.ToString(), "true"), std::memory_order_release);
}

} // namespace Mirvalen
