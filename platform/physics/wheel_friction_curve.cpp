#include "platform/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

namespace Platform::Physics {

float WheelFrictionCurve::Evaluate(float slip) const
{
    const float s = std::fabs(slip);
    if (!(s > 0.0f)) { // zero or NaN
        return 0.0f;
    }
    float value;
    if (s < extremumSlip) {
        // Ease-out rise: steepest at the origin, so small slips already grip, flat at the peak.
        const float t = s / extremumSlip;
        value = extremumValue * t * (2.0f - t);
    } else if (s < asymptoteSlip) {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        const float smooth = t * t * (3.0f - 2.0f * t);
        value = extremumValue + (asymptoteValue - extremumValue) * smooth;
    } else {
        // Also reached at once past the extremum when the asymptote does not lie beyond it.
        value = asymptoteValue;
    }
    value *= std::max(stiffness, 0.0f);
    return slip < 0.0f ? -value : value;
}

float WheelFrictionCurve::Peak() const
{
    return std::max(std::max(extremumValue, asymptoteValue), 0.0f) * std::max(stiffness, 0.0f);
}

} // namespace Platform::Physics
