// DataCommands: the data service's commands for content-bound events — set a string or a bool property of Core::Data()
// to the value its parameter component carries (SetStringPropertyParam, SetBoolPropertyParam; the two forms of
// SetPropertyParam<T>).
//
//   {"type": "Mirvalen.Data.SetBoolPropertyParam", "propertyKey": "VIBRATION_ON", "propertyValue": false}
//   // given: SetBoolPropertyParam param;
//   DataCommands::SetBoolProperty(param);  // Core::Data()->GetProperty<bool>("VIBRATION_ON")->SetValue(false)
//
// The property is made in the default container when it does not exist yet. Without a data service, or when the key
// holds another type, the request is logged as an error and dropped. Main thread only.
#pragma once

#include <string>

#include "core/events/event_parameter_component.h"

namespace Mirvalen::Data {

template <typename T>
class SetPropertyParam : public Events::EventParameterComponent {
public:
    std::string propertyKey;
    T propertyValue{};
};

class SetStringPropertyParam : public SetPropertyParam<std::string> {};
class SetBoolPropertyParam : public SetPropertyParam<bool> {};

class DataCommands {
public:
    static void SetStringProperty(SetStringPropertyParam& param);
    static void SetBoolProperty(SetBoolPropertyParam& param);
};

} // namespace Mirvalen::Data
