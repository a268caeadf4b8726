// AssetMetadata: the side file (".meta") kept beside every cached file: its version, the content type the server gave
// it, and the extension that content type gave the stored file.
//
//   {"fileVersion":2,"mimeType":"image/png","fileExtension":".png"}
#pragma once

#include <cstdint>
#include <string>

namespace Mirvalen::Assets {

struct AssetMetadata {
    std::uint32_t fileVersion = 0;
    // The download's Content-Type header as received.
    std::string mimeType;
    std::string fileExtension;

    friend bool operator==(const AssetMetadata&, const AssetMetadata&) = default;
};

} // namespace Mirvalen::Assets
