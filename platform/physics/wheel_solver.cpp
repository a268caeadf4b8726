#include "platform/physics/wheel_solver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace Platform::Physics {
namespace {

float SignOf(float value) { return value < 0.0f ? -1.0f : 1.0f; }

// A brake torque that is negative or NaN brakes nothing; FLT_MAX and infinity stay as they are.
float SanitizedBrake(float brakeTorque) { return brakeTorque > 0.0f ? brakeTorque : 0.0f; }

float StepTime(const WheelStepInput& in) { return in.dt > 0.0f ? in.dt : 0.0f; }

float ClampMagnitude(float value, float limit) { return std::clamp(value, -limit, limit); }

struct Spin {
    float angularVelocity;
    // Angular impulse (N·m·s) the brake can still spend this step holding the wheel at that speed; 0 while it slips.
    float brakeReserve;
    // The brake keeps the wheel at `angularVelocity` (0: locked) against the road, up to the reserve.
    bool held;
};

// Drive and bearing drag, before the brake and the road act.
float DrivenSpin(const WheelStepInput& in)
{
    const float inertia = std::max(in.inertia, 1e-4f);
    const float dt = StepTime(in);
    const float w = in.angularVelocity + dt * in.motorTorque / inertia;
    // Implicit in the drag, so no damping rate can flip the spin.
    return w / (1.0f + dt * std::max(in.dampingRate, 0.0f) / inertia);
}

// Drive, bearing drag and brake, before the road acts.
Spin DriveAndBrake(const WheelStepInput& in)
{
    const float inertia = std::max(in.inertia, 1e-4f);
    const float dt = StepTime(in);
    const float w = DrivenSpin(in);
    const float brakeImpulse = dt > 0.0f ? SanitizedBrake(in.brakeTorque) * dt : 0.0f; // infinity times 0 is NaN
    const float spinImpulse = std::fabs(w) * inertia;
    if (brakeImpulse > 0.0f && spinImpulse <= brakeImpulse) {
        return {0.0f, brakeImpulse - spinImpulse, true};
    }
    return {w - SignOf(w) * brakeImpulse / inertia, 0.0f, false};
}

// A service brake eases off where the forward curve peaks: the tread never runs slower than at the peak slip while
// the road is fast enough for that slip to leave the wheel turning. FLT_MAX (and above) locks as asked.
Spin EaseBrakeAtPeakSlip(const WheelStepInput& in, Spin spin, float radius)
{
    const float brake = SanitizedBrake(in.brakeTorque);
    if (!(brake > 0.0f) || brake >= FLT_MAX) {
        return spin;
    }
    const float v = in.forwardSpeed;
    const float groundSpeed = std::max(std::fabs(v), kMinSlipSpeed);
    const float peakTread = v - SignOf(v) * std::max(in.forwardFriction.extremumSlip, 0.0f) * groundSpeed;
    if (!(peakTread * v > 0.0f)) {
        return spin; // slow enough that the brake may hold the wheel
    }
    const float tread = spin.angularVelocity * radius;
    const bool pastPeak = v > 0.0f ? tread < peakTread : tread > peakTread;
    if (!pastPeak) {
        return spin;
    }
    const float driven = DrivenSpin(in);
    const float eased = v > 0.0f ? std::min(driven, peakTread / radius) : std::max(driven, peakTread / radius);
    // What the brake did not spend slowing the wheel holds it there against the road this step.
    const float spent = std::fabs(driven - eased) * std::max(in.inertia, 1e-4f);
    return {eased, std::max(brake * StepTime(in) - spent, 0.0f), true};
}

// The impulses that keep a held tyre where it is this step, when its grip and its brake allow them.
bool HoldStill(const WheelStepInput& in, const Spin& spin, float radius, float load, WheelStepResult& out)
{
    const float dt = StepTime(in);
    const float forward = -in.forwardSpeed * std::max(in.forwardMass, 0.0f) - in.forwardPull * dt;
    const float sideways = -in.sidewaysSpeed * std::max(in.sidewaysMass, 0.0f) - in.sidewaysPull * dt;
    const float forwardLimit = in.forwardFriction.Peak() * load * dt;
    const float sidewaysLimit = in.sidewaysFriction.Peak() * load * dt;
    if (!(forwardLimit > 0.0f) || !(sidewaysLimit > 0.0f)) {
        return false;
    }
    const float f = forward / forwardLimit;
    const float s = sideways / sidewaysLimit;
    if (!(f * f + s * s <= 1.0f) || !(std::fabs(forward) * radius <= spin.brakeReserve)) {
        return false;
    }
    out.forwardImpulse = forward;
    out.sidewaysImpulse = sideways;
    out.angularVelocity = 0.0f;
    return true;
}

} // namespace

WheelStepResult SolveGroundedWheel(const WheelStepInput& in)
{
    const float inertia = std::max(in.inertia, 1e-4f);
    const float radius = std::max(in.radius, 1e-3f);
    const float load = std::max(in.load, 0.0f);
    const Spin spin = EaseBrakeAtPeakSlip(in, DriveAndBrake(in), radius);

    WheelStepResult out;
    const float groundSpeed = std::max(std::fabs(in.forwardSpeed), kMinSlipSpeed);
    const float slide = spin.angularVelocity * radius - in.forwardSpeed;
    out.forwardSlip = slide / groundSpeed;
    out.sidewaysSlip = in.sidewaysSpeed / groundSpeed;
    if (spin.held && spin.angularVelocity == 0.0f && HoldStill(in, spin, radius, load, out)) {
        return out;
    }

    float forwardForce = in.forwardFriction.Evaluate(out.forwardSlip) * load;
    float sidewaysForce = -in.sidewaysFriction.Evaluate(out.sidewaysSlip) * load;
    // Friction ellipse: a tyre spent on braking or spinning has less left for cornering, and the other way round.
    const float forwardPeak = in.forwardFriction.Peak() * load;
    const float sidewaysPeak = in.sidewaysFriction.Peak() * load;
    if (forwardPeak > 0.0f && sidewaysPeak > 0.0f) {
        const float f = forwardForce / forwardPeak;
        const float s = sidewaysForce / sidewaysPeak;
        const float usage = f * f + s * s;
        if (usage > 1.0f) {
            const float scale = 1.0f / std::sqrt(usage);
            forwardForce *= scale;
            sidewaysForce *= scale;
        }
    }

    // Never more impulse than stops the slide this step: the wheel then rolls (or, held, drags) with the ground.
    const float bodyShare = 1.0f / std::max(in.forwardMass, 1e-4f);
    const float wheelShare = spin.held ? 0.0f : radius * radius / inertia;
    const float stopImpulse = std::fabs(slide) / (bodyShare + wheelShare);
    out.forwardImpulse = ClampMagnitude(forwardForce * StepTime(in), stopImpulse);
    const float sidewaysStop = std::fabs(in.sidewaysSpeed) * std::max(in.sidewaysMass, 0.0f);
    out.sidewaysImpulse = ClampMagnitude(sidewaysForce * StepTime(in), sidewaysStop);

    // The road's reaction on the wheel opposes the impulse it gives the body.
    const float reaction = -out.forwardImpulse * radius;
    if (spin.held) {
        const float excess = std::fabs(reaction) - spin.brakeReserve;
        out.angularVelocity = spin.angularVelocity + (excess > 0.0f ? SignOf(reaction) * excess / inertia : 0.0f);
    } else {
        out.angularVelocity = spin.angularVelocity + reaction / inertia;
    }
    return out;
}

float SpinAirborneWheel(const WheelStepInput& in) { return DriveAndBrake(in).angularVelocity; }

float SuspensionForce(float spring, float damper, float compression, float targetCompression, float compressionSpeed)
{
    const float force = spring * (compression - targetCompression) + damper * compressionSpeed;
    return force > 0.0f ? force : 0.0f; // also maps NaN to no force
}

namespace {

// Solves the 3x3 system m·y = b by Cramer's rule; false when m is (nearly) singular.
bool Solve3(const double m[3][3], const double b[3], double y[3])
{
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    double scale = 0.0;
    for (int i = 0; i < 3; ++i) {
        scale = std::max(scale, std::fabs(m[i][i]));
    }
    if (!(std::fabs(d) > 1e-9 * scale * scale * scale)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        double t[3][3];
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                t[r][k] = k == c ? b[r] : m[r][k];
            }
        }
        y[c] = det(t) / d;
    }
    return true;
}

} // namespace

std::vector<float> DistributeSprungMass(float bodyMass, std::span<const float> x, std::span<const float> z)
{
    std::vector<float> shares(std::min(x.size(), z.size()));
    DistributeSprungMass(bodyMass, x, z, shares);
    return shares;
}

void DistributeSprungMass(float bodyMass, std::span<const float> x, std::span<const float> z, std::span<float> shares)
{
    const std::size_t n = std::min({x.size(), z.size(), shares.size()});
    std::fill(shares.begin(), shares.end(), n > 0 ? bodyMass / static_cast<float>(n) : 0.0f);
    if (n < 2) {
        return;
    }
    // Least-squares smallest shares w with sum(w) = M, sum(w·x) = 0, sum(w·z) = 0: w = Aᵀ (A Aᵀ)⁻¹ (M, 0, 0), A's rows
    // being (1…), (x…), (z…). A line of wheels cannot balance a moment across it: its row is dropped.
    double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sx += x[i];
        sz += z[i];
        sxx += double(x[i]) * x[i];
        szz += double(z[i]) * z[i];
        sxz += double(x[i]) * z[i];
    }
    const double nn = static_cast<double>(n);
    const bool spreadX = sxx - sx * sx / nn > 1e-8;
    const bool spreadZ = szz - sz * sz / nn > 1e-8;
    double m[3][3] = {{nn, spreadX ? sx : 0, spreadZ ? sz : 0},
                      {spreadX ? sx : 0, spreadX ? sxx : 1, spreadX && spreadZ ? sxz : 0},
                      {spreadZ ? sz : 0, spreadX && spreadZ ? sxz : 0, spreadZ ? szz : 1}};
    const double b[3] = {bodyMass, 0, 0};
    double y[3];
    if (!Solve3(m, b, y)) {
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double w = y[0] + (spreadX ? y[1] * x[i] : 0) + (spreadZ ? y[2] * z[i] : 0);
        shares[i] = static_cast<float>(std::max(w, 0.0)); // a wheel can only push, never hold the body down
    }
    const float total = std::accumulate(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    if (total > 0.0f) {
        for (std::size_t i = 0; i < n; ++i) {
            shares[i] *= bodyMass / total;
        }
    }
}

} // namespace Platform::Physics
