#include "data/data_commands.h"

#include "core/logging/log.h"
#include "core/services/core.h"

namespace Mirvalen::Data {
namespace {

template <typename T>
void SetProperty(const SetPropertyParam<T>& param)
{
    const auto data = Core::Data();
    if (!data) {
        Log::ErrorFormat("There is no data service to set the property '{0}'.", param.propertyKey);
        return;
    }
    // A key that holds another type gives no holder; the service has logged it.
    if (auto property = data->GetProperty<T>(param.propertyKey)) property->SetValue(param.propertyValue);
}

} // namespace

void DataCommands::SetStringProperty(SetStringPropertyParam& param) { SetProperty(param); }

void DataCommands::SetBoolProperty(SetBoolPropertyParam& param) { SetProperty(param); }

} // namespace Mirvalen::Data
