#include "data/data_container_utility.h"

#include <utility>

#include "core/reflection/reflection_utility.h"
#include "data/dictionary_data_container.h"
#include "data/string_serialized_data_container.h"

namespace Mirvalen::Data {

using Utility::ReflectionUtility;

std::shared_ptr<DataContainer> DataContainerUtility::CreateDataContainer(std::string_view formatterTypeName)
{
    const Reflection::TypeInfo* type = ReflectionUtility::GetType(formatterTypeName);
    if (!type) {
        Log::Error("Invalid formatter type.");
        return nullptr;
    }
    auto& registry = Reflection::TypeRegistry::Current();
    if (type->IsAssignableTo(registry.TypeOf<IStringContainerFormatter>())) {
        return std::make_shared<StringSerializedDataContainer>();
    }
    if (type->IsAssignableTo(registry.TypeOf<IDictionaryContainerFormatter>())) {
        return std::make_shared<DictionaryDataContainer>();
    }
    return nullptr;
}

std::vector<std::shared_ptr<DataContainer>> DataContainerUtility::SelectUninitializedDataContainers(
    const ConflictingDataContainersMap& conflictingDataContainers)
{
    std::vector<std::shared_ptr<DataContainer>> closed;
    for (const auto& [profileIdentifier, containers] : conflictingDataContainers) {
        const auto& current = containers.CurrentDataContainer;
        const auto& alternative = containers.AlternativeDataContainer;
        const bool currentOpen = current && current->IsInitialized();
        const bool alternativeOpen = alternative && alternative->IsInitialized();
        // An empty side has nothing to open; the sequential opening skips it.
        if (!alternativeOpen && alternative) closed.push_back(alternative);
        if (!currentOpen && current) closed.push_back(current);
    }
    return closed;
}

namespace {

void InitializeFrom(std::shared_ptr<std::vector<std::shared_ptr<DataContainer>>> containers, std::size_t index,
                    bool readOnly, ResultCallback callback)
{
    while (index < containers->size() && !(*containers)[index]) ++index;
    if (index == containers->size()) {
        if (callback) callback(true);
        return;
    }
    (*containers)[index]->Initialize(readOnly, [containers, index, readOnly, callback](bool initialized) {
        if (!initialized) {
            if (callback) callback(false);
            return;
        }
        InitializeFrom(containers, index + 1, readOnly, callback);
    });
}

} // namespace

void DataContainerUtility::InitializeContainersSequentially(std::vector<std::shared_ptr<DataContainer>> containers,
                                                            bool readOnly, ResultCallback callback)
{
    InitializeFrom(std::make_shared<std::vector<std::shared_ptr<DataContainer>>>(std::move(containers)), 0, readOnly,
                   std::move(callback));
}

} // namespace Mirvalen::Data
