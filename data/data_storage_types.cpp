/*
 * Registers, under the names that storage definitions use, the interfaces of the storage layer and
 * the provider and formatter classes that implement them. The interfaces go in first, so each
 * Implements call below names one the registry already holds.
 */
#include "data/data_storage_types.h"

#include <string>

#include "data/data_container_controller_interfaces.h"
#include "data/data_types.h"
#include "data/providers/keepbox_data_provider.h"

namespace Mirvalen::Data {

void RegisterDataStorageTypes(Reflection::TypeRegistry& registry)
{
    const std::string module(DataModuleName);
    registry.Interface<IDataProvider>("Mirvalen.Data.IDataProvider", module);
    registry.Interface<IDictionaryProviderFormatter>("Mirvalen.Data.IDictionaryProviderFormatter", module);
    registry.Interface<IStringContainerFormatter>("Mirvalen.Data.IStringContainerFormatter", module);
    registry.Interface<IDictionaryContainerFormatter>("Mirvalen.Data.IDictionaryContainerFormatter", module);
    registry.Interface<ISmartPropertyConverter>("Mirvalen.Data.ISmartPropertyConverter", module);

    registry.Class<KeepboxDataProvider>("Mirvalen.Data.KeepboxDataProvider", module).Implements<IDataProvider>();
    registry.Class<DictionaryContainerFormatter>("Mirvalen.Data.DictionaryContainerFormatter", module)
        .Implements<IDictionaryProviderFormatter>()
        .Implements<IDictionaryContainerFormatter>();
    // Lists IStringContainerFormatter where the class above lists IDictionaryContainerFormatter.
    // DictionaryDataContainer asks its formatter for the latter, so the two classes are not
    // interchangeable in a storage definition.
    registry
        .Class<StringContainerToDictionaryProviderFormatter>("Mirvalen.Data.StringContainerToDictionaryProviderFormatter",
                                                              module)
        .Implements<IDictionaryProviderFormatter>()
        .Implements<IStringContainerFormatter>();
}

} // namespace Mirvalen::Data
