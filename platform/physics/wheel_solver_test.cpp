/*
 * Exercises the friction curve and the one-wheel solver on plain numbers, with no bodies or scene
 * involved. The curve cases come first, since the solver turns slip into force through the same
 * Evaluate and Peak. The grounded cases then start from one shared rolling state, change a torque
 * or a speed, run a single step and check mainly signs and bounds. The airborne, suspension and
 * sprung mass cases compare against specific values.
 */
#include "platform/physics/wheel_solver.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace Platform::Physics {
namespace {

TEST(WheelFrictionCurveTest, RisesToTheExtremumThenSettlesOnTheAsymptote)
{
    const WheelFrictionCurve curve; // extremum (0.4, 1), asymptote (0.8, 0.5)
    struct Case {
        float slip;
        float value;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.4f, 1.0f}, Case{0.8f, 0.5f}, Case{5.0f, 0.5f},
                          Case{-0.4f, -1.0f}, Case{-5.0f, -0.5f}}) {
        EXPECT_NEAR(curve.Evaluate(c.slip), c.value, 1e-5f) << "slip " << c.slip;
    }
    // Slip 0.05 is t = 0.125 on the rise, giving 0.125 * 1.875 = 0.234; a straight line to the
    // peak would give only 0.125.
    EXPECT_GT(curve.Evaluate(0.05f), 0.2f) << "small slips must already grip";
    EXPECT_GT(curve.Evaluate(0.5f), curve.Evaluate(0.7f)) << "grip falls between extremum and asymptote";
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    WheelFrictionCurve stiff = curve;
    stiff.stiffness = 2.0f;
    EXPECT_NEAR(stiff.Evaluate(0.4f), 2.0f, 1e-5f);
    EXPECT_NEAR(stiff.Peak(), 2.0f, 1e-5f);
}

TEST(WheelFrictionCurveTest, DegenerateCurvesStayFinite)
{
    // With both slips at zero, a nonzero slip goes straight to the asymptote branch, so neither
    // zero-width division runs.
    WheelFrictionCurve curve{0.0f, 1.0f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(curve.Evaluate(0.1f), 0.5f);
    // With the asymptote inside the extremum, 0.3 is still on the rise (0.84), while 0.7 skips the
    // easing branch and takes 0.6.
    curve = {0.5f, 1.0f, 0.2f, 0.6f, 1.0f};
    EXPECT_EQ(curve.Evaluate(0.7f), 0.6f);
    EXPECT_TRUE(std::isfinite(curve.Evaluate(0.3f)));
}

// Tread speed equals ground speed here, so forward slip starts at zero and any slip in a result
// comes from what the test changes afterwards.
WheelStepInput Rolling(float speed)
{
    WheelStepInput in;
    in.dt = 0.02f;
    in.radius = 0.35f;
    in.inertia = 1.2f;
    in.load = 3000.0f;
    in.forwardSpeed = speed;
    in.angularVelocity = speed / in.radius;
    in.forwardMass = 300.0f;
    in.sidewaysMass = 300.0f;
    return in;
}

TEST(WheelSolverTest, DriveTorqueSpinsTheWheelAheadAndPushesForward)
{
    WheelStepInput in = Rolling(10.0f);
    in.motorTorque = 2000.0f;
    const WheelStepResult out = SolveGroundedWheel(in);
    EXPECT_GT(out.forwardSlip, 0.0f);
    EXPECT_GT(out.forwardImpulse, 0.0f);
    EXPECT_GT(out.angularVelocity, in.angularVelocity);
}

TEST(WheelSolverTest, BrakingSlowsTheWheelAndPullsBack)
{
    WheelStepInput in = Rolling(10.0f);
    // The brake's 30 N·m·s would drop the spin from 28.6 to 3.6 rad/s, past peak slip, so the
    // solver eases it to 17.1 (slip -0.4). The road then adds 21 N·m·s against a reserve of 16.3,
    // and the wheel ends near 21.1.
    in.brakeTorque = 1500.0f;
    const WheelStepResult out = SolveGroundedWheel(in);
    EXPECT_LT(out.forwardSlip, 0.0f);
    EXPECT_LT(out.forwardImpulse, 0.0f);
    EXPECT_LT(out.angularVelocity, in.angularVelocity);
    EXPECT_GT(out.angularVelocity, 0.0f);
}

TEST(WheelSolverTest, HugeBrakeTorqueLocksTheWheelWithoutNaN)
{
    for (float brake : {FLT_MAX, std::numeric_limits<float>::infinity()}) {
        WheelStepInput in = Rolling(15.0f);
        in.brakeTorque = brake;
        in.motorTorque = 500.0f;
        const WheelStepResult out = SolveGroundedWheel(in);
        EXPECT_EQ(out.angularVelocity, 0.0f);
        EXPECT_NEAR(out.forwardSlip, -1.0f, 1e-5f);
        EXPECT_LT(out.forwardImpulse, 0.0f);
        EXPECT_TRUE(std::isfinite(out.forwardImpulse));

        in.dt = 0.0f; // infinity times a zero step must not poison the spin
        EXPECT_TRUE(std::isfinite(SpinAirborneWheel(in)));
    }
}

TEST(WheelSolverTest, ImpulsesNeverReverseTheSlide)
{
    // Tiny slides at a standstill: the friction may stop them but never flip them, or a resting car would shake.
    WheelStepInput in = Rolling(0.0f);
    // The curve alone would give about 3 N·s forward, but about 0.095 already stops the slide,
    // shared between body and wheel spin, so the clamp decides the result.
    in.forwardSpeed = 0.01f;
    in.sidewaysSpeed = -0.02f;
    const WheelStepResult out = SolveGroundedWheel(in);
    const float slideBefore = in.angularVelocity * in.radius - in.forwardSpeed;
    const float slideAfter = out.angularVelocity * in.radius - (in.forwardSpeed + out.forwardImpulse / in.forwardMass);
    EXPECT_GE(slideAfter * slideBefore, -1e-9f);
    EXPECT_LT(std::fabs(slideAfter), std::fabs(slideBefore));
    const float sidewaysAfter = in.sidewaysSpeed + out.sidewaysImpulse / in.sidewaysMass;
    EXPECT_GE(sidewaysAfter * in.sidewaysSpeed, 0.0f);
    EXPECT_LT(std::fabs(sidewaysAfter), std::fabs(in.sidewaysSpeed));
}

TEST(WheelSolverTest, SidewaysSlideIsResisted)
{
    WheelStepInput in = Rolling(10.0f);
    in.sidewaysSpeed = 1.0f; // sliding to the right
    const WheelStepResult out = SolveGroundedWheel(in);
    EXPECT_GT(out.sidewaysSlip, 0.0f);
    EXPECT_LT(out.sidewaysImpulse, 0.0f);
}

TEST(WheelSolverTest, AirborneWheelSpinsUpAndBrakesToZero)
{
    WheelStepInput in;
    in.inertia = 1.0f;
    in.motorTorque = 50.0f;
    EXPECT_NEAR(SpinAirborneWheel(in), 1.0f, 1e-5f);
    in.motorTorque = 0.0f;
    in.angularVelocity = 3.0f;
    // The brake can spend 20 N·m·s against a spin of 3, so the wheel stops at exactly zero instead
    // of reversing.
    in.brakeTorque = 1000.0f;
    EXPECT_EQ(SpinAirborneWheel(in), 0.0f);
}

TEST(WheelSolverTest, SuspensionPushesOnlyBeyondItsTarget)
{
    EXPECT_FLOAT_EQ(SuspensionForce(10000.0f, 0.0f, 0.15f, 0.1f, 0.0f), 500.0f);
    EXPECT_FLOAT_EQ(SuspensionForce(10000.0f, 1000.0f, 0.1f, 0.1f, 0.5f), 500.0f);
    EXPECT_EQ(SuspensionForce(10000.0f, 1000.0f, 0.05f, 0.1f, -1.0f), 0.0f) << "a wheel never pulls the body down";
}

TEST(SprungMassTest, SharesBalanceTheBodyOverItsWheels)
{
    // Four wheels, centre of mass a quarter of the way from the rear axle: the rear carries three quarters.
    const float x[] = {-1.0f, 1.0f, -1.0f, 1.0f};
    const float z[] = {1.5f, 1.5f, -0.5f, -0.5f};
    const auto shares = DistributeSprungMass(1000.0f, x, z);
    ASSERT_EQ(shares.size(), 4u);
    // The solve gives 312.5 - 125 * z per wheel: 125 at z = 1.5 and 375 at z = -0.5.
    EXPECT_NEAR(shares[0], 125.0f, 0.1f);
    EXPECT_NEAR(shares[2], 375.0f, 0.1f);
    EXPECT_NEAR(shares[0] + shares[1] + shares[2] + shares[3], 1000.0f, 0.1f);

    // Two wheels in line along z (no spread in x) and a single wheel still share the whole mass.
    const float x2[] = {0.0f, 0.0f};
    const float z2[] = {1.0f, -1.0f};
    const auto pair = DistributeSprungMass(200.0f, x2, z2);
    EXPECT_NEAR(pair[0], 100.0f, 0.1f);
    EXPECT_NEAR(pair[1], 100.0f, 0.1f);
    const float one[] = {0.3f};
    EXPECT_NEAR(DistributeSprungMass(50.0f, one, one)[0], 50.0f, 1e-4f);
}

} // namespace
} // namespace Platform::Physics
