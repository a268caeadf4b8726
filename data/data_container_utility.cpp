/*
 * Makes data containers from formatter type names or from the configuration, and opens lists of
 * them one at a time. The interface a formatter implements decides the container class, and a
 * configured container is bound to the caller's provider but left closed. The opening overloads
 * share one recursive walk that skips null entries, starts a container only after the one before
 * it has succeeded, and stops at the first failure. The list of closed containers in a conflict
 * can be passed straight to that walk.
 */
#include "data/data_container_utility.h"

#include <utility>

#include "core/config/config.h"
#include "core/services/core.h"
#include "core/reflection/reflection_utility.h"
#include "core/string_format.h"
#include "data/data_config_node_extensions.h"
#include "data/dictionary_data_container.h"
#include "data/string_serialized_data_container.h"

namespace Mirvalen::Data {

using Utility::ReflectionUtility;

// Returns null both for an unknown name, which is logged, and for a known type with neither
// interface, which is not, so callers must check the result.
std::shared_ptr<DataContainer> DataContainerUtility::CreateDataContainer(std::string_view formatterTypeName)
{
    const Reflection::TypeInfo* type = ReflectionUtility::GetType(formatterTypeName);
    if (!type) {
        Log::Error("Invalid formatter type.");
        return nullptr;
    }
    auto& registry = Reflection::TypeRegistry::Current();
    // Tested first, so a formatter with both interfaces gets the string container.
    if (type->IsAssignableTo(registry.TypeOf<IStringContainerFormatter>())) {
        return std::make_shared<StringSerializedDataContainer>();
    }
    if (type->IsAssignableTo(registry.TypeOf<IDictionaryContainerFormatter>())) {
        return std::make_shared<DictionaryDataContainer>();
    }
    return nullptr;
}

// Lists the alternative before the current container within each profile, and a sequential opening
// keeps that order. A profile whose current side is open and whose alternative is closed adds just
// the alternative.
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

// The container comes back uninitialized, so the caller has to open it before reading. Null means
// that the key is not configured or that no container could be made; both are logged.
std::shared_ptr<IReadonlyDataContainer> DataContainerUtility::CreateAndSetupDataContainer(
    const std::string& dataContainerKey, std::shared_ptr<IDataProvider> provider)
{
    std::shared_ptr<DataConfigNode> node;
    if (auto config = Core::Config()) node = config->GetDeserializedPropertyTree<DataConfigNode>(DataConfigNode::ConfigKey);
    if (!node) node = std::make_shared<DataConfigNode>(); // what the tree gives for a missing node: the defaults
    std::shared_ptr<const DataContainerConfiguration> configuration;
    for (const auto& candidate : DataConfigNodeExtensions::GetAllDataContainers(node.get())) {
        // The first match wins when a key is configured twice.
        if (candidate && candidate->key == dataContainerKey) {
            configuration = candidate;
            break;
        }
    }
    if (!configuration) {
        Log::Error(Utility::Format("Data Container Config with key '{0}' not found.", dataContainerKey));
        return nullptr;
    }
    const DataContainerDefinition* definition = configuration->CurrentDataContainerDefinition();
    // A missing definition and an unusable formatter both end in the error below. Past that check
    // `definition` cannot be null, because a container is only made from one.
    std::shared_ptr<DataContainer> container = definition ? CreateDataContainer(definition->formatterTypeName) : nullptr;
    if (!container) {
        Log::Error("Could not create data container from provided config.");
        return nullptr;
    }
    container->SetupProvider(std::move(provider), definition->formatterTypeName, definition->serializationFormat);
    return container;
}

namespace {

// Opens containers[index...] one after another; `open` starts one container and answers through its callback.
template <typename Container, typename Open>
void InitializeFrom(std::shared_ptr<std::vector<std::shared_ptr<Container>>> containers, std::size_t index, Open open,
                    ResultCallback callback)
{
    while (index < containers->size() && !(*containers)[index]) ++index;
    // Reached with an empty list or one of nulls too, which therefore succeeds. For {null, A,
    // null} the walk moves from 0 to 1, opens A, goes on from 2 to 3 and answers true.
    if (index == containers->size()) {
        if (callback) callback(true);
        return;
    }
    // The callback shares ownership of the list, which keeps the containers alive even when an
    // answer comes after the caller has returned. Containers that answer at once nest one call
    // deeper each.
    open(*(*containers)[index], [containers, index, open, callback](bool initialized) {
        // Later containers stay unopened, and those opened before the failure are not closed
        // again.
        if (!initialized) {
            if (callback) callback(false);
            return;
        }
        InitializeFrom(containers, index + 1, open, callback);
    });
}

// Puts the list under shared ownership once, so each step copies a pointer and not the vector.
template <typename Container, typename Open>
void InitializeAll(std::vector<std::shared_ptr<Container>> containers, Open open, ResultCallback callback)
{
    InitializeFrom(std::make_shared<std::vector<std::shared_ptr<Container>>>(std::move(containers)), 0, open,
                   std::move(callback));
}

} // namespace

// `readOnly` applies to the whole list. It is captured by value because later containers may be
// started after this call has returned.
void DataContainerUtility::InitializeContainersSequentially(std::vector<std::shared_ptr<DataContainer>> containers,
                                                            bool readOnly, ResultCallback callback)
{
    InitializeAll(
        std::move(containers),
        [readOnly](DataContainer& container, ResultCallback done) { container.Initialize(readOnly, std::move(done)); },
        std::move(callback));
}

// Opens the containers for writing as well.
void DataContainerUtility::InitializeContainersSequentially(std::vector<std::shared_ptr<DataContainer>> containers,
                                                            ResultCallback callback)
{
    InitializeContainersSequentially(std::move(containers), false, std::move(callback));
}

// This interface's Initialize takes only a callback, so there is no mode to choose.
void DataContainerUtility::InitializeContainersSequentially(
    std::vector<std::shared_ptr<IReadonlyDataContainer>> containers, ResultCallback callback)
{
    InitializeAll(
        std::move(containers),
        [](IReadonlyDataContainer& container, ResultCallback done) { container.Initialize(std::move(done)); },
        std::move(callback));
}

} // namespace Mirvalen::Data
