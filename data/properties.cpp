/*
 * Finds or creates the record behind a property key and keeps track of the container it belongs
 * to. A request looks in propertyData first; on a miss the configuration picks the container, a
 * creator builds the holder, and the record is stored and announced. RequestDataContainerKey holds
 * the container asked for, LoadingDataContainerKey the one the value was loaded from or created
 * in. A request or move that changes the container queues the record in movedProperties.
 * Initialize has to run before the first request, because the configuration is consulted only when
 * a record is created.
 */
#include "data/properties.h"

#include <algorithm>
#include <typeinfo>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/reflection/type_registry.h"
#include "data/data_types.h"

namespace Mirvalen::Data {

using Reflection::TypeInfo;
using Reflection::TypeRegistry;

namespace {

// Falls back to the implementation's own type name when the registry does not know the holder's
// class, so a message can still be built. The null test has to come first: typeid on a
// dereferenced null pointer to a polymorphic class throws std::bad_typeid.
std::string HolderTypeName(const ISmartProperty* holder)
{
    if (!holder) return "null";
    if (const TypeInfo* type = TypeRegistry::Current().Find(std::type_index(typeid(*holder)))) return type->FullName();
    return typeid(*holder).name();
}

std::string ValueTypeName(const std::type_info& type)
{
    if (const TypeInfo* found = TypeRegistry::Current().Find(std::type_index(type))) return found->FullName();
    return type.name();
}

// The value's text for messages, as the holder would print it.
std::string DescribeValue(const std::any& value)
{
    if (!value.has_value()) return "null";
    if (auto text = Internal::TextOf(value)) return std::string(*text);
    // The type name is a default that survives when the value is neither text nor a number. For an
    // int64 of 4 the visitor overwrites it with "4".
    std::string described = value.type().name();
    Internal::VisitNumber(value, [&](auto number) { described = ValueTraits<decltype(number)>::ToString(number); });
    return described;
}

} // namespace

// Replaces the pointer and nothing else: records made under an earlier configuration keep the
// container and version they were given then.
void Properties::Initialize(std::shared_ptr<const DataConfigNode> dataConfiguration)
{
    dataConfigNode = std::move(dataConfiguration);
}

std::string Properties::GetDefaultDataContainerKey() const
{
    return dataConfigNode ? dataConfigNode->defaultDataContainerKey : std::string();
}

// Hands out shared ownership, so a caller's record stays valid even after RemoveProperty has taken
// it out of the map.
std::shared_ptr<PropertyData> Properties::GetPropertyData(const std::string& key) const
{
    const auto* found = propertyData.Find(key);
    return found ? *found : nullptr;
}

std::shared_ptr<const DataContainerConfiguration> Properties::GetDataContainerConfig(std::string_view key) const
{
    for (const auto& container : DataConfigNodeExtensions::GetAllDataContainers(dataConfigNode.get())) {
        if (container->key == key) return container;
    }
    return nullptr;
}

// The first match wins: containers are searched in list order, and within one container the plain
// definitions come before the generated groups. `definition` points into the returned container,
// so the caller must hold the returned pointer for as long as it uses the definition.
std::shared_ptr<const DataContainerConfiguration>
Properties::TryGetPropertyConfig(std::string_view key, const PropertyDefinition*& definition) const
{
    definition = nullptr;
    for (const auto& container : DataConfigNodeExtensions::GetAllDataContainers(dataConfigNode.get())) {
        for (const PropertyDefinition& candidate : container->propertiesDefinitions) {
            if (candidate.key == key) {
                definition = &candidate;
                return container;
            }
        }
        for (const GeneratedPropertiesDefinition& group : container->generatedPropertiesDefinitions) {
            for (const GeneratedPropertyDefinition& candidate : group.propertiesDefinitions) {
                if (candidate.key == key) {
                    definition = &candidate;
                    return container;
                }
            }
        }
    }
    return nullptr;
}

// Picks the container in three steps: the one that configures the key, else the requested one if
// it exists, else an empty key. The version is the number of converters in the key's definition,
// so a definition listing two converters gives 2 and an unconfigured key gives 0.
std::string Properties::GetDataContainerKeyFromPropertyConfig(const std::string& key, const std::string& requested,
                                                              std::uint32_t& version) const
{
    const PropertyDefinition* definition = nullptr;
    const auto configured = TryGetPropertyConfig(key, definition);
    version = definition ? static_cast<std::uint32_t>(definition->converters.size()) : 0;
    if (configured) {
        // An empty request names no competing container, so the configured one is taken without a
        // warning.
        if (!requested.empty() && requested != configured->key) {
            Log::WarningFormat("Trying to get property '{0}' from container '{1}', but it is configured in Data Config "
                               "with container '{2}'. Container '{2}' will be used for this property.",
                               key, requested, configured->key);
        }
        return configured->key;
    }
    if (GetDataContainerConfig(requested)) return requested;
    Log::ErrorFormat("Attempting to GetProperty '{0}' from data container '{1}', but '{1}' is not valid data "
                     "container. Property will not be saved.",
                     key, requested);
    // The empty key still lets the caller create a usable holder. The record merely has no
    // container, and a later request can attach one.
    return {};
}

// An existing record is returned as it is, whatever its container; DetectPropertyContainerChange
// is not called, so a temporary request never attaches or moves a property.
std::shared_ptr<PropertyData> Properties::GetTemporaryPropertyData(const std::string& key, const HolderCreator& creator)
{
    std::shared_ptr<PropertyData> record = GetPropertyData(key);
    if (!record) record = CreatePropertyData(key, "", 0, creator);
    return record;
}

std::shared_ptr<ISmartProperty> Properties::GetTemporaryProperty(const std::string& key,
                                                                 std::shared_ptr<ISmartProperty> created)
{
    if (!created) return nullptr;
    // The text is taken up front because the creator needs it for the creation log. If the key
    // already has a record, both the text and `created` go unused and the stored holder is
    // returned.
    std::string text = created->ToString();
    const auto record = GetTemporaryPropertyData(key, {[created] { return created; }, std::move(text)});
    return record ? record->Property() : nullptr;
}

// The configuration decides the container only while the record is being created. A record that
// already exists just has its keys compared with the requested container.
std::shared_ptr<PropertyData> Properties::GetPropertyInternal(const std::string& key, std::string requestedContainer,
                                                              const HolderCreator& creator)
{
    std::shared_ptr<PropertyData> record = GetPropertyData(key);
    if (!record) {
        std::uint32_t version = 0;
        const std::string container = GetDataContainerKeyFromPropertyConfig(key, requestedContainer, version);
        record = CreatePropertyData(key, container, version, creator);
        // A failed creator leaves the registry untouched, so the next request for this key tries
        // again.
        if (!record) return nullptr;
        DetectPropertyContainerChange(*record, container);
    } else {
        DetectPropertyContainerChange(*record, requestedContainer);
    }
    return record;
}

std::shared_ptr<PropertyData> Properties::CreatePropertyData(const std::string& key, const std::string& container,
                                                             std::uint32_t version, const HolderCreator& creator)
{
    Log::InfoFormat("Create Property data '{0}' with default value '{1}', Data Container '{2}', version '{3}'", key,
                    creator.defaultText, container, version);
    // The holder is built before the map is touched, so a creator that fails or throws leaves no
    // half-made record behind.
    std::shared_ptr<ISmartProperty> holder = creator.create();
    if (!holder) return nullptr;
    auto record = std::make_shared<PropertyData>();
    record->Key = key;
    // Both keys start out equal, which marks the property as not moved. With an empty container
    // both stay empty, and a later request may still set the first one.
    record->RequestDataContainerKey = container;
    record->LoadingDataContainerKey = container;
    record->SetVersion(version);
    record->SetProperty(std::move(holder));
    propertyData.Remove(key);
    propertyData.Add(key, record);
    propertyCreated.Invoke(record);
    // The local pointer keeps the record alive for the caller even if a handler of the event
    // removed it from the registry.
    return record;
}

std::shared_ptr<ISmartProperty> Properties::GetProperty(const std::string& key, const TypeInfo* propertyType,
                                                        const std::any& defaultValue,
                                                        std::optional<std::string> dataContainerKey)
{
    TypeRegistry& registry = TypeRegistry::Current();
    const TypeInfo* definition = registry.Find(SmartPropertyTypeName);
    // A missing registration or a null property type is not reported here but inside the creator,
    // so it matters only when a new holder has to be made.
    const TypeInfo* holderType =
        definition && propertyType ? registry.FindGenericInstance(definition, {propertyType}) : nullptr;
    const std::string holderName = definition && propertyType
                                       ? TypeRegistry::GenericInstanceName(definition, {propertyType})
                                       : std::string(SmartPropertyTypeName);
    HolderCreator creator;
    creator.defaultText = DescribeValue(defaultValue);
    // Captures the locals by reference, which is valid because GetPropertyInternal runs the
    // creator, if at all, before this method returns. The creator must not be stored for later.
    creator.create = [&]() -> std::shared_ptr<ISmartProperty> {
        const TypeInfo* untyped = registry.Find(typeid(ISmartProperty));
        if (!holderType || !holderType->CanCreate() || !untyped) {
            Exceptions::Throw(Exception(Utility::Format("Failed to create SmartProperty of type '{0}'", holderName)));
            // Exceptions::Throw can come back to its caller, so the null return is needed to stop
            // creation here.
            return nullptr;
        }
        // The exact run-time type must be the property type: a derived value would not fit the holder's storage.
        if (defaultValue.has_value() && registry.Find(std::type_index(defaultValue.type())) != propertyType) {
            Exceptions::Throw(InvalidCastException(Utility::Format(
                "Cannot assign value '{0}' of type '{1}' to SmartProperty of type '{2}'", creator.defaultText,
                ValueTypeName(defaultValue.type()), holderName)));
            return nullptr;
        }
        std::shared_ptr<void> created = holderType->Create();
        // The created object is known only as void, so the registry has to convert its address to
        // the ISmartProperty part, which need not sit at the start of the object.
        auto* holder = static_cast<ISmartProperty*>(holderType->UpcastTo(created.get(), untyped));
        if (defaultValue.has_value()) holder->SetUntypedValue(defaultValue);
        // Shares ownership with `created` while pointing at the interface, so the whole object is
        // destroyed through its original owner.
        return std::shared_ptr<ISmartProperty>(created, holder);
    };
    // Only an absent container key means the default one; an empty string that was passed
    // explicitly goes on as an empty request.
    const std::string container = dataContainerKey ? *dataContainerKey : GetDefaultDataContainerKey();
    auto record = GetPropertyInternal(key, container, creator);
    return record ? record->Property() : nullptr;
}

void Properties::LogTypeMismatch(const std::string& key, const PropertyData& record) const
{
    Log::ErrorFormat("Property with Key '{0}' was already created with different type '{1}'.", key,
                     HolderTypeName(record.Property().get()));
}

// The first container requested for a record sticks. If "coins" was loaded from "Local" with no
// request key, a request for "Cloud" sets that key and queues the record. Had its request key
// already been "Local", the same request would log an error and change nothing, though the caller
// still gets the holder.
void Properties::DetectPropertyContainerChange(PropertyData& record, const std::string& container)
{
    if (!record.RequestDataContainerKey.empty()) {
        if (record.CurrentDataContainerKey() != container) {
            Log::ErrorFormat("You are trying to access property '{0}' from two different data containers: '{1}' and "
                             "'{2}'. This is not supported. Call either GetProperty or GetTemporaryProperty for one "
                             "property key.",
                             record.Key, record.CurrentDataContainerKey(), container);
        }
        return;
    }
    // Once this is set to a non-empty key, later calls take the branch above, so repeated requests
    // do not queue the record again.
    record.RequestDataContainerKey = container;
    // An empty loading key means the value came from no container, as with a temporary property,
    // so attaching it is not a move.
    if (!record.LoadingDataContainerKey.empty() && record.LoadingDataContainerKey != container) {
        Log::InfoFormat("Changing container for property '{0}' from '{1}' to '{2}' based on request change.",
                        record.Key, record.LoadingDataContainerKey, container);
        if (auto shared = GetPropertyData(record.Key)) movedProperties.push_back(shared);
    }
}

// The map is a snapshot, but its holders are the registry's own: setting a value through one
// changes the live property.
Reflection::OrderedDictionary<std::string, std::shared_ptr<ISmartProperty>>
Properties::GetProperties(std::string_view dataContainerKey) const
{
    Reflection::OrderedDictionary<std::string, std::shared_ptr<ISmartProperty>> result;
    for (const auto& [key, record] : propertyData) {
        if (record->CurrentDataContainerKey() == dataContainerKey) result.Add(key, record->Property());
    }
    return result;
}

bool Properties::RemoveProperty(const std::string& key)
{
    // This reference keeps the record alive while the handlers run, after the map has dropped its
    // own.
    std::shared_ptr<PropertyData> record = GetPropertyData(key);
    if (!record) return false;
    propertyData.Remove(key);
    propertyRemoved.Invoke(record);
    return true;
}

const TypeInfo* Properties::GetPropertyType(const std::string& key) const
{
    auto record = GetPropertyData(key);
    if (!record || !record->Property()) return nullptr;
    const ISmartProperty& holder = *record->Property();
    return TypeRegistry::Current().Find(std::type_index(typeid(holder)));
}

// Asks the holder for its value type, where GetPropertyType looks at the class of the holder
// itself.
const TypeInfo* Properties::GetPropertyValueType(const std::string& key) const
{
    auto record = GetPropertyData(key);
    if (!record || !record->Property()) return nullptr;
    return TypeRegistry::Current().Find(std::type_index(record->Property()->ValueType()));
}

// An unknown key takes over the given record object itself, and no PropertyCreated event is raised
// for it. A known key keeps its own record and holder and takes just the loaded value and the
// loading key.
void Properties::SetPropertyData(const std::shared_ptr<PropertyData>& record)
{
    if (!record) return;
    if (!record->Property()) {
        Log::ErrorFormat("Property '{0}' was loaded without a value and is ignored.", record->Key);
        return;
    }
    std::shared_ptr<PropertyData> existing = GetPropertyData(record->Key);
    if (!existing) {
        propertyData.Add(record->Key, record);
        return;
    }
    // A holder made earlier with another value type keeps its type; the remaining records still merge.
    if (!existing->Property() || existing->Property()->ValueType() != record->Property()->ValueType()) {
        Log::ErrorFormat("Property '{0}' was loaded as '{1}' but exists as '{2}'. The loaded value is ignored.",
                         record->Key, HolderTypeName(record->Property().get()),
                         HolderTypeName(existing->Property().get()));
        return;
    }
    // Writing through the existing holder notifies its subscribers. The request key stays, so a
    // property requested from "Local" and loaded from "Cloud" still belongs to "Local".
    existing->Property()->SetUntypedValue(record->Property()->UntypedValue());
    existing->LoadingDataContainerKey = record->LoadingDataContainerKey;
}

// Changes the request key and leaves the loading key, so the container the value came from can
// still be found.
void Properties::MoveProperties(std::string_view sourceDataContainerKey, const std::string& destinationDataContainerKey)
{
    for (const auto& [key, record] : propertyData) {
        if (record->CurrentDataContainerKey() != sourceDataContainerKey) continue;
        record->RequestDataContainerKey = destinationDataContainerKey;
        // A record may be moved again before the list is emptied. Moving "Local" to "Cloud" and
        // back lists it once, and it stays listed although it has returned.
        if (std::find(movedProperties.begin(), movedProperties.end(), record) == movedProperties.end()) {
            movedProperties.push_back(record);
        }
    }
}

// Checks both ends of a move: a record loaded from "Local" and now in "Cloud" answers true for
// either key and false for a third.
bool Properties::WasPropertyMovedToOrFromContainer(std::string_view dataContainerKey) const
{
    return std::any_of(movedProperties.begin(), movedProperties.end(), [&](const auto& record) {
        return record->CurrentDataContainerKey() == dataContainerKey ||
               record->LoadingDataContainerKey == dataContainerKey;
    });
}

} // namespace Mirvalen::Data
