// IAdvertisingIdService and IAdvertisementsService: the device's advertising identifier as the rest of the system
// reaches it (Core::GetService<...>()). The first also turns the user's limit-ad-tracking choice into a consent
// status, caches it and reports its changes; the second is the older query without consent status.
//
//   auto advertising = Core::GetService<Advertisements::IAdvertisingIdService>();
//   advertising->GetAdvertisingIdInfoAsync().Then([](const auto& done) { Use(done.Result()->ConsentStatus); });
//   Use(advertising->GetCachedConsentStatus());     // Unknown before the first answer
//
// Main thread only (adding and removing handlers: any thread). Every request that finds none pending asks the
// device again; callers that ask while one is pending share its answer (the same object). Answers, the cache update
// and ConsentStatusChanged happen on the main thread; ConsentStatusChanged is raised when the first answer arrives
// and whenever a later answer's status differs from the cached one, before the waiting tasks complete. A request
// still pending when the service stops ends with TaskCanceledException. The identifier is a personal identifier:
// it is never logged in clear.
#pragma once

#include <memory>
#include <string>

#include "core/services/consent_service_interface.h"
#include "core/services/core_service.h"
#include "core/services/task.h"
#include "platform/event.h"

namespace Mirvalen::Advertisements {

struct AdvertisingIdInfo {
    bool IsSupported = false;
    std::string Id;
    Consent::ConsentStatus ConsentStatus = Consent::ConsentStatus::Unknown;
    // The device side's error text, empty when none; the service does not interpret it.
    std::string ErrorMessage;
};

class IAdvertisingIdService : public virtual ICoreService {
public:
    virtual Platform::Event<Consent::ConsentStatus>& ConsentStatusChanged() = 0;
    virtual Task<std::shared_ptr<const AdvertisingIdInfo>> GetAdvertisingIdInfoAsync() = 0;
    virtual Consent::ConsentStatus GetCachedConsentStatus() = 0;
};

class IAdvertisingIdentifierStatus {
public:
    virtual ~IAdvertisingIdentifierStatus() = default;
    virtual bool IsSupported() const = 0;
    virtual const std::string& AdvertisingIdentifier() const = 0;
    virtual const std::string& ErrorMessage() const = 0;
};

class IAdvertisementsService : public virtual ICoreService {
public:
    // Null (after an error log) when the service has no status provider.
    virtual Task<std::shared_ptr<const IAdvertisingIdentifierStatus>> GetAdvertisingIdentifierStatusAsync() = 0;
};

} // namespace Mirvalen::Advertisements
