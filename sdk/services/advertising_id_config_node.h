// The "advertising_id" and "ads" configuration nodes: values for editor runs of the advertising-identifier services.
// The device build reads none of them; they are kept so that documents carrying them still read.
//
//   auto node = Core::Config()->GetConfigNode<Advertisements::AdvertisingIdConfigNode>("advertising_id");
//   Use(node->maskAdvertisingIdConsentValueWhenNotRequired);
#pragma once

#include <string>

#include "core/config/config_node.h"
#include "core/services/consent_service_interface.h"

namespace Mirvalen::Advertisements {

class AdvertisingIdConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "advertising_id";
    static constexpr const char* DefaultAssetName = "Advertising ID Config Node";

    bool maskAdvertisingIdConsentValueWhenNotRequired = true;
    Consent::ConsentStatus editorAdvertisingIdConsentStatus = Consent::ConsentStatus::Granted;
    // A new random identifier per node; not written to the stored configuration.
    std::string editorAdvertisingId;

    AdvertisingIdConfigNode();
    std::string Key() const override { return ConfigKey; }
};

// The older query's editor answer.
struct AdvertisingIdentifierStatus {
    std::string advertisingIdentifier;
    std::string errorMessage;
    bool isSupported = false;

    friend bool operator==(const AdvertisingIdentifierStatus&, const AdvertisingIdentifierStatus&) = default;
};

class AdvertisementsConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "ads";
    static constexpr const char* DefaultAssetName = "Advertisements Config Node";

    // Supported, a new random identifier, no error; not written to the stored configuration.
    AdvertisingIdentifierStatus editorAdvertisementIdentifierStatus;

    AdvertisementsConfigNode();
    std::string Key() const override { return ConfigKey; }
};

} // namespace Mirvalen::Advertisements
