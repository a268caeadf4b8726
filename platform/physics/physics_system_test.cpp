/*
 * Exercises the physics system end to end: each test builds a small scene of game objects,
 * advances a hand-driven clock, and checks where things ended up and which callbacks arrived. The
 * base fixture owns the clock, engine and physics system and supplies a ground, a trigger gate and
 * a floating ball. A probe component logs contact callbacks as text, so tests can compare exact
 * sequences or count entries. A derived fixture adds a four-wheeled car for the driving and
 * braking tests. Nothing moves between calls to Run, so scene changes made between them take
 * effect from the next frame.
 */
#include "platform/physics/physics_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "testing/manual_clock.h"

namespace Platform {
namespace {

// Records the contact callbacks its object receives, as "Enter trigger Ball" and the like.
class ContactProbe final : public Component {
public:
    std::vector<std::string> log;
    // Matches whole entries, so "Enter trigger Ball" does not count "Enter trigger Ball2"; an
    // entry that was not logged gives 0.
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

protected:
    void OnTriggerEnter(Collider& other) override { log.push_back("Enter trigger " + other.Name()); }
    void OnTriggerExit(Collider& other) override { log.push_back("Exit trigger " + other.Name()); }
    void OnCollisionEnter(const Collision& c) override
    {
        log.push_back("Enter collision " + c.GetGameObject().Name());
        // Takes the first contact point alone, and a later collision overwrites these fields, so
        // they describe the latest Enter.
        lastNormal = c.GetContact(0).normal;
        lastRelativeVelocity = c.RelativeVelocity();
        hitBody = c.GetRigidbody() != nullptr;
    }
    void OnCollisionExit(const Collision& c) override { log.push_back("Exit collision " + c.GetGameObject().Name()); }

public:
    Vector3 lastNormal{};
    Vector3 lastRelativeVelocity{};
    bool hitBody = false;
};

class PhysicsSystemTest : public ::testing::Test {
protected:
    // Tests that ignore layers by name need these names registered first. The numbers match the
    // ones used in TriggerGate, Ball and the layer change test.
    void SetUp() override
    {
        Layers::SetLayerName(8, "Gate");
        Layers::SetLayerName(9, "PlayerVehicle");
        Layers::SetLayerName(10, "NotCauseVehicleHit");
    }

    // Frames of 1/50 s, so each frame runs one fixed step.
    void Run(float seconds)
    {
        // Rounded rather than truncated, so a product that lands just under a whole number does
        // not lose a frame: 0.1 s gives 5 frames and 3 s gives 150.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 50.0f)); ++i) {
            // The clock moves before the tick, so the tick sees 0.02 s of elapsed time.
            clock.Advance(0.02);
            engine.Tick();
        }
    }

    // The box is 1 thick and centred at y = -0.5, which puts its top face at y = 0; resting
    // heights in the tests can be read directly as distances above it. It has no Rigidbody and so
    // stays put.
    GameObject& Ground()
    {
        GameObject& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().Configure({.size = {400, 1, 400}});
        return ground;
    }

    // The box reaches 1 unit from its centre each way: a gate at {0, 1, 0} covers x from -1 to 1
    // and y from 0 to 2.
    GameObject& TriggerGate(Vector3 at)
    {
        GameObject& gate = GameObject::Create("Gate");
        gate.SetLayer(8);
        gate.GetTransform().SetPosition(at);
        gate.AddComponent<BoxCollider>().Configure({.size = {2, 2, 2}, .isTrigger = true});
        return gate;
    }

    // A floating ball on the player's layer, moving along +X.
    GameObject& Ball(Vector3 at, float speed)
    {
        GameObject& ball = GameObject::Create("Ball");
        ball.SetLayer(9);
        ball.GetTransform().SetPosition(at);
        auto& body = ball.AddComponent<Rigidbody>();
        // Without gravity the ball keeps its height, so it passes through or hovers inside a gate
        // with no ground under it.
        body.SetUseGravity(false);
        ball.AddComponent<SphereCollider>().SetRadius(0.25f);
        body.SetVelocity({speed, 0, 0});
        return ball;
    }

    // Declaration order matters: the engine is built on the clock and the physics system on the
    // engine, and they are destroyed in reverse.
    Testing::ManualClock clock;
    Engine engine{clock};
    PhysicsSystem physics{engine};
};

// The box drops 2.5 units before touching, about 0.7 s at 9.81 m/s², which leaves more than two
// seconds to settle. It then rests with its centre half its height above the ground.
TEST_F(PhysicsSystemTest, BodyFallsOntoTheGroundAndMovesItsTransform)
{
    Ground();
    GameObject& box = GameObject::Create("Box");
    box.GetTransform().SetPosition({0, 3, 0});
    box.AddComponent<Rigidbody>().SetMass(2.0f);
    box.AddComponent<BoxCollider>();
    Run(3.0f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_LT(box.GetComponent<Rigidbody>()->Velocity().Magnitude(), 0.01f);
}

TEST_F(PhysicsSystemTest, TimeScaleZeroStopsTheSimulation)
{
    GameObject& box = GameObject::Create("Box");
    box.GetTransform().SetPosition({0, 3, 0});
    box.AddComponent<Rigidbody>();
    box.AddComponent<SphereCollider>();
    // Ticks go on while the scale is zero, and the exact comparison below shows that the body did
    // not move at all.
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_EQ(box.GetTransform().Position().y, 3.0f);
    Time::SetTimeScale(1.0f);
    // Half a second of free fall covers about 0.5 · 9.81 · 0.25 = 1.23, so the box should be near
    // 1.77.
    Run(0.5f);
    EXPECT_LT(box.GetTransform().Position().y, 2.0f);
}

// The ball's surface meets the gate when its centre is at x = -1.25, after 2.75 / 5 = 0.55 s, and
// leaves at x = 1.25, after 1.05 s. Two seconds cover both, and comparing whole logs also catches
// repeated callbacks.
TEST_F(PhysicsSystemTest, TriggerReportsEnterAndExitOnceToBothSides)
{
    auto& gateProbe = TriggerGate({0, 1, 0}).AddComponent<ContactProbe>();
    auto& ballProbe = Ball({-4, 1, 0}, 5.0f).AddComponent<ContactProbe>();
    Run(2.0f);
    EXPECT_EQ(gateProbe.log, (std::vector<std::string>{"Enter trigger Ball", "Exit trigger Ball"}));
    EXPECT_EQ(ballProbe.log, (std::vector<std::string>{"Enter trigger Gate", "Exit trigger Gate"}));
}

TEST_F(PhysicsSystemTest, IgnoredLayersByNameNeverMeet)
{
    physics.IgnoreLayerCollision("Gate", "PlayerVehicle");
    // Queried by number and in the opposite order, which checks both the name lookup and that the
    // setting is symmetric.
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
    auto& gateProbe = TriggerGate({0, 1, 0}).AddComponent<ContactProbe>();
    Ball({-4, 1, 0}, 5.0f);
    Run(2.0f);
    EXPECT_TRUE(gateProbe.log.empty());
}

// The ball stands still in the gate's centre, so each enter or exit comes from a switch on the
// collider or object and not from movement.
TEST_F(PhysicsSystemTest, DisablingAColliderInsideATriggerSendsExit)
{
    auto& gateProbe = TriggerGate({0, 1, 0}).AddComponent<ContactProbe>();
    GameObject& ball = Ball({0, 1, 0}, 0.0f);
    auto& ballProbe = ball.AddComponent<ContactProbe>();
    Run(0.1f);
    ASSERT_EQ(gateProbe.Count("Enter trigger Ball"), 1);

    // The collider alone: both objects stay active and both hear the exit.
    ball.GetComponent<SphereCollider>()->SetEnabled(false);
    Run(0.2f);
    EXPECT_EQ(gateProbe.Count("Exit trigger Ball"), 1);
    EXPECT_EQ(ballProbe.Count("Exit trigger Gate"), 1);
    ball.GetComponent<SphereCollider>()->SetEnabled(true);
    Run(0.1f);
    EXPECT_EQ(gateProbe.Count("Enter trigger Ball"), 2);

    // The whole ball object: the gate hears it leave; the inactive ball hears nothing.
    ball.SetActive(false);
    Run(0.2f);
    EXPECT_EQ(gateProbe.Count("Exit trigger Ball"), 2);
    EXPECT_EQ(ballProbe.Count("Exit trigger Gate"), 1);
    ball.SetActive(true);
    Run(0.1f);
    EXPECT_EQ(gateProbe.Count("Enter trigger Ball"), 3);
}

TEST_F(PhysicsSystemTest, LayerChangeAtRunTimeTakesEffect)
{
    // The gate ignores layer 10 alone; the ball starts on layer 9 and therefore enters normally.
    physics.IgnoreLayerCollision("Gate", "NotCauseVehicleHit");
    auto& gateProbe = TriggerGate({0, 1, 0}).AddComponent<ContactProbe>();
    GameObject& ball = Ball({0, 1, 0}, 0.0f);
    Run(0.1f);
    ASSERT_EQ(gateProbe.Count("Enter trigger Ball"), 1);
    ball.SetLayer(10);
    Run(0.2f);
    EXPECT_EQ(gateProbe.Count("Exit trigger Ball"), 1);
    ball.SetLayer(9);
    Run(0.2f);
    EXPECT_EQ(gateProbe.Count("Enter trigger Ball"), 2);
    // Enter, exit, enter and nothing else: changing layers must not produce extra callbacks.
    EXPECT_EQ(gateProbe.log.size(), 3u);
}

// The collider sits on a child without a Rigidbody while the body is on the parent, so one contact
// has to reach two objects on the crate's side.
TEST_F(PhysicsSystemTest, CollisionReachesTheColliderObjectAndItsBodyObject)
{
    auto& groundProbe = Ground().AddComponent<ContactProbe>();
    GameObject& crate = GameObject::Create("Crate");
    crate.GetTransform().SetPosition({0, 2, 0});
    crate.AddComponent<Rigidbody>();
    GameObject& panel = GameObject::Create("Panel", &crate.GetTransform());
    panel.GetTransform().SetLocalPosition({0, -0.5f, 0});
    panel.AddComponent<BoxCollider>().SetSize({1, 0.2f, 1});
    auto& crateProbe = crate.AddComponent<ContactProbe>();
    auto& panelProbe = panel.AddComponent<ContactProbe>();
    Run(2.0f);
    EXPECT_EQ(crateProbe.Count("Enter collision Ground"), 1);
    EXPECT_EQ(panelProbe.Count("Enter collision Ground"), 1);
    EXPECT_EQ(groundProbe.Count("Enter collision Crate"), 1) << "the other side is named by its body's object";
    EXPECT_TRUE(groundProbe.hitBody);
    EXPECT_GT(panelProbe.lastNormal.y, 0.99f) << "the normal points towards the receiver";
    EXPECT_LT(groundProbe.lastNormal.y, -0.99f);
    // The panel's underside starts 1.4 above the ground, so it lands at about √(2 · 9.81 · 1.4) ≈
    // 5.2. The bound is loose, but a velocity read after the impact was resolved would fail it.
    EXPECT_LT(panelProbe.lastRelativeVelocity.y, -1.0f) << "the crate was falling onto the ground";
    // The panel hangs 0.5 below the crate and is 0.1 thick below its own centre, so the crate
    // rests at 0.6.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.1f + 0.5f, 0.05f);
}

// At speed 2 the ball covers 1 unit in each half second. After the jump to x = 10 it should reach
// 11, which fails if the teleport is overwritten or the velocity is lost.
TEST_F(PhysicsSystemTest, MovingTheTransformTeleportsTheBody)
{
    GameObject& ball = Ball({0, 1, 0}, 2.0f);
    Run(0.5f);
    ball.GetTransform().SetPosition({10, 5, 0});
    Run(0.5f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 11.0f, 0.05f) << "velocity kept across the teleport";
    EXPECT_NEAR(ball.GetTransform().Position().y, 5.0f, 1e-4f);
    auto& body = *ball.GetComponent<Rigidbody>();
    body.SetIsKinematic(true);
    Run(0.2f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 11.0f, 0.05f) << "kinematic bodies stay where they are put";
}

TEST_F(PhysicsSystemTest, RaycastNamesColliderAndBody)
{
    Ground();
    GameObject& ball = Ball({0, 1, 0}, 0.0f);
    // The ray is cast before a single frame has run, so new colliders must be visible to queries
    // without a step. The ball's top is at 1.25, hence the distance 5 - 1.25 = 3.75.
    auto hit = physics.Raycast({0, 5, 0}, Vector3::Down(), 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ball.GetComponent<SphereCollider>());
    EXPECT_EQ(hit->rigidbody, ball.GetComponent<Rigidbody>());
    EXPECT_NEAR(hit->distance, 3.75f, 1e-3f);
    // The mask clears bit 9, the ball's layer, so the ray passes through the ball to the ground,
    // which has no body to report.
    hit = physics.Raycast({0, 5, 0}, Vector3::Down(), 10.0f, ~(1u << 9));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->Name(), "Ground");
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(PhysicsSystemTest, ClonedBodiesSimulateOnTheirOwn)
{
    Ground();
    GameObject& original = Ball({0, 1, 0}, 0.0f);
    // Switched on before cloning, so the copy falls only if the setting is cloned with it.
    original.GetComponent<Rigidbody>()->SetUseGravity(true);
    GameObject& copy = Instantiate(original);
    // Moved away before the first frame, so the two balls do not start inside each other.
    copy.GetTransform().SetPosition({5, 3, 0});
    Run(2.0f);
    EXPECT_NEAR(original.GetTransform().Position().y, 0.25f, 0.05f);
    EXPECT_NEAR(copy.GetTransform().Position().y, 0.25f, 0.05f);
    EXPECT_NEAR(copy.GetTransform().Position().x, 5.0f, 0.05f);
    EXPECT_NE(copy.GetComponent<SphereCollider>()->AttachedRigidbody(), original.GetComponent<Rigidbody>());
}

// A car assembled from objects as a vehicle template would be.
class PhysicsCarTest : public PhysicsSystemTest {
protected:
    GameObject& Car(Quaternion heading)
    {
        GameObject& car = GameObject::Create("Car");
        car.GetTransform().SetPositionAndRotation({0, 0.1f, 0}, heading);
        car.AddComponent<Rigidbody>().Configure({.mass = 1200, .drag = 0.1f, .centerOfMass = Vector3{0, 0.3f, 0}});
        car.AddComponent<BoxCollider>().Configure({.center = {0, 0.75f, 0}, .size = {1.8f, 0.7f, 4.2f}});
        GameObject& wheelsParent = GameObject::Create("Wheels", &car.GetTransform());
        // The order matters to the tests: the two front wheels (z = 1.3) come first, left then
        // right, followed by the rear pair. The steering test turns wheels 0 and 1.
        for (Vector3 at : {Vector3{-0.8f, 0.45f, 1.3f}, Vector3{0.8f, 0.45f, 1.3f}, Vector3{-0.8f, 0.45f, -1.3f},
                           Vector3{0.8f, 0.45f, -1.3f}}) {
            GameObject& w = GameObject::Create("Wheel", &wheelsParent.GetTransform());
            w.GetTransform().SetLocalPosition(at);
            WheelColliderSettings s;
            s.radius = 0.35f;
            s.suspensionDistance = 0.2f;
            // A linear spring this stiff gives way by about 300 · 9.81 / 50000 ≈ 0.06 under a
            // quarter of the car's weight, well inside the 0.2 of travel.
            s.suspensionSpring = {.spring = 50000, .damper = 5000, .targetPosition = 0.5f};
            w.AddComponent<WheelCollider>().Configure(s);
        }
        return car;
    }

    static std::vector<WheelCollider*> Wheels(GameObject& car) { return car.GetComponentsInChildren<WheelCollider>(); }
};

TEST_F(PhysicsCarTest, DrivesAlongItsHeadingAndTurnsRightUnderPositiveSteer)
{
    Ground();
    GameObject& car = Car(Quaternion::Euler(0, 90, 0)); // facing +X
    // Lets the suspension settle before load and ground contact are read.
    Run(1.0f);
    auto wheels = Wheels(car);
    ASSERT_EQ(wheels.size(), 4u);
    // The centre of mass lies midway between the four wheels, so each carries 1200 / 4 = 300.
    EXPECT_NEAR(wheels[0]->SprungMass(), 300.0f, 1.0f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->Name(), "Ground");

    for (WheelCollider* w : wheels) w->SetMotorTorque(300.0f);
    Run(3.0f);
    const Vector3 p = car.GetTransform().Position();
    EXPECT_GT(p.x, 3.0f) << "drives along its own forward axis";
    EXPECT_NEAR(p.z, 0.0f, 0.1f);
    EXPECT_GT(wheels[2]->Rpm(), 0.0f);

    const float yawBefore = car.GetTransform().EulerAngles().y;
    for (std::size_t i = 0; i < 2; ++i) wheels[i]->SetSteerAngle(20.0f);
    Run(1.0f);
    // The remainder folds the difference into -180 to 180, so passing through 360 does no harm:
    // from 358 to 8 the raw -350 becomes 10.
    const float turned = std::remainder(car.GetTransform().EulerAngles().y - yawBefore, 360.0f);
    EXPECT_GT(turned, 5.0f) << "positive steer turns clockwise seen from above";
    EXPECT_LT(car.GetTransform().Position().z, -0.3f) << "heading +X, turning right goes towards -Z";

    Vector3 position;
    Quaternion rotation;
    wheels[0]->GetWorldPose(position, rotation);
    const Vector3 rolling = rotation * Vector3::Forward();
    const Vector3 body = car.GetTransform().Forward();
    EXPECT_GT(Vector3::SignedAngle(body, rolling, Vector3::Up()), 15.0f) << "the drawn wheel shows its steer";
}

TEST_F(PhysicsCarTest, BrakesToAStopAndRestsOnItsSuspension)
{
    Ground();
    GameObject& car = Car(Quaternion::Identity());
    auto wheels = Wheels(car);
    for (WheelCollider* w : wheels) w->SetMotorTorque(400.0f);
    Run(3.0f);
    for (WheelCollider* w : wheels) {
        w->SetMotorTorque(0.0f);
        // The largest finite torque must lock the wheel without upsetting the arithmetic, so the
        // speed is compared with exactly zero below.
        w->SetBrakeTorque(FLT_MAX);
    }
    Run(5.0f);
    auto& body = *car.GetComponent<Rigidbody>();
    EXPECT_LT(body.Velocity().Magnitude(), 0.05f);
    for (WheelCollider* w : wheels) {
        EXPECT_EQ(w->Rpm(), 0.0f);
        EXPECT_TRUE(w->IsGrounded());
    }
    const float y = car.GetTransform().Position().y;
    // One more second at rest shows that the suspension neither sinks nor bounces.
    Run(1.0f);
    EXPECT_NEAR(car.GetTransform().Position().y, y, 1e-3f);
}

} // namespace
} // namespace Platform
