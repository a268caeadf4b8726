// ConfigHash: the digest of the configuration document the program was built with (32 lower-case hexadecimal
// characters, the MD5 of the document's text without a byte-order mark). The build generates its definition from
// assets/Resources/Core/config.json, so it is never copied by hand.
//
//   // given: std::shared_ptr<Platform::StoredSettings> settings; void UseAsShipped();
//   if (ConfigTools::ValidateHash(text)) UseAsShipped();
//   std::string_view digest = Mirvalen::ConfigHash::HashValue();
//   settings->SetString(ConfigTools::PatchedConfigHashKey, digest);
#pragma once

#include <string_view>

namespace Mirvalen {

struct ConfigHash {
    static std::string_view HashValue();
};

} // namespace Mirvalen
