// UsercentricsConsentResult: the consent platform's answer, {"consents":[{"templateId":"...","status":true}],
// "shouldCollectConsent":false}, read with the framework's JSON reader, and its conversion into legal consents keyed
// by template id.
//
//   // given: std::string json;
//   auto read = Consent::UsercentricsConsentResult::Read(json);   // null, with the reason, for an unusable answer
//   if (read.result) Use(read.result->ToConsentViewResult());
//
// The answer comes from outside: text that is not JSON (also text cut off before its last bracket), or whose
// members have other JSON kinds than these (an object at the top, an array of objects under "consents", a string
// "templateId", booleans for "status" and "shouldCollectConsent"), is refused rather than read with defaults.
// Absent members keep their defaults.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/consent_service_interface.h"

namespace Mirvalen::Consent {

struct UsercentricsConsent {
    std::string templateId;
    bool status = false;

    friend bool operator==(const UsercentricsConsent&, const UsercentricsConsent&) = default;
};

struct UsercentricsConsentResult {
    std::vector<UsercentricsConsent> consents;
    bool shouldCollectConsent = false;

    // One Legal consent per entry, in array order: Granted for true, Denied for false.
    ConsentViewResult ToConsentViewResult() const;

    struct ReadResult {
        std::shared_ptr<UsercentricsConsentResult> result;
        std::string error;
    };
    static ReadResult Read(std::string_view json);
};

} // namespace Mirvalen::Consent
