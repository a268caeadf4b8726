#include "presentation/effects/effect_data.h"

#include "platform/math/mathf.h"

namespace Mirvalen::Effects {

void EffectBehaviour::Resolve(float p)
{
    lastProgress = Progress;
    float end = Data.lifetimeEnd;
    // A segment without length would divide by zero; widened a little it acts as a switch at its point.
    if (std::abs(end - Data.lifetimeStart) <= Platform::Mathf::Epsilon) end = Data.lifetimeEnd + 0.001f;
    Progress = Platform::Mathf::Clamp01((p - Data.lifetimeStart) / (end - Data.lifetimeStart));
}

Platform::AnimationCurve DefaultEffectCurve() { return Platform::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}}); }

} // namespace Mirvalen::Effects
