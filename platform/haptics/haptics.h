// Haptics: the phone's vibration motor as the haptics package offers it: initialise, release and light, medium or
// heavy impact pulses. The simulated device records every call in order, so tests read what the player would feel.
//
//   Platform::Haptics::Initialize();
//   Platform::Haptics::Impact(Platform::HapticImpact::Heavy);
//   bool felt = Platform::Haptics::Calls().back() == Platform::HapticCall::HeavyImpact;
//
// A pulse while the package is released is recorded but not felt (PulsesFelt). The record belongs to the current
// engine and starts empty with it. Main thread only.
#pragma once

#include <vector>

namespace Platform {

enum class HapticImpact { Light, Medium, Heavy };
enum class HapticCall { Initialize, Release, LightImpact, MediumImpact, HeavyImpact };

class Haptics {
public:
    static void Initialize();
    static void Release();
    static bool IsInitialized();
    static void Impact(HapticImpact impact);
    static const std::vector<HapticCall>& Calls();
    // Pulses given while initialised.
    static int PulsesFelt();
};

} // namespace Platform
