// The "consent" configuration node: which consent view asks for which consent type, and whether the service asks
// for it by itself when it starts.
//
//   auto node = Core::Config()->GetConfigNode<Consent::ConsentConfigNode>(Consent::ConsentConfigNode::ConfigKey);
//   for (const auto& entry : node->consentTypeViewConfigurations) Use(entry.consentViewTypeName);
//
// Documents written under the list's former key "consentViewDefinitions" read into the same list.
#pragma once

#include <string>
#include <vector>

#include "core/config/config_node.h"
#include "core/services/consent_service_interface.h"

namespace Mirvalen::Consent {

struct ConsentTypeViewConfiguration {
    ConsentType consentType = ConsentType::None;
    // Full type name of an IConsentView class; former names are accepted.
    std::string consentViewTypeName;
    bool askForConsentAutomatically = false;

    friend bool operator==(const ConsentTypeViewConfiguration&, const ConsentTypeViewConfiguration&) = default;
};

class ConsentConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "consent";
    static constexpr const char* DefaultAssetName = "Consent Config Node";

    std::vector<ConsentTypeViewConfiguration> consentTypeViewConfigurations;
    // The list as older documents stored it; moved into the list above when read.
    std::vector<ConsentTypeViewConfiguration> consentViewDefinitions;

    std::string Key() const override { return ConfigKey; }
    void OnDeserialization() override
    {
        if (consentTypeViewConfigurations.empty()) consentTypeViewConfigurations = std::move(consentViewDefinitions);
        consentViewDefinitions.clear();
    }
};

} // namespace Mirvalen::Consent
