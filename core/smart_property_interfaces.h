// The views of an observable value (SmartProperty<T>) that other modules program against: an untyped one for
// property trees and configuration, and typed ones for read-only use, change notification and read-write use.
//
//   // given: Platform::EventToken token;
//   void Watch(Mirvalen::IReadonlySmartProperty<int>& lives)
//   {
//       token = lives.ValueChanged().Add([](const int& now) { Show(now); });
//   }
//
// Every event here fires on the thread that changed the value (the main thread), after the value is stored.
#pragma once

#include <any>
#include <string>
#include <typeinfo>

#include "platform/event.h"

namespace Mirvalen {

// Untyped view of a property: its value as std::any and a change event that hands over the property itself.
class ISmartProperty {
public:
    virtual ~ISmartProperty() = default;

    virtual std::any UntypedValue() const = 0;
    // Converts `value` to the property's type and stores it as SetValue would. A value that cannot be converted
    // raises InvalidCastException through Exceptions::Throw and leaves the property unchanged.
    virtual void SetUntypedValue(const std::any& value) = 0;
    virtual const std::type_info& ValueType() const = 0;
    // Raised after every change of the value, last of the property's change events.
    virtual Platform::Event<ISmartProperty&>& SmartPropertyValueChanged() = 0;
    // "null" for an empty value, otherwise the value's own text.
    virtual std::string ToString() const = 0;
};

// Raised with the new value whenever the content changes.
template <typename T>
class IContentUpdateNotifier {
public:
    virtual ~IContentUpdateNotifier() = default;
    virtual Platform::Event<const T&>& ValueChanged() = 0;
};

template <typename T>
class IReadonlySmartProperty : public IContentUpdateNotifier<T> {
public:
    virtual const T& Value() const = 0;
};

// Read-write typed view. ValueChangedFrom receives the new value first and the previous value second.
template <typename T>
class ITypedSmartProperty : public IReadonlySmartProperty<T> {
public:
    virtual void SetValue(T value) = 0;
    virtual Platform::Event<const T&, const T&>& ValueChangedFrom() = 0;
};

// A component whose shown content other modules set in one uniform way (a label's text, a counter's number).
template <typename T>
class IContentContainer {
public:
    virtual ~IContentContainer() = default;
    virtual T Content() const = 0;
    virtual void SetContent(T content) = 0;
};

} // namespace Mirvalen
