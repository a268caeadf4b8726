// WheelFrictionCurve: how much grip a tyre gives as it slips, as a fraction of the load on it.
//
//   // given: float slip, loadNewtons;
//   Platform::Physics::WheelFrictionCurve curve;          // forward-friction defaults
//   curve.stiffness = 1.2f;                               // boosts raise it for more grip
//   float force = curve.Evaluate(slip) * loadNewtons;     // signed like `slip`
//
// The curve rises from (0, 0) to the extremum (`extremumSlip`, `extremumValue`), where grip peaks, and eases down to
// the asymptote (`asymptoteSlip`, `asymptoteValue`), the grip of a tyre sliding freely; beyond it stays flat. It is
// odd: a negative slip gives the negated value. Slips and values are dimensionless; `stiffness` scales the whole curve
// (0 = no grip; 1 = the curve as drawn). The defaults suit the forward direction; `Sideways()` gives the usual lateral
// shape (grip peaks at a smaller slip and falls off less).
#pragma once

namespace Platform::Physics {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;   // > 0
    float extremumValue = 1.0f;  // >= 0
    float asymptoteSlip = 0.8f;  // > extremumSlip
    float asymptoteValue = 0.5f; // >= 0
    float stiffness = 1.0f;      // >= 0

    static WheelFrictionCurve Sideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

    // Grip at `slip`, stiffness included.
    float Evaluate(float slip) const;
    // The largest grip anywhere on the curve, stiffness included.
    float Peak() const;
};

} // namespace Platform::Physics
