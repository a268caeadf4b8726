/*
 * Binds a container to its storage provider and carries the work its subclasses share:
 * serializing, clearing, wrapping conflicts and dumping unreadable text. The definition-based
 * SetupProvider creates the provider and passes it to the other overload, which subscribes to its
 * conflict event and gives it a formatter. Initialize, CanSave and the deletes forward to that
 * provider, and answer false at once while there is none. Deleting the own profile's data and
 * Deinitialize also advance the save numbering, so that saves started earlier turn stale.
 * Conflicting providers become containers through CreateDataContainer, which reuses this
 * container's formatter type and format.
 */
#include "data/data_container.h"

#include <ctime>
#include <filesystem>
#include <utility>

#include "core/files/file_utility.h"
#include "core/reflection/reflection_utility.h"
#include "core/string_format.h"
#include "platform/resources/application.h"

namespace Mirvalen::Data {

using Utility::FileUtility;
using Utility::ReflectionUtility;
using Utility::TargetDirectory;

namespace {

class TypeLoadException : public Exception {
public:
    using Exception::Exception;
};

// The fields run from year to second at fixed width, so names of one class sort by time as plain
// text, for example 2031-04-05T06:07:08. That is 19 characters plus the terminator, well within
// the buffer.
std::string SortableLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

void DataContainer::SetupProvider(const std::string& uniqueDataIdentifier, const std::string& profileIdentifier,
                                  const DataContainerDefinition* dataContainerDefinition)
{
    if (!dataContainerDefinition) {
        Exceptions::Throw(ArgumentNullException("dataContainerDefinition", "Value cannot be null."));
        return;
    }
    std::shared_ptr<IDataProvider> created =
        ReflectionUtility::CreateInstance<IDataProvider>(dataContainerDefinition->providerTypeName);
    if (!created) {
        Exceptions::Throw(TypeLoadException(Utility::Format(
            "Could not load provider type '{0}'. Check configuration of Data Containers in Data Config to fix the "
            "issue.",
            dataContainerDefinition->providerTypeName)));
        return;
    }
    // Without profile support the identifier is blank, so every profile sets the provider up
    // alike. The formatter is still null here; the overload called next supplies it.
    created->Setup(uniqueDataIdentifier, dataContainerDefinition->enableProfileSupport ? profileIdentifier : "",
                   dataContainerDefinition->serializationFormat, nullptr);
    SetupProvider(std::move(created), dataContainerDefinition->formatterTypeName,
                  dataContainerDefinition->serializationFormat);
}

void DataContainer::SetupProvider(std::shared_ptr<IDataProvider> providerInstance, const std::string& typeName,
                                  SerializationFormat serializationFormat)
{
    // Both arguments are checked before any member changes, so a rejected call leaves the earlier
    // provider and its subscription bound.
    if (typeName.empty()) {
        Exceptions::Throw(ArgumentNullException("formatterTypeName", "Value cannot be null."));
        return;
    }
    if (!providerInstance) {
        Exceptions::Throw(ArgumentNullException("providerInstance", "Value cannot be null."));
        return;
    }
    provider = std::move(providerInstance);
    // Kept because CreateDataContainer hands the same name to containers made for a conflict.
    formatterTypeName = typeName;
    // `this` stays valid for the handler: the subscription ends with this container, and a later set-up replaces it
    // (on the event of the provider it was made on, also when `provider` was swapped meanwhile).
    providerConflict = Platform::ScopedSubscription(
        provider->DataUpdateConflict(),
        [this](const ConflictingDataProvidersMap& conflictingProviders, ConflictAction useCurrent,
               ConflictAction useAlternative, ConflictAction failed) {
            ProviderOnDataUpdateConflict(conflictingProviders, std::move(useCurrent), std::move(useAlternative),
                                         std::move(failed));
        });
    // Repeats the set-up with the provider's own identifiers, so that a provider handed in
    // directly, as CreateDataContainer does, also takes the requested format.
    provider->Setup(provider->DataIdentifier(), provider->ProfileIdentifier(), serializationFormat, nullptr);
    // The name comes from configuration, which a remote patch may change: only a formatter type is ever created, and
    // the provider reports a type that is not one.
    const Reflection::TypeInfo* type = ReflectionUtility::GetTypeIncludingFormerNames(typeName);
    const Reflection::TypeInfo* formatterBase = Reflection::TypeRegistry::Current().TypeOf<IDictionaryProviderFormatter>();
    std::shared_ptr<void> formatter;
    // The formatter stays null unless the type is found, derives from the formatter interface and
    // can be created. The type is passed on even then, so the provider can tell an unknown name
    // from an unsuitable type.
    if (type && formatterBase && type->IsAssignableTo(formatterBase) && type->CanCreate()) formatter = type->Create();
    provider->SetFormatterObject(std::move(formatter), type);
}

void DataContainer::ProviderOnDataUpdateConflict(const ConflictingDataProvidersMap& conflictingProviders,
                                                 ConflictAction useCurrent, ConflictAction useAlternative,
                                                 ConflictAction failed)
{
    if (dataConflict.Empty()) return;
    // Empty when no shared_ptr owns this container; its own provider is then wrapped in a new
    // container like a foreign one.
    const std::shared_ptr<DataContainer> self = weak_from_this().lock();
    ConflictingDataContainersMap containers;
    for (const auto& [profileIdentifier, providers] : conflictingProviders) {
        if (!providers) continue;
        ConflictingDataContainers entry;
        const std::shared_ptr<IDataProvider> current = providers->CurrentDataProvider();
        const std::shared_ptr<IDataProvider> alternative = providers->AlternativeDataProvider();
        // A side the provider left empty stays empty rather than becoming a container that cannot be set up.
        if (current == provider && self) {
            entry.CurrentDataContainer = self;
        } else if (current) {
            entry.CurrentDataContainer = CreateDataContainer(current);
        }
        if (alternative) entry.AlternativeDataContainer = CreateDataContainer(alternative);
        containers[profileIdentifier] = std::move(entry);
    }
    // The three actions pass through unchanged, so a listener's choice goes straight to the
    // provider that reported the conflict.
    dataConflict(containers, std::move(useCurrent), std::move(useAlternative), std::move(failed));
}

SerializationFormat DataContainer::Format() const
{
    // Binary stands in until a provider is bound; afterwards the provider alone decides the
    // format.
    return provider ? provider->GetSerializationFormat() : SerializationFormat::Binary;
}

void DataContainer::Initialize(bool readOnly, ResultCallback callback)
{
    if (!provider) {
        if (callback) callback(false);
        return;
    }
    provider->Initialize(readOnly, std::move(callback));
}

void DataContainer::Deinitialize()
{
    // Takes a number of its own and marks everything up to it stale: with 7 as the last started
    // save, the limit becomes 8 and the next save gets 9. Doing this before the provider closes
    // keeps a late worker result from being written to it.
    InvalidatePendingSaves();
    if (provider) provider->Deinitialize();
}

void DataContainer::IsProfileEmpty(const std::string& profileIdentifier, ProfileEmptyCallback callback)
{
    if (!provider) {
        if (callback) callback(false, true);
        return;
    }
    provider->IsProfileEmpty(profileIdentifier, std::move(callback));
}

void DataContainer::ClearProfileData(const std::string& profileIdentifier, ResultCallback callback)
{
    if (!provider) {
        if (callback) callback(false);
        return;
    }
    // Decided before the request goes out, so the answer is judged by the profile the provider had
    // at that time.
    const bool ownProfile = profileIdentifier == provider->ProfileIdentifier();
    // Pending saves are dropped even if the delete later fails. Clearing another profile leaves
    // them alone, as they belong to this one.
    if (ownProfile) InvalidatePendingSaves();
    std::weak_ptr<DataContainer> self = WeakSelf();
    provider->DeleteProfileData(profileIdentifier, [self, ownProfile, callback = std::move(callback)](bool deleted) {
        // Memory is emptied before the caller hears of it, so a save made inside the callback does
        // not start from the cleared records. If the container is gone, the caller still gets the
        // answer.
        if (auto container = self.lock(); container && deleted && ownProfile) container->OnStoredDataCleared();
        if (callback) callback(deleted);
    });
}

void DataContainer::CanSave(ResultCallback callback)
{
    if (!provider) {
        if (callback) callback(false);
        return;
    }
    provider->CanSave(std::move(callback));
}

void DataContainer::DeleteAll(ResultCallback callback)
{
    if (!provider) {
        if (callback) callback(false);
        return;
    }
    // No profile comparison is needed here, because the delete always concerns the provider's
    // current profile.
    InvalidatePendingSaves();
    std::weak_ptr<DataContainer> self = WeakSelf();
    provider->DeleteAll([self, callback = std::move(callback)](bool deleted) {
        if (auto container = self.lock(); container && deleted) container->OnStoredDataCleared();
        if (callback) callback(deleted);
    });
}

std::shared_ptr<DataContainer> DataContainer::CreateDataContainer(std::shared_ptr<IDataProvider> dataProvider) const
{
    std::shared_ptr<DataContainer> container = NewInstance();
    if (!container) {
        Log::ErrorFormat("Unable to create instance of '{0}'.", ClassName());
        return nullptr;
    }
    // This overload is virtual, so a subclass's own set-up steps run for the new container as
    // well.
    container->SetupProvider(std::move(dataProvider), formatterTypeName, Format());
    return container;
}

void DataContainer::TrySerializeObject(Reflection::ObjectRef object, bool forced, SerializeCallback callback)
{
    // Checked outside the try block, since the catch below needs the callback to report a failure.
    if (!callback) throw ArgumentNullException("callback", "Value cannot be null.");
    // A serializer error is the save's failure, not an exception through the save machinery: its callers count
    // answers and would wait for this one forever.
    try {
        switch (Format()) {
        case SerializationFormat::Json: {
            // JSON is written on the calling thread whatever the flag says; a forced save asked
            // for that anyway and gets no warning.
            if (serializeOnThread && !forced) Log::Warning("Serialization on thread is not supported by JSON serializer.");
            std::string text = Mirvalen::Serialization::Json::SerializeToString(object);
            callback(true, std::move(text));
            return;
        }
        case SerializationFormat::Binary:
            // Only serializeOnThread set and forced false leads to the worker; the other three
            // combinations answer before returning.
            if (!serializeOnThread || forced) {
                std::string text = BinarySerializer::SerializeToString(object);
                callback(true, std::move(text));
                return;
            }
            // The callback is copied rather than moved, because the catch below still has to
            // answer if starting the work throws.
            BinarySerializer::SerializeToStringAsync(
                object, [self = WeakSelf(), callback](SerializedText result) {
                    // A container gone meanwhile has nobody left to store the text for.
                    if (self.expired()) return;
                    if (result.text) {
                        callback(true, std::move(*result.text));
                    } else {
                        callback(false, std::move(result.error));
                    }
                });
            return;
        }
        // Reached only by a value outside the two handled formats; the catch turns it into a
        // failed answer.
        throw ArgumentOutOfRangeException("serializationFormat", "Unknown serialization format.");
    } catch (const std::exception& error) {
        callback(false, error.what());
    }
}

void DataContainer::HandleDeserializationError(const std::exception& error, const std::string& serializedData,
                                               const DeserializationExceptionHandler& handler)
{
    if (!handler) {
        SignalSerialziationError(error, serializedData);
        return;
    }
    // The signal may fire after this call; it keeps its own copies of what it reports.
    std::weak_ptr<DataContainer> self = WeakSelf();
    // The exception's original type is lost: a deferred signal reports an InvalidDataException
    // with the same message. Nothing is logged until signal(true), and each such call writes
    // another dump.
    handler(error, [self, message = std::string(error.what()), serializedData](bool signal) {
        if (!signal) return;
        if (auto container = self.lock()) container->SignalSerialziationError(InvalidDataException(message), serializedData);
    });
}

void DataContainer::SignalSerialziationError(const std::exception& error, const std::string& serializedData)
{
    Log::Error(std::string(error.what()));
    DumpInvalidData(serializedData);
}

std::string DataContainer::UniqueDumpPath() const
{
    const std::string base = std::string(DumpDirectory) + std::string(ClassName()) + "_" + SortableLocalTime();
    // Dumps of the same second get a counter, so that no dump replaces another.
    std::string candidate = base + ".txt";
    // A clash with the plain name gives "_1.txt", the next one "_2.txt", and so on until a name is
    // free.
    for (int counter = 1; FileUtility::FileExists(candidate, TargetDirectory::PersistentDataPath); ++counter) {
        candidate = base + "_" + std::to_string(counter) + ".txt";
    }
    return candidate;
}

void DataContainer::DumpInvalidData(const std::string& data)
{
    // The throws inside end in the catch below, so a failed dump never disturbs the load that is
    // already handling a bad text.
    try {
        if (!FileUtility::CreateDirectory(DumpDirectory, TargetDirectory::PersistentDataPath)) {
            throw InvalidOperationException("The dump directory cannot be created.");
        }
        const std::string relative = UniqueDumpPath();
        if (!FileUtility::WriteTextFile(relative, data, TargetDirectory::PersistentDataPath)) {
            throw InvalidOperationException("The dump file cannot be written.");
        }
        Log::ErrorFormat("Saved invalid data dump at '{0}'",
                         Platform::Application::PersistentDataPath().string() + "/" + relative);
    } catch (const std::exception& error) {
        Log::Error("Unable to save data dump. Exception:\n" + std::string(error.what()));
    }
}

} // namespace Mirvalen::Data
