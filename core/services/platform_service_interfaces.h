// The identifying interfaces of the platform services (application metadata, the analytics and crash-reporting
// backends, the social network, ...; consent and the advertising identifier have headers of their own). Services
// without a type key are known by these interfaces and found with Core::GetService<T>(); the SDK module implements
// them.
//
//   registry.Interface<Social::IFacebookService>("Mirvalen.Social.IFacebookService", "Mirvalen")
//       .Implements<ICoreService>().Attribute(ServiceIdentifyingTypeAttribute{});
//   auto consent = Core::GetService<Consent::IConsentService>();
#pragma once

#include "core/services/advertising_id_service_interface.h"
#include "core/services/consent_service_interface.h"
#include "core/services/core_service.h"

namespace Mirvalen {

namespace Application {
// The application as the stores know it: its package identifier and its localized policy pages.
class IApplicationMetadataService : public virtual ICoreService {
public:
    // The application's package identifier as the engine reports it when the service starts.
    virtual std::string StoreApplicationIdentifier() const = 0;
    // The page for the device language, with "?layout=mobile" appended when `shouldGetMobileView`.
    virtual std::string GetPrivacyPolicyUrl(bool shouldGetMobileView = false) const = 0;
    virtual std::string GetTermsOfServiceUrl(bool shouldGetMobileView = false) const = 0;
};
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
