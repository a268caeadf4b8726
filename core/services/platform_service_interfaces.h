// The identifying interfaces of the platform services (consent, advertising identifier, application metadata,
// the analytics and crash-reporting backends, the social network, ...). Services without a type key are known by
// these interfaces and found with Core::GetService<T>(); the SDK module implements them.
//
//   registry.Interface<Consent::IConsentService>("Mirvalen.Consent.IConsentService", "Mirvalen")
//       .Implements<ICoreService>().Attribute(ServiceIdentifyingTypeAttribute{});
//   auto consent = Core::GetService<Consent::IConsentService>();
#pragma once

#include <functional>

#include "core/services/core_service.h"

namespace Mirvalen {

namespace Consent {
// What the consent-management view reports when it closes; the consent module fills it.
struct ConsentViewResult {
    bool changed = false;
};

class IConsentService : public virtual ICoreService {
public:
    // Opens the consent-management view; `closed` runs once on the main thread when the view has closed.
    virtual void OpenConsentManagement(std::function<void(const ConsentViewResult&)> closed) = 0;
};
} // namespace Consent

namespace Advertisements {
class IAdvertisingIdService : public virtual ICoreService {};
class IAdvertisementsService : public virtual ICoreService {};
} // namespace Advertisements

namespace Application {
class IApplicationMetadataService : public virtual ICoreService {};
} // namespace Application

namespace Firebase {
class IFirebaseService : public virtual ICoreService {};
class IFirebaseCrashlyticsService : public virtual ICoreService {};
class IFirebaseMessagingService : public virtual ICoreService {};
class IFirebaseInAppMessagingService : public virtual ICoreService {};
} // namespace Firebase

namespace Social {
class IFacebookService : public virtual ICoreService {};
} // namespace Social

namespace Purchases {
class INativeStoreService : public virtual ICoreService {};
class IInAppPurchasesService : public virtual ICoreService {};
} // namespace Purchases

} // namespace Mirvalen
