// TryGetRemoteValue: the one place the game reads remote-configuration values. A missing remote-configuration
// service reads as a missing key, so the values set in the scene hold.
//
//   // given: std::string key;
//   std::string variant = "VARIANT_A";
//   Rovanta::TryGetRemoteValue("STEERING_SENSITIVITY_TYPE", variant);   // leaves `variant` alone when absent
//   if (std::string type; Rovanta::TryGetRemoteValue(key, type)) Use(type);
//   int seconds = 45;
//   Rovanta::ReadRemoteValue("INTERSTITIAL_AD_TIME_INTERVAL", seconds, 60);   // absent: 45; "abc": 60; " +30 ": 30
//
// The switches read by ReadRemoteValue parse one way everywhere: an integer is decimal with an optional sign and
// blanks around it (an overflow does not parse); a bool is "true" or "false" in any letter case, blanks allowed. An
// absent key keeps `value`; a present one that does not parse gives `fallback`.
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Rovanta {

// True, and `value` set, when the service is there and holds `key`; false and `value` untouched otherwise.
bool TryGetRemoteValue(std::string_view key, std::string& value);

void ReadRemoteValue(std::string_view key, int& value, int fallback);
void ReadRemoteValue(std::string_view key, bool& value, bool fallback);

} // namespace Rovanta
