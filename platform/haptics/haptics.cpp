/*
 * Keeps one record per engine that the static calls share: a switch, a log of calls and a count of
 * felt pulses. Initialize and Release log themselves even when repeated, and neither resets the
 * log or the count.
 */
#include "platform/haptics/haptics.h"

#include "platform/per_engine.h"

namespace Platform {

namespace {

struct HapticsState {
    bool initialized = false;
    int felt = 0;
    std::vector<HapticCall> calls;
};

HapticsState& State()
{
    static PerEngine<HapticsState> state;
    return state.Get();
}

HapticCall CallOf(HapticImpact impact)
{
    switch (impact) {
    case HapticImpact::Light: return HapticCall::LightImpact;
    case HapticImpact::Medium: return HapticCall::MediumImpact;
    case HapticImpact::Heavy: return HapticCall::HeavyImpact;
    }
    // The switch covers the three named impacts; a value cast from outside the enum ends here and
    // counts as light.
    return HapticCall::LightImpact;
}

} // namespace

void Haptics::Initialize()
{
    State().initialized = true;
    State().calls.push_back(HapticCall::Initialize);
}

void Haptics::Release()
{
    State().initialized = false;
    State().calls.push_back(HapticCall::Release);
}

bool Haptics::IsInitialized() { return State().initialized; }

void Haptics::Impact(HapticImpact impact)
{
    auto& state = State();
    state.calls.push_back(CallOf(impact));
    if (state.initialized) ++state.felt;
}

const std::vector<HapticCall>& Haptics::Calls() { return State().calls; }

int Haptics::PulsesFelt() { return State().felt; }

} // namespace Platform
