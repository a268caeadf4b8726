// What the ad-server connector's source and impression target share: the consent and identifier services as they
// are at the moment, the identifier fetch, the device's locale codes and the masking of identifiers in logged bodies.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/services/advertising_id_service_interface.h"
#include "core/services/consent_service_interface.h"

namespace Mirvalen::CrossPromo::Qarn::Internal {

// The service when it is running, else null.
std::shared_ptr<Consent::IConsentService> RunningConsentService();
std::shared_ptr<Advertisements::IAdvertisingIdService> RunningAdvertisingIdService();
// The running application-metadata service's store identifier; empty without one.
std::string StoreApplicationIdentifier();

// Asks the identifier service for the identifier. `done` runs on the main thread with the identifier to send — the
// device's, or the zero identifier when it is not supported, failed, or (`requireGrantedAnswer`) its own answer does
// not grant it — or with none when the request itself failed (logged). Without the service: the zero identifier, after
// the warning when `warnWithoutService`.
void FetchAdvertisingIdentifier(bool warnWithoutService, bool requireGrantedAnswer,
                                std::function<void(std::optional<std::string> idfa)> done);

// Two-letter codes of the device's culture: language lower-case ("iv" for the invariant culture), region upper-case
// ("IV" when the culture names none).
std::string DeviceLanguageCode();
std::string DeviceRegionCode();

// A JSON body with the values of "idfa" and "tracking_idfa" masked as every identifier is in logs, for the log.
std::string MaskIdentifiers(std::string body);

} // namespace Mirvalen::CrossPromo::Qarn::Internal
