/*
 * Drives a PhysicsWorld through its public calls and checks poses, contact events, layer
 * filtering, casts, shape validation, force modes and centre of mass against values worked out by
 * hand. The fixture owns the world and supplies helpers that place a ground, a weightless ball or
 * a trigger box. `Run` steps the world and tallies what `Events()` reports for one pair of
 * colliders. Tests of contacts change the world between runs, so each tally shows what followed
 * the latest change. Casts and pose reads work directly after the objects are added, without a
 * step.
 */
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/log_capture.h"

namespace Platform::Physics {
namespace {

Pose At(float x, float y, float z) { return Pose(Vector3(x, y, z)); }

// GoogleTest builds a new fixture for each test, so ids, layer rules and colliders do not carry
// over from one test to the next. Loops inside one test share the world and have to clear up
// whatever could touch the next case.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // 50 steps to the second, so `Run(2.0f, ...)` makes 100 steps.
    static constexpr float kStep = 0.02f;

    // The box is 1 m thick and centred at y = -0.5, which puts its top face at y = 0. A body
    // resting on it therefore has its centre at its own half height.
    ColliderId AddGround(int layer = 0)
    {
        return world.AddCollider({.shape = ColliderShape::Box({50, 0.5f, 50}), .pose = At(0, -0.5f, 0), .layer = layer});
    }

    // A floating ball (no gravity) moving at `speed` along +X from `x`.
    std::pair<BodyId, ColliderId> AddBall(float x, float speed, int layer = 0)
    {
        // The layer goes to both body and collider: a solid collider's contacts are filtered by
        // the body's layer, while casts look at the collider's own. Drag is zero by default, so
        // without gravity the ball keeps its speed until something solid stops it.
        const BodyId body = world.AddBody({.pose = At(x, 1, 0), .useGravity = false, .layer = layer});
        const ColliderId collider = world.AddCollider({.shape = ColliderShape::Sphere(0.25f), .body = body, .layer = layer});
        world.SetVelocity(body, Vector3(speed, 0, 0));
        return {body, collider};
    }

    // Spans x - 1 to x + 1 and y = 0 to 2, so a ball from `AddBall`, at y = 1, crosses it at mid
    // height.
    ColliderId AddTriggerBox(float x, int layer = 0)
    {
        return world.AddCollider(
            {.shape = ColliderShape::Box({1, 1, 1}), .pose = At(x, 1, 0), .layer = layer, .isTrigger = true});
    }

    struct Counts {
        int enter = 0, stay = 0, exit = 0;
    };
    // Steps `seconds` and counts the events of the pair (a, b) in either order.
    Counts Run(float seconds, ColliderId a, ColliderId b)
    {
        // Counting starts from zero on each call, so the result covers these steps and nothing
        // before them. Empty ids match no pair; tests pass them when they just want time to
        // elapse.
        Counts counts;
        // Rounds instead of truncating because 0.02 has no exact float form: a quotient a hair
        // under 10 would otherwise lose a step.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
            world.Step(kStep);
            // Events describe the last step alone, so they have to be read after every step, not
            // once at the end.
            for (const ContactEvent& e : world.Events()) {
                // Which collider of a pair is reported as `a` is up to the world, so both orders
                // are accepted.
                if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) {
                    (e.phase == ContactPhase::Enter ? counts.enter
                     : e.phase == ContactPhase::Stay ? counts.stay
                                                     : counts.exit)++;
                }
            }
        }
        return counts;
    }

    PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, PosesKeepTheirRotationAndAxesAndCrossTheWorldBitForBit)
{
    for (const Vector3 degrees : {Vector3(0, 90, 0), Vector3(10, 20, 30), Vector3(-75, 160, 5)}) {
        const Quaternion rotation = Quaternion::Euler(degrees);
        const Pose pose(Vector3(1, 2, 3), rotation);
        // A quaternion and its negation are the same rotation, so the dot product may come out
        // near -1 as well as near 1; hence the absolute value.
        EXPECT_GT(std::fabs(Quaternion::Dot(pose.Rotation(), rotation)), 1.0f - 1e-6f) << degrees.y;
        for (const Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
            // Turns the unit vector into its axis index: Right gives 0, Up gives 1, Forward gives
            // 2.
            const int i = axis.x != 0 ? 0 : axis.y != 0 ? 1 : 2;
            EXPECT_LT(Vector3::Distance(pose.Axis(i), rotation * axis), 1e-5f) << degrees.y << " axis " << i;
        }
        // A static collider's pose is stored as given and read back unchanged.
        const Pose back = world.ColliderWorldPose(world.AddCollider({.shape = ColliderShape::Sphere(1), .pose = pose}));
        // Compared exactly, without a tolerance: a round trip through a quaternion or a
        // renormalisation on the way in or out could alter the last bits and show up here.
        EXPECT_EQ(back.position, pose.position);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(back.rows[row], pose.rows[row]) << degrees.y << " row " << row;
        }
    }
}

TEST_F(PhysicsWorldTest, DroppedBoxComesToRestOnTheGroundAndReportsOneCollision)
{
    const ColliderId ground = AddGround();
    const BodyId box = world.AddBody({.pose = At(0, 2, 0), .mass = 3});
    const ColliderId collider = world.AddCollider({.shape = ColliderShape::Box({0.5f, 0.5f, 0.5f}), .body = box});
    // The box's underside starts 1.5 m up and lands after about 0.55 s, some 28 of the 150 steps.
    // The rest is time for it to settle, and one Enter with no Exit means that small bounces did
    // not break the pair.
    const Counts counts = Run(3.0f, ground, collider);
    EXPECT_EQ(counts.enter, 1);
    EXPECT_EQ(counts.exit, 0);
    EXPECT_GT(counts.stay, 50);
    EXPECT_NEAR(world.BodyPose(box).position.y, 0.5f, 0.05f);
    EXPECT_LT(world.Velocity(box).Magnitude(), 0.01f);
}

TEST_F(PhysicsWorldTest, CollisionEventCarriesPointNormalAndImpactVelocity)
{
    const ColliderId ground = AddGround();
    const BodyId ball = world.AddBody({.pose = At(0, 1, 0)});
    const ColliderId collider = world.AddCollider({.shape = ColliderShape::Sphere(0.5f), .body = ball});
    world.SetVelocity(ball, Vector3(0, -5, 0));
    // The gap below the ball is 0.5 m and it covers at least 0.1 m a step, so contact comes after
    // about five steps; 50 leaves ample room.
    for (int i = 0; i < 50; ++i) {
        world.Step(kStep);
        for (const ContactEvent& e : world.Events()) {
            if (e.phase != ContactPhase::Enter) {
                continue;
            }
            ASSERT_FALSE(e.isTrigger);
            const bool ballIsA = e.a == collider;
            EXPECT_EQ(ballIsA ? e.b : e.a, ground);
            // The normal points from b towards a and the velocity is a's relative to b's, so both
            // change sign when the ball is b.
            const Vector3 normalTowardsBall = ballIsA ? e.normal : -e.normal;
            EXPECT_GT(normalTowardsBall.y, 0.99f);
            EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
            const Vector3 ballSpeed = ballIsA ? e.relativeVelocity : -e.relativeVelocity;
            // The ball arrives at more than 5 m/s. A velocity taken after the contact had stopped
            // it would be near zero and fail, so the event has to carry the speed of the impact.
            EXPECT_LT(ballSpeed.y, -4.0f);
            return;
        }
    }
    FAIL() << "the ball never hit the ground";
}

TEST_F(PhysicsWorldTest, BallThroughTriggerEntersAndExitsOnce)
{
    const ColliderId trigger = AddTriggerBox(0);
    const auto [ball, collider] = AddBall(-3, 5);
    // With radius 0.25 the ball overlaps the box while its centre is between x = -1.25 and 1.25.
    // That is 2.5 m at 0.1 m a step, about 25 steps, and it ends near x = 7.
    const Counts counts = Run(2.0f, trigger, collider);
    EXPECT_EQ(counts.enter, 1);
    EXPECT_EQ(counts.exit, 1);
    EXPECT_GT(counts.stay, 5);
    EXPECT_GT(world.BodyPose(ball).position.x, 3.0f) << "a trigger never stops a body";
}

TEST_F(PhysicsWorldTest, TriggerOnAMovingBodyFindsStaticColliders)
{
    // The other way round: the trigger rides on the body, the solid collider stands still.
    const ColliderId post = world.AddCollider({.shape = ColliderShape::Box({0.2f, 2, 0.2f}), .pose = At(0, 1, 0)});
    const BodyId body = world.AddBody({.pose = At(-3, 1, 0), .useGravity = false, .isKinematic = true});
    const ColliderId sensor = world.AddCollider(
        {.shape = ColliderShape::Sphere(0.5f), .body = body, .isTrigger = true});
    int enters = 0;
    for (int i = 0; i < 60; ++i) {
        // The pose is set before the step so that this step's contact search sees it. The sensor
        // goes from x = -3 to 2.9 in 0.1 m moves and overlaps the post for about 1.4 m, so it
        // cannot jump over it.
        world.SetBodyPose(body, At(-3.0f + 0.1f * static_cast<float>(i), 1, 0));
        world.Step(kStep);
        for (const ContactEvent& e : world.Events()) {
            enters += e.phase == ContactPhase::Enter && (e.a == sensor || e.b == sensor) && (e.a == post || e.b == post);
        }
    }
    EXPECT_EQ(enters, 1);
}

TEST_F(PhysicsWorldTest, LayerMatrixFiltersTriggersAndChangesTakeEffectAtRunTime)
{
    // Set before either object exists, so the pair is filtered from its first step.
    world.IgnoreLayerCollision(8, 9);
    const ColliderId trigger = AddTriggerBox(0, 8);
    const auto [ball, collider] = AddBall(0, 0, 9); // resting inside the volume
    EXPECT_EQ(Run(0.2f, trigger, collider).enter, 0);

    world.IgnoreLayerCollision(8, 9, false);
    Counts counts = Run(0.2f, trigger, collider);
    EXPECT_EQ(counts.enter, 1);

    // Moving the collider onto an ignored layer ends the pair; moving it back starts it again.
    world.SetColliderLayer(collider, 10);
    // The ball's collider is solid, so it is this call, not the collider's own layer, that moves
    // its contacts to layer 10.
    world.SetBodyLayer(ball, 10);
    world.IgnoreLayerCollision(8, 10);
    counts = Run(0.2f, trigger, collider);
    EXPECT_EQ(counts.exit, 1);
    EXPECT_EQ(counts.enter, 0);
    // The collider itself stays on layer 10, which still ignores the trigger's layer 8. The pair
    // can enter again because the body's layer decides, and 8 with 9 was allowed again above.
    world.SetBodyLayer(ball, 9);
    counts = Run(0.2f, trigger, collider);
    EXPECT_EQ(counts.enter, 1);
    EXPECT_EQ(counts.exit, 0);
}

TEST_F(PhysicsWorldTest, DisablingAColliderInsideATriggerExitsOnceAndEnablingEntersAgain)
{
    struct Case {
        const char* name;
        bool disableTrigger; // else the ball's collider
    };
    for (const Case& c : {Case{"ball disabled", false}, Case{"trigger disabled", true}}) {
        const ColliderId trigger = AddTriggerBox(10);
        const auto [ball, collider] = AddBall(10, 0);
        ASSERT_EQ(Run(0.1f, trigger, collider).enter, 1) << c.name;
        const ColliderId target = c.disableTrigger ? trigger : collider;
        world.SetColliderEnabled(target, false);
        // The Exit comes in the first of these 25 steps and the rest report nothing for the pair,
        // hence one exit and no stay.
        Counts counts = Run(0.5f, trigger, collider);
        EXPECT_EQ(counts.exit, 1) << c.name;
        EXPECT_EQ(counts.stay, 0) << c.name;
        world.SetColliderEnabled(target, true);
        counts = Run(0.1f, trigger, collider);
        EXPECT_EQ(counts.enter, 1) << c.name;
        world.RemoveCollider(trigger);
        // Removing the body leaves its collider behind as a static one, so the collider needs a
        // removal of its own. Left in place, it would sit exactly where the next case puts its
        // ball and push it away.
        world.RemoveBody(ball);
        world.RemoveCollider(collider);
    }
}

TEST_F(PhysicsWorldTest, RemovedColliderEndsItsPairsSilently)
{
    const ColliderId trigger = AddTriggerBox(0);
    const auto [ball, collider] = AddBall(0, 0);
    ASSERT_EQ(Run(0.1f, trigger, collider).enter, 1);
    world.RemoveCollider(collider);
    world.Step(kStep);
    // This was the world's one pair, so an empty list shows that no Exit was sent, unlike when a
    // collider is disabled.
    EXPECT_TRUE(world.Events().empty());
    EXPECT_FALSE(world.Contains(collider));
}

TEST_F(PhysicsWorldTest, StaticCollidersNeverReportPairsWithEachOther)
{
    const ColliderId ground = AddGround();
    // The trigger reaches from y = -1 to 1 and so cuts into the ground; the pair is missing
    // because neither side has a body, not because they are apart.
    const ColliderId trigger = world.AddCollider(
        {.shape = ColliderShape::Box({1, 1, 1}), .pose = At(0, 0, 0), .isTrigger = true});
    const Counts counts = Run(0.2f, ground, trigger);
    EXPECT_EQ(counts.enter + counts.stay, 0);
}

TEST_F(PhysicsWorldTest, RaycastReportsTheNearestColliderOnAllowedLayers)
{
    const ColliderId ground = AddGround(0);
    const ColliderId wall = world.AddCollider({.shape = ColliderShape::Box({0.5f, 2, 2}), .pose = At(5, 2, 0), .layer = 3});
    const ColliderId trigger = AddTriggerBox(2, 0);

    // Along y = 1 the ray meets the trigger at x = 1 and the wall's face at x = 4.5.
    auto hit = world.Raycast(Vector3(0, 1, 0), Vector3(1, 0, 0), 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, trigger);
    // The direction has length 2 on purpose. The distance must still come out as 4.5 m, so it is
    // measured in metres and not in multiples of the vector given.
    hit = world.Raycast(Vector3(0, 1, 0), Vector3(2, 0, 0), 100.0f, ~0u, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);

    // Clears bit 3, the wall's layer. With triggers skipped too, nothing is left along the ray, as
    // the ground lies 1 m below it.
    EXPECT_FALSE(world.Raycast(Vector3(0, 1, 0), Vector3(1, 0, 0), 100.0f, ~(1u << 3), false));
    EXPECT_FALSE(world.Raycast(Vector3(0, 1, 0), Vector3(1, 0, 0), 4.0f, ~0u, false)) << "beyond reach";
    // Straight down at x = 0 the ray passes beside the trigger, which begins at x = 1, and lands
    // on the ground.
    hit = world.Raycast(Vector3(0, 1, 0), Vector3(0, -1, 0), 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ground);
    EXPECT_FALSE(world.Raycast(Vector3(0, 1, 0), Vector3::Zero(), 10.0f)) << "no direction";
}

TEST_F(PhysicsWorldTest, RaycastNamesTheHitColliderOfACompoundBody)
{
    const BodyId body = world.AddBody({.pose = At(0, 5, 0), .useGravity = false});
    const ColliderId left = world.AddCollider({.shape = ColliderShape::Box({0.5f, 0.5f, 0.5f}), .pose = At(-2, 0, 0), .body = body});
    // On layer 4 while its body stays on layer 0, so that the masked cast below can tell the two
    // apart.
    const ColliderId right = world.AddCollider({.shape = ColliderShape::Box({0.5f, 0.5f, 0.5f}), .pose = At(2, 0, 0), .body = body, .layer = 4});
    auto hit = world.Raycast(Vector3(2, 10, 0), Vector3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, right);
    hit = world.Raycast(Vector3(-2, 10, 0), Vector3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, left);
    // Masking out layer 4 hides this box although the body is on layer 0: casts go by the
    // collider's own layer, unlike the contacts of solid colliders.
    EXPECT_FALSE(world.Raycast(Vector3(2, 10, 0), Vector3(0, -1, 0), 20.0f, ~(1u << 4)));
    EXPECT_NEAR(world.CenterOfMass(body).x, 0.0f, 1e-5f) << "equal volumes balance in the middle";
}

TEST_F(PhysicsWorldTest, InvalidShapesAreRefusedWithAnError)
{
    Testing::LogCapture log;
    // Nine floats make three vertices, so the valid indices are 0 to 2 and the 7 points outside.
    auto badMesh = std::make_shared<TriangleMesh>(TriangleMesh{{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 7}});
    // NaN needs a check of its own, since a test such as `radius <= 0` is false for it. The
    // capsule has good sizes but an axis of 3, where 0 to 2 are allowed.
    const ColliderShape shapes[] = {ColliderShape::Box({0, 1, 1}), ColliderShape::Sphere(-1.0f),
                                    ColliderShape::Sphere(std::nanf("")), ColliderShape::Mesh(badMesh),
                                    ColliderShape::Mesh(nullptr), ColliderShape::Capsule(0.5f, 2.0f, 3)};
    for (const ColliderShape& shape : shapes) {
        EXPECT_FALSE(world.AddCollider({.shape = shape}));
    }
    EXPECT_EQ(log.Count(LogType::Error), std::size(shapes));
    // Placed after the count so that any message about the stale body does not upset the one error
    // per shape expected above.
    EXPECT_FALSE(world.AddCollider({.shape = ColliderShape::Sphere(1), .body = BodyId{3, 9}}));
}

TEST_F(PhysicsWorldTest, StaticMeshCarriesABall)
{
    // Two triangles making a 20 m square floor at y = 0.
    auto floor = std::make_shared<TriangleMesh>(
        TriangleMesh{{-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10}, {0, 2, 1, 0, 3, 2}});
    // Both triangles are wound so that the cross product of their first two edges points up, +Y.
    const ColliderId mesh = world.AddCollider({.shape = ColliderShape::Mesh(floor)});
    ASSERT_TRUE(mesh);
    const BodyId ball = world.AddBody({.pose = At(0, 1, 0)});
    const ColliderId collider = world.AddCollider({.shape = ColliderShape::Sphere(0.5f), .body = ball});
    // The ball lands at the origin, on the diagonal shared by the two triangles. Events are per
    // pair of colliders, so touching both triangles is still one Enter.
    EXPECT_EQ(Run(2.0f, mesh, collider).enter, 1);
    EXPECT_NEAR(world.BodyPose(ball).position.y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, KinematicBodyIgnoresForcesAndTeleportKeepsItWhereItIsPut)
{
    const BodyId body = world.AddBody({.pose = At(0, 3, 0), .isKinematic = true});
    world.AddCollider({.shape = ColliderShape::Sphere(0.5f), .body = body});
    world.AddForce(body, Vector3(100, 0, 0), ForceMode::Impulse);
    Run(0.5f, {}, {});
    EXPECT_NEAR(world.BodyPose(body).position.y, 3.0f, 1e-5f);
    world.SetKinematic(body, false);
    world.SetBodyPose(body, At(1, 10, 0));
    // A teleport keeps velocities, so this makes the fall start from rest.
    world.SetVelocity(body, Vector3::Zero());
    Run(0.5f, {}, {});
    EXPECT_NEAR(world.BodyPose(body).position.x, 1.0f, 1e-4f);
    // Half a second of free fall is a little over 1.2 m, which brings the body to about y = 8.75.
    EXPECT_LT(world.BodyPose(body).position.y, 9.0f) << "falls once dynamic";
}

TEST_F(PhysicsWorldTest, ForceModesScaleAsTheEngineDoes)
{
    struct Case {
        ForceMode mode;
        float expectedSpeed; // after one step of a 2 kg body pushed with 10
    };
    // For 2 kg and one 0.02 s step the speeds are 0.1 for Force (divided by mass, times the step),
    // 0.2 for Acceleration (times the step), 5 for Impulse (divided by mass) and 10 for
    // VelocityChange (as given).
    for (const Case& c : {Case{ForceMode::Force, 10.0f / 2 * kStep}, Case{ForceMode::Acceleration, 10.0f * kStep},
                          Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10.0f}}) {
        // No collider is added, as forces need just the mass; with gravity off, the push is all
        // that changes the velocity.
        const BodyId body = world.AddBody({.mass = 2, .useGravity = false});
        world.AddForce(body, Vector3(10, 0, 0), c.mode);
        world.Step(kStep);
        EXPECT_NEAR(world.Velocity(body).x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        world.RemoveBody(body);
    }
}

TEST_F(PhysicsWorldTest, CenterOfMassMovesTheBodyFrameNotThePivot)
{
    const BodyId body = world.AddBody({.pose = At(1, 2, 3), .useGravity = false, .centerOfMass = Vector3(0, -0.5f, 0)});
    // The box is centred on the pivot, so its centroid would be there too; the centre of mass
    // given in the description has to win over it.
    world.AddCollider({.shape = ColliderShape::Box({1, 1, 1}), .body = body});
    EXPECT_NEAR(Vector3::Distance(world.BodyPose(body).position, Vector3(1, 2, 3)), 0.0f, 1e-5f);
    // Spinning about the centre of mass swings the pivot around it.
    world.SetAngularVelocity(body, Vector3(0, 0, 3.14159265f));
    Run(1.0f, {}, {});
    // The centre of mass stays at y = 1.5 with the pivot 0.5 m above it. Half a turn in one second
    // brings the pivot 0.5 m below, to y = 1. The default angular drag of 0.05 leaves the turn a
    // few degrees short, which shifts y by only a millimetre or two, well inside the tolerance.
    EXPECT_NEAR(world.BodyPose(body).position.y, 1.0f, 0.02f);
}

} // namespace
} // namespace Platform::Physics
