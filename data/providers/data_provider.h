// IDataProvider: where a data container's texts are stored, for one profile. Providers answer through callbacks whose
// bool is success; the stored-settings providers answer every call before it returns.
//
//   // given: std::shared_ptr<IDataProvider> provider; void Load(); void Report(bool saved);
//   provider->Initialize([](bool ok) { if (ok) Load(); });
//   provider->SaveAll([](bool saved) { Report(saved); });   // false when nothing could be written out
//   provider->DeleteAll([](bool deleted) { ... });
//
// Conflicts: a provider that compares its data with another copy brackets one check with WillCheckDataConflict and
// DataConflictChecked, raises DataUpdateConflict for each conflict found in between (per profile identifier, the
// current and the alternative provider, then the actions use-current, use-alternative and failed, any may be empty),
// and later DataConflictResolutionFinished (requires a framework restart, error text or empty) once the chosen
// resolution has been carried out. All four on the main thread.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exception_types.h"
#include "core/reflection/type_info.h"
#include "data/data_enums.h"
#include "core/reflection/ordered_dictionary.h"
#include "core/services/data_service_interface.h"
#include "data/providers/dictionary_formatters.h"
#include "platform/event.h"

namespace Mirvalen::Data {

using ResultCallback = std::function<void(bool success)>;
// (success, whether the profile holds no stored data)
using ProfileEmptyCallback = std::function<void(bool success, bool empty)>;

class IDataProvider;

// The two copies of one profile's data that a provider found to disagree.
class IConflictingDataProviders {
public:
    virtual ~IConflictingDataProviders() = default;
    virtual std::shared_ptr<IDataProvider> CurrentDataProvider() const = 0;
    virtual std::shared_ptr<IDataProvider> AlternativeDataProvider() const = 0;
};

class ConflictingDataProviders : public IConflictingDataProviders {
public:
    ConflictingDataProviders(std::shared_ptr<IDataProvider> current, std::shared_ptr<IDataProvider> alternative)
        : current(std::move(current)), alternative(std::move(alternative))
    {
    }
    std::shared_ptr<IDataProvider> CurrentDataProvider() const override { return current; }
    std::shared_ptr<IDataProvider> AlternativeDataProvider() const override { return alternative; }

private:
    std::shared_ptr<IDataProvider> current;
    std::shared_ptr<IDataProvider> alternative;
};

// Profile identifier -> the conflicting copies, in the order the provider found them.
using ConflictingDataProvidersMap =
    Reflection::OrderedDictionary<std::string, std::shared_ptr<const IConflictingDataProviders>>;
using DataUpdateConflictEvent =
    Platform::Event<const ConflictingDataProvidersMap&, ConflictAction, ConflictAction, ConflictAction>;
// (requiresCoreRestart, error text; empty when the resolution succeeded)
using DataConflictResolutionEvent = Platform::Event<bool, const std::string&>;

// A formatter type that does not fit where it is configured.
class InvalidFormatterException : public Exception {
public:
    using Exception::Exception;
};

class IDataProvider {
public:
    virtual ~IDataProvider() = default;

    virtual bool IsInitialized() const = 0;
    virtual bool IsAvailable() const = 0;
    // The formatter; the container casts it to the side it needs. Null when none is set.
    virtual std::shared_ptr<IDictionaryProviderFormatter> FormatterObject() const = 0;
    virtual const std::string& DataIdentifier() const = 0;
    virtual const std::string& ProfileIdentifier() const = 0;
    virtual SerializationFormat GetSerializationFormat() const = 0;
    // What the data container sets before the provider is initialized.
    virtual void Setup(std::string dataIdentifier, std::string profileIdentifier, SerializationFormat format,
                       std::shared_ptr<IDictionaryProviderFormatter> formatter) = 0;
    // Makes `formatterObject`, of the registered type `type`, the formatter. The object must be an
    // IDictionaryProviderFormatter: otherwise (and for a null type) the provider is left without formatter, and a type
    // that is not a formatter is reported through Exceptions::Throw as an InvalidFormatterException. A caller that
    // made nothing for a type that is no formatter passes a null object with that type, to have it reported.
    virtual void SetFormatterObject(std::shared_ptr<void> formatterObject, const Reflection::TypeInfo* type) = 0;

    virtual void Initialize(ResultCallback callback) = 0;
    virtual void Initialize(bool readOnly, ResultCallback callback) = 0;
    virtual void Deinitialize() = 0;
    virtual void IsProfileEmpty(const std::string& profileIdentifier, ProfileEmptyCallback callback) = 0;
    virtual void DeleteProfileData(const std::string& profileIdentifier, ResultCallback callback) = 0;
    // Fill the formatter from storage: everything, or the entry of one key.
    virtual void LoadAll() = 0;
    virtual void Load(const std::string& key) = 0;
    virtual void CanSave(ResultCallback callback) = 0;
    virtual void SaveAll(ResultCallback callback) = 0;
    virtual void SaveProperties(const std::vector<std::string>& keys, ResultCallback callback) = 0;
    virtual void SaveProperty(const std::string& key, ResultCallback callback) = 0;
    virtual void DeleteAll(ResultCallback callback) = 0;

    // The stored data changed from outside this process's saves: all of it, or the entry of one property key.
    virtual Platform::Event<>& DataUpdated() = 0;
    virtual Platform::Event<const std::string&>& PropertyDataUpdated() = 0;
    virtual Platform::Event<>& WillCheckDataConflict() = 0;
    virtual Platform::Event<>& DataConflictChecked() = 0;
    virtual DataUpdateConflictEvent& DataUpdateConflict() = 0;
    virtual DataConflictResolutionEvent& DataConflictResolutionFinished() = 0;
};

} // namespace Mirvalen::Data
