// The MD5 digest of a text as 32 lower-case hexadecimal characters, for the configuration digest and patch ids.
#pragma once

#include <string>
#include <string_view>

namespace Mirvalen::Internal {

std::string Md5Hex(std::string_view text);

} // namespace Mirvalen::Internal
