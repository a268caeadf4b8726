// ConsentService: the framework's consent service behind IConsentService (see its header for the contract). It reads
// the "consent" node when it starts, makes one view entry per configured view class (entries naming the same class
// share it, their types joined), orders them legal first, and may ask at once for the types configured to be asked
// automatically. Consents received are cached by service identifier for the life of the service object.
//
//   auto consent = Core::GetService<Consent::IConsentService>();     // created and started by Core
//   consent->AskForConsentAsync(Consent::ConsentType::Legal);
//
// Main thread only.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json/insertion_ordered_map.h"
#include "core/reflection/type_info.h"
#include "core/services/consent_service_interface.h"
#include "core/services/core_service.h"
#include "platform/weak_anchor.h"
#include "sdk/consent/consent_config_node.h"

namespace Mirvalen::Consent {

class ConsentService final : public CoreService, public virtual IConsentService {
public:
    static constexpr std::array<ConsentType, 2> ConsentPriority{ConsentType::Legal, ConsentType::AdvertisingIdentifier};

    ConsentService();

    Platform::Event<ConsentType>& ConsentChanged() override { return consentChanged; }
    Platform::Event<ConsentType, const std::optional<std::string>&, ConsentStatus>& ConsentStatusChanged() override
    {
        return consentStatusChanged;
    }
    Platform::Event<const std::string&>& AskForConsentFailed() override { return askForConsentFailed; }

    std::vector<Consent> GetConsents(ConsentType consentType) override;
    ConsentStatus GetConsentStatus(const std::string& serviceId) override;
    bool DidAskForConsent(ConsentType consentType) override;
    Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) override;
    Task<ConsentViewResult> OpenConsentManagementAsync() override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    struct ConsentViewInfo {
        const Reflection::TypeInfo* consentViewType = nullptr;
        ConsentType consentType = ConsentType::None;
        std::shared_ptr<IConsentView> CreateInstance() const;
    };
    struct Request;

    void BuildViewList();
    void ShowNextView(std::shared_ptr<Request> request);
    void OnViewAnswered(std::shared_ptr<Request> request, const Task<ConsentViewResult>& answer);
    // Raises AskForConsentFailed; the error result.
    ConsentViewResult Fail(const std::string& error);
    void ApplyConsentChange(const std::vector<Consent>& list);

    std::vector<ConsentType> consentTypeValues;
    std::shared_ptr<ConsentConfigNode> configNode;
    // In the order the identifiers were first received; a new consent takes its identifier's old place.
    InsertionOrderedMap<Consent> consents;
    std::vector<ConsentViewInfo> consentViewInfos;
    ConsentType supportedConsentTypes = ConsentType::None;
    std::map<ConsentType, bool> didAskForConsent;
    Platform::Event<ConsentType> consentChanged;
    Platform::Event<ConsentType, const std::optional<std::string>&, ConsentStatus> consentStatusChanged;
    Platform::Event<const std::string&> askForConsentFailed;
    Platform::WeakAnchor<ConsentService> anchor{this}; // last
};

} // namespace Mirvalen::Consent
