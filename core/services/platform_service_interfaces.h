// The identifying interfaces of the platform services (application metadata, the analytics and crash-reporting
// backends, ...; consent, the advertising identifier and the social network have headers of their own). Services
// without a type key are known by these interfaces and found with Core::GetService<T>(); the SDK module implements
// them.
//
//   registry.Interface<Social::IFacebookService>("Mirvalen.Social.IFacebookService", "Mirvalen")
//       .Implements<ICoreService>().Attribute(ServiceIdentifyingTypeAttribute{});
//   auto consent = Core::GetService<Consent::IConsentService>();
#pragma once

#include <string>

#include "core/services/advertising_id_service_interface.h"
#include "core/services/consent_service_interface.h"
#include "core/services/core_service.h"
#include "core/services/facebook_service_interface.h"
#include "core/services/firebase_service_interface.h"

namespace Mirvalen {

namespace Application {
// The application's store identifier and its policy pages, chosen by the device language.
class IApplicationMetadataService : public virtual ICoreService {
public:
    // The installed application's package identifier, as the device reported it when the service started.
    virtual std::string StoreApplicationIdentifier() const = 0;
    std::string GetPrivacyPolicyUrl() const { return GetPrivacyPolicyUrl(false); }
    // With `shouldGetMobileView` the page's mobile layout is asked for.
    virtual std::string GetPrivacyPolicyUrl(bool shouldGetMobileView) const = 0;
    std::string GetTermsOfServiceUrl() const { return GetTermsOfServiceUrl(false); }
    virtual std::string GetTermsOfServiceUrl(bool shouldGetMobileView) const = 0;
};
} // namespace Application

namespace Firebase {
class IFirebaseMessagingService : public virtual ICoreService {};
class IFirebaseInAppMessagingService : public virtual ICoreService {};
} // namespace Firebase

namespace Purchases {
class INativeStoreService : public virtual ICoreService {};
class IInAppPurchasesService : public virtual ICoreService {};
} // namespace Purchases

} // namespace Mirvalen
