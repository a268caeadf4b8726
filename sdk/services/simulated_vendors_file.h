// SimulatedVendorsFile: reads the simulated device's vendor file (the content file "Simulation/vendors.json") and
// configures each simulated vendor SDK from its section, so that a run of the game meets a plausible device: what
// the consent platform answers and how fast, which advertising identifier the device has, and so on.
//
//   auto errors = Mirvalen::Simulation::LoadSimulatedVendors(Platform::Application::DataPath() / "Simulation/vendors.json");
//   for (const auto& error : errors) Log::Error(error);   // also logged by the loader
//
// {"consentPlatform": {"decisions": [{"templateId": "42vRvlulK96R-F", "status": true}], "delayMilliseconds": 400},
//  "advertisingId": {"id": "38400000-8cf0-11bd-b23e-10b96e40000d", "limitAdTracking": false},
//  "remoteConfig": {"entries": [{"key": "CORE_CONFIG_DIFF", "value": "{}"}], "fetchDelayMilliseconds": 120},
//  "analytics": {"appInstanceId": "a1b2c3"},
//  "attribution": {"conversionData": "{\"af_status\":\"Organic\"}", "conversionDelayMilliseconds": 300},
//  "mediation": {"interstitialFill": true, "interstitialDelayMilliseconds": 800, "showMilliseconds": 3000}}
//
// A missing file leaves every vendor at its defaults (logged as info). Unknown sections and keys are ignored. A
// section with an error (a value of the wrong JSON kind, a negative delay) is not applied; each error names the file
// and the JSON path. A new vendor adds its section reader beside the others in the .cpp file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Mirvalen::Simulation {

// The errors found, each also logged as an error.
std::vector<std::string> LoadSimulatedVendors(const std::filesystem::path& file);
// The same for a document already read; `fileName` names it in the errors.
std::vector<std::string> ApplySimulatedVendors(std::string_view json, const std::string& fileName);

} // namespace Mirvalen::Simulation
