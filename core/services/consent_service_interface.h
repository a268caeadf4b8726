// IConsentService: the consent service as the rest of the system reaches it (Core::GetService<IConsentService>()):
// the user's privacy consents per outside service, obtained through consent views — the consent platform's dialog
// for the legal consent, the advertising-identifier query for that consent — and the events that tell every SDK
// wrapper when to read its status again.
//
//   auto consent = Core::GetService<Consent::IConsentService>();
//   auto token = consent->ConsentChanged().Add([consent](Consent::ConsentType type) {
//       if (Consent::HasAny(type, Consent::ConsentType::Legal)) Use(consent->GetConsentStatus("42vRvlulK96R-F"));
//   });
//   consent->AskForConsentAsync(Consent::ConsentType::All).Then([](const auto& done) { Use(done.Result()); });
//
// Service identifiers are the consent platform's template ids. Main thread only (adding and removing handlers: any
// thread). The tasks complete on the main thread, never inside the call that started them unless nothing had to be
// shown; events are raised on the main thread: for a request that succeeds, ConsentStatusChanged once per consent in
// the order received (also when the status did not change), then ConsentChanged once per distinct type in order of
// first appearance; for a request that fails, AskForConsentFailed alone and no consent is applied. A task faults only
// when a view raised an exception (the cache is then unchanged).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/services/core_service.h"
#include "core/services/task.h"
#include "platform/event.h"

namespace Mirvalen::Consent {

// Flags.
enum class ConsentType : std::int32_t { None = 0, Legal = 1, AdvertisingIdentifier = 2, All = 3 };

constexpr ConsentType operator|(ConsentType a, ConsentType b)
{
    return static_cast<ConsentType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ConsentType operator&(ConsentType a, ConsentType b)
{
    return static_cast<ConsentType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr ConsentType operator~(ConsentType a) { return static_cast<ConsentType>(~static_cast<std::int32_t>(a)); }
constexpr bool HasAny(ConsentType value, ConsentType bits) { return (value & bits) != ConsentType::None; }
// A member's name ("Legal", "All", "None"), else the number (no other combination has a name).
inline std::string ToString(ConsentType type)
{
    switch (type) {
    case ConsentType::None: return "None";
    case ConsentType::Legal: return "Legal";
    case ConsentType::AdvertisingIdentifier: return "AdvertisingIdentifier";
    case ConsentType::All: return "All";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

enum class ConsentStatus : std::int32_t { Unknown = 0, Granted = 1, Denied = 2 };
inline std::string ToString(ConsentStatus status)
{
    switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::Granted: return "Granted";
    case ConsentStatus::Denied: return "Denied";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

// One decision: of one consent type, optionally about one outside service.
class Consent {
public:
    Consent(ConsentType type, std::optional<std::string> serviceIdentifier, ConsentStatus status)
        : type(type), serviceIdentifier(std::move(serviceIdentifier)), status(status)
    {
    }
    Consent(ConsentType type, ConsentStatus status) : Consent(type, std::nullopt, status) {}

    ConsentType Type() const { return type; }
    const std::optional<std::string>& ServiceIdentifier() const { return serviceIdentifier; }
    ConsentStatus Status() const { return status; }
    friend bool operator==(const Consent&, const Consent&) = default;

private:
    ConsentType type;
    std::optional<std::string> serviceIdentifier;
    ConsentStatus status;
};

// What a view or a request reports: consents (no error) or an error text (no consents).
class ConsentViewResult {
public:
    explicit ConsentViewResult(std::vector<Consent> consents) : consents(std::move(consents)) {}
    explicit ConsentViewResult(std::string error) : error(std::move(error)) {}

    const std::optional<std::string>& Error() const { return error; }
    const std::optional<std::vector<Consent>>& Consents() const { return consents; }
    // A non-empty error means failure.
    bool HasError() const { return error && !error->empty(); }

private:
    std::optional<std::string> error;
    std::optional<std::vector<Consent>> consents;
};

// A way of asking the user: the consent service makes a new view object (by its configured class name, with no
// arguments) for every request. Show completes with the consents the user gave or an error.
class IConsentView {
public:
    virtual ~IConsentView() = default;
    virtual ConsentType SupportedConsentTypes() const = 0;
    virtual Task<ConsentViewResult> Show() = 0;
    // The legal consent's management screen; a view that offers none throws at once.
    virtual Task<ConsentViewResult> ShowLegalConsentManagement() = 0;
};

class IConsentService : public virtual ICoreService {
public:
    virtual Platform::Event<ConsentType>& ConsentChanged() = 0;
    virtual Platform::Event<ConsentType, const std::optional<std::string>&, ConsentStatus>& ConsentStatusChanged() = 0;
    virtual Platform::Event<const std::string&>& AskForConsentFailed() = 0;

    // `consentType` must be one single type: AdvertisingIdentifier gives one consent without service identifier
    // holding the advertising-identifier service's cached status; Legal every cached legal consent; anything else a
    // warning and nothing.
    virtual std::vector<Consent> GetConsents(ConsentType consentType) = 0;
    // The cached status; Unknown when none was received.
    virtual ConsentStatus GetConsentStatus(const std::string& serviceId) = 0;
    // False for None; else whether a view of every single type in the mask was shown since the service started.
    virtual bool DidAskForConsent(ConsentType consentType) = 0;
    // Shows the views covering the requested types one after another, then applies what they collected.
    virtual Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) = 0;
    // Opens the legal view's management screen and applies what it returns.
    virtual Task<ConsentViewResult> OpenConsentManagementAsync() = 0;
};

} // namespace Mirvalen::Consent
