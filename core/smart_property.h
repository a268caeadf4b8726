// SmartProperty<T>: an observable value, the leaf of property trees and the data service's properties. Setting an
// equal value does nothing; a real change raises, in this order, the ValueChange() hook, ValueChanged(new),
// ValueChangedFrom(new, previous) and SmartPropertyValueChanged(property).
//
//   // given: void Animate(int from, int to);
//   Mirvalen::SmartProperty<int> coins(10);
//   auto token = coins.ValueChangedFrom().Add([](const int& now, const int& before) { Animate(before, now); });
//   coins.SetValue(25);
//
// Main thread only: events fire on the thread that set the value, after it is stored. Handlers may set the value
// again (the nested change is notified completely before the outer notification goes on) and may add or remove
// handlers.
#pragma once

#include <any>
#include <atomic>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/smart_property_interfaces.h"
#include "core/value_traits.h"
#include "platform/event.h"

namespace Mirvalen {

template <typename T>
class SmartProperty : public ITypedSmartProperty<T>, public ISmartProperty {
public:
    SmartProperty() = default;
    explicit SmartProperty(T value) : storedValue(std::move(value)) {}
    SmartProperty(const SmartProperty&) = delete;
    SmartProperty& operator=(const SmartProperty&) = delete;
    ~SmartProperty() override { delete events.load(std::memory_order_acquire); }

    const T& Value() const override { return storedValue; }

    void SetValue(T value) override
    {
        if (ValueTraits<T>::Equals(storedValue, value)) return;
        T previous = std::exchange(storedValue, std::move(value));
        SendUpdateEvent(previous);
    }

    // Stores `value` without any event; false (and nothing stored) when it equals the current value.
    bool Update(T value)
    {
        if (ValueTraits<T>::Equals(storedValue, value)) return false;
        storedValue = std::move(value);
        return true;
    }

    // Notifies the current value as if it had just changed from `previousValue`.
    void SendUpdateEvent(const T& previousValue)
    {
        ValueChange();
        // Read after the hook, which may subscribe. Nobody has ever listened when there are no events.
        Events* const listeners = events.load(std::memory_order_acquire);
        if (!listeners) return;
        // Handlers may change the value; each event of this round still reports the value it was raised for.
        const T current = storedValue;
        listeners->valueChanged.Invoke(current);
        listeners->valueChangedFrom.Invoke(current, previousValue);
        listeners->smartPropertyValueChanged.Invoke(*this);
    }

    Platform::Event<const T&>& ValueChanged() override { return GetEvents().valueChanged; }
    Platform::Event<const T&, const T&>& ValueChangedFrom() override { return GetEvents().valueChangedFrom; }
    Platform::Event<ISmartProperty&>& SmartPropertyValueChanged() override
    {
        return GetEvents().smartPropertyValueChanged;
    }

    std::any UntypedValue() const override { return storedValue; }
    // Reading gives the value; the content of a property is never replaced through this view.
    std::any ContentObject() const { return storedValue; }

    void SetUntypedValue(const std::any& value) override
    {
        if (auto converted = ValueTraits<T>::FromAny(value)) {
            SetValue(std::move(*converted));
            return;
        }
        Exceptions::Throw(InvalidCastException(std::string("Cannot convert a value of type ") + value.type().name() +
                                               " to the property's type " + typeid(T).name()));
    }

    const std::type_info& ValueType() const override { return typeid(T); }
    // The one serialized field, for the type registry's field descriptor ("storedValue").
    static constexpr T SmartProperty::*StoredValueField() { return &SmartProperty::storedValue; }
    std::string ToString() const override { return ValueTraits<T>::ToString(storedValue); }

protected:
    // Makes the value in place from `args`: derived properties pass their value down without moving it once more.
    template <typename... Args>
    explicit SmartProperty(std::in_place_t, Args&&... args) : storedValue(std::forward<Args>(args)...)
    {
    }

    // Called on every change before the events; derived properties hook their own work in here.
    virtual void ValueChange() {}

private:
    struct Events {
        Platform::Event<const T&> valueChanged;
        Platform::Event<const T&, const T&> valueChangedFrom;
        Platform::Event<ISmartProperty&> smartPropertyValueChanged;
    };

    Events& GetEvents()
    {
        if (auto* existing = events.load(std::memory_order_acquire)) return *existing;
        // Subscribing is safe from any thread, so two first subscribers may race: one set of events is published and
        // the other thread's is dropped before anyone could have used it.
        auto created = std::make_unique<Events>();
        Events* expected = nullptr;
        if (events.compare_exchange_strong(expected, created.get(), std::memory_order_acq_rel)) {
            return *created.release();
        }
        return *expected;
    }

    T storedValue{};
    // Made on the first access to an event: most properties (every leaf of a document read from text) are never
    // watched, and three events each would make them several times their value's size.
    std::atomic<Events*> events{nullptr};
};

} // namespace Mirvalen
