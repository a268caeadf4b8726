// Wheel colliders on top of Bullet: one ray per wheel per step, then our own suspension, tyre and spin model
// (wheel_solver.h) turned into forces on the body before Bullet integrates it.
#include <algorithm>
#include <cmath>

#include "platform/physics/internal/convert.h"
#include "platform/physics/internal/world_impl.h"
#include "platform/physics/wheel_solver.h"

namespace Platform::Physics {
namespace {

using Internal::FromBullet;
using Internal::ToBullet;

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegreesToRadians = 0.017453293f;
// rad/s: a wheel turning faster than this is rolling (a car at about 1 cm/s).
constexpr float kRollingSpin = 0.03f;

// A steer angle that is NaN or infinite counts as straight ahead, so it cannot spoil the
// quaternions that StepWheels and WheelWorldPose build from it. An angle of 90 degrees gives about
// 1.571.
float SteerRadians(const WheelState& state)
{
    return std::isfinite(state.steerAngle) ? state.steerAngle * kDegreesToRadians : 0.0f;
}

// Inertia of a solid disc about its axle, half of mass times radius squared: 20 kg at 0.35 m gives
// 1.225. The floor keeps the result above zero when the mass or radius is zero.
float WheelInertia(const WheelParams& p) { return std::max(0.5f * p.mass * p.radius * p.radius, 1e-4f); }

// Fills in what a wheel needs whether or not it touches the ground. Load, ground speeds, effective
// masses and pulls are added by StepWheels only after a ray has hit.
WheelStepInput BaseInput(const WheelState& state, float dt)
{
    WheelStepInput in;
    in.dt = dt;
    in.radius = state.params.radius;
    in.inertia = WheelInertia(state.params);
    in.motorTorque = std::isfinite(state.motorTorque) ? state.motorTorque : 0.0f;
    in.brakeTorque = state.brakeTorque;
    in.dampingRate = state.params.wheelDampingRate;
    in.angularVelocity = state.angularVelocity;
    in.forwardFriction = state.params.forwardFriction;
    in.sidewaysFriction = state.params.sidewaysFriction;
    return in;
}

// The wheel's rolling direction flattened onto the ground, and its right on the ground.
void GroundAxes(const btVector3& forward, const btVector3& up, const btVector3& normal, btVector3& onGround,
                btVector3& right)
{
    // Taking away the part along the normal leaves a vector in the ground plane, and its length
    // shrinks to zero as the wheel points into the ground. It must be tested before normalize,
    // which would divide by that length.
    onGround = forward - normal * forward.dot(normal);
    if (onGround.length2() < 1e-8f) {
        onGround = up.cross(normal).cross(normal); // facing straight into the ground: any tangent will do
    }
    onGround.normalize();
    right = normal.cross(onGround); // up × forward is right in the engine's frame
}

} // namespace

// Works in two passes over each body's wheels. The first casts all rays, because the second needs
// the number of grounded wheels to share the body's mass, and needs to know whether the body is
// awake before it applies forces. Bodies without wheels are skipped.
void PhysicsWorld::Impl::StepWheels(float dt)
{
    for (std::uint32_t bi = 0; bi < bodies.Capacity(); ++bi) {
        BodyRecord* body = bodies.AtIndex(bi);
        if (!body || body->wheels.empty()) {
            continue;
        }
        btRigidBody& rb = *body->rigidBody;
        const btTransform pivot = body->Pivot();

        const std::size_t count = body->wheels.size();
        wheelX.resize(count);
        wheelZ.resize(count);
        wheelShares.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The offset is taken from the centre of mass in the body's own axes, and only x and z
            // are kept: the sharing looks at where wheels stand in plan, not at their height.
            const btVector3 offset = wheels.Get(body->wheels[i])->frame.getOrigin() - body->centerOfMass;
            wheelX[i] = offset.x();
            wheelZ[i] = offset.z();
        }
        // The shares come back in the order of body->wheels, and the second pass reads them by the
        // same index.
        DistributeSprungMass(body->mass, wheelX, wheelZ, wheelShares);

        int grounded = 0;
        bool wake = false;
        for (WheelId id : body->wheels) {
            WheelRecord& w = *wheels.Get(id);
            const btTransform frame = pivot * w.frame;
            const WheelParams& p = w.state.params;
            // The ray starts at the top of the suspension and must reach the bottom of a fully
            // extended wheel: 0.3 m of travel and a 0.35 m radius give 0.65 m. Negative settings
            // count as zero.
            const float reach = std::max(p.suspensionDistance, 0.0f) + std::max(p.radius, 0.0f);
            w.cast = CastRay(*this, frame.getOrigin(), -frame.getBasis().getColumn(1), reach,
                             layers.MaskFor(w.state.layer), false, &rb);
            grounded += w.cast ? 1 : 0;
            wake = wake || w.NoteInputs() || std::fabs(w.state.angularVelocity) > kRollingSpin;
        }
        // Bullet's sleep knows only the body's speed: a car coasting slowly or parked on its brakes would freeze
        // there. A turning wheel keeps its body awake, and any change of a wheel's input wakes it.
        if (wake && !body->isKinematic) {
            rb.activate(true);
        }
        // Read after the activate call above, so a body woken in this step already gets its wheel
        // forces in this step.
        const bool apply = rb.isActive() && !body->isKinematic;

        for (std::size_t i = 0; i < body->wheels.size(); ++i) {
            WheelRecord& w = *wheels.Get(body->wheels[i]);
            WheelState& s = w.state;
            s.sprungMass = wheelShares[i];
            // Only wheels with contact are skipped. An airborne wheel keeps spinning down even
            // when its body is asleep or kinematic.
            if (!apply && w.cast) {
                continue; // asleep on the ground: nothing changes
            }
            const btTransform frame = pivot * w.frame;
            const btVector3 up = frame.getBasis().getColumn(1);
            WheelStepInput in = BaseInput(s, dt);
            if (!w.cast) {
                s.angularVelocity = SpinAirborneWheel(in);
                // Zero compression makes WheelWorldPose hang the wheel at the full suspension
                // distance.
                s.compression = 0.0f;
                s.isGrounded = false;
                s.hit = {};
            } else {
                const RaycastHit& cast = *w.cast;
                const btVector3 contact = ToBullet(cast.point);
                const WheelParams& p = s.params;
                const float travel = std::max(p.suspensionDistance, 0.0f);
                // How far the ground pushes the wheel up from full extension: travel 0.3, radius
                // 0.35 and a hit at 0.5 give 0.15. A hit at 0.2 gives 0.45, more than the travel.
                // The spring gets this unclamped value, while the stored compression is clamped.
                const float compressionRaw = travel + p.radius - cast.distance;
                const btVector3 com = rb.getCenterOfMassPosition();
                const ColliderRecord* groundCollider = colliders.Get(cast.collider);
                // From here on a null groundBody means fixed ground: there is no velocity to
                // subtract and no reaction to send back.
                BodyRecord* groundBody = groundCollider ? bodies.Get(groundCollider->body) : nullptr;
                if (groundBody && groundBody->isKinematic) {
                    groundBody = nullptr;
                }
                // Despite its name, Bullet's call takes an offset from the centre of mass in world
                // axes, hence the plain subtraction of positions.
                btVector3 velocity = rb.getVelocityInLocalPoint(contact - com);
                if (groundBody) {
                    velocity -= groundBody->rigidBody->getVelocityInLocalPoint(
                        contact - groundBody->rigidBody->getCenterOfMassPosition());
                }
                // Turns the target from a fraction of the travel into a length: 0.5 of 0.3 m is
                // 0.15 m, the same unit as the compression.
                const float target = std::clamp(p.suspensionSpring.targetPosition, 0.0f, 1.0f) * travel;
                // The sign is flipped so that the speed is positive while the body sinks towards
                // the ground, that is, while the spring is being compressed.
                const float load = SuspensionForce(p.suspensionSpring.spring, p.suspensionSpring.damper,
                                                   compressionRaw, target, -velocity.dot(up));

                // Steering turns the wheel's forward axis about the wheel's own up axis, so
                // forward stays perpendicular to up. GroundAxes relies on this: when forward lies
                // along the normal, up cannot, and its fallback is not zero.
                const btVector3 forward =
                    quatRotate(btQuaternion(up, SteerRadians(s)), frame.getBasis().getColumn(2));
                btVector3 onGround, right;
                GroundAxes(forward, up, ToBullet(cast.normal), onGround, right);
                in.load = load;
                in.forwardSpeed = velocity.dot(onGround);
                in.sidewaysSpeed = velocity.dot(right);
                // The denominator is the speed gained at the contact per unit of impulse, so its
                // inverse is the mass felt there. Each wheel is solved on its own, so dividing by
                // the grounded count stops them from each cancelling the whole body's speed: 1000
                // kg on four wheels is 250 kg each. The count is at least one here, since this
                // wheel has a hit.
                in.forwardMass = 1.0f / (rb.computeImpulseDenominator(contact, onGround) * float(grounded));
                in.sidewaysMass = 1.0f / (rb.computeImpulseDenominator(contact, right) * float(grounded));
                // What pushes this wheel's share along the ground: its weight, and its own spring where the body
                // leans (on a slope the body pitches a little, and the spring then pushes it downhill too).
                const btVector3 pull = rb.getGravity() * s.sprungMass + up * load;
                in.forwardPull = pull.dot(onGround);
                in.sidewaysPull = pull.dot(right);
                const WheelStepResult out = SolveGroundedWheel(in);

                // The solver answers in impulses, but Bullet multiplies forces by the step when it
                // integrates, so they are divided by dt: 5 N·s over 0.02 s is 250 N.
                const btVector3 force = up * load + (onGround * out.forwardImpulse + right * out.sidewaysImpulse) / dt;
                if (apply) {
                    // The force acts at an offset from the centre of mass. Raising that point
                    // along the wheel's up axis towards the height of the centre of mass shortens
                    // the lever that makes the body roll and pitch.
                    rb.applyForce(force, contact + up * p.forceAppPointDistance - com);
                }
                if (groundBody) {
                    // The ground body gets the opposite force at the contact itself, and is then
                    // woken, because Bullet does not move a sleeping body.
                    groundBody->rigidBody->applyForce(-force,
                                                      contact - groundBody->rigidBody->getCenterOfMassPosition());
                    groundBody->rigidBody->activate(true);
                }
                s.angularVelocity = out.angularVelocity;
                s.compression = std::clamp(compressionRaw, 0.0f, travel);
                s.isGrounded = true;
                // The reported force is the suspension load alone, without the tyre's grip.
                s.hit = {.point = cast.point,
                         .normal = cast.normal,
                         .forwardDir = FromBullet(onGround),
                         .sidewaysDir = FromBullet(right),
                         .force = load,
                         .forwardSlip = out.forwardSlip,
                         .sidewaysSlip = out.sidewaysSlip,
                         .collider = cast.collider};
            }
            // std::fmod keeps the sign of its first operand, so a wheel rolling backwards can come
            // out negative. Adding a turn brings it back: 0.1 - 0.3 = -0.2 becomes about 6.083.
            s.rotationAngle = std::fmod(s.rotationAngle + s.angularVelocity * dt, kTwoPi);
            if (s.rotationAngle < 0.0f) {
                s.rotationAngle += kTwoPi;
            }
        }
    }
}

// The wheel is entered in two places, the wheel table and its body's list, and RemoveWheel has to
// undo both. An unknown body gives an empty id and adds nothing.
WheelId PhysicsWorld::AddWheel(const WheelDesc& desc)
{
    BodyRecord* body = impl->bodies.Get(desc.body);
    if (!body) {
        return {};
    }
    auto record = std::make_unique<WheelRecord>();
    record->body = desc.body;
    record->frame = ToBullet(desc.frame);
    record->state.params = desc.params;
    record->state.layer = desc.layer;
    // The reference stays good after the move below, since moving a unique_ptr does not move the
    // record it owns. It is needed because the id is known only after Insert.
    WheelRecord& w = *record;
    const WheelId id = impl->wheels.Insert(std::move(record));
    w.id = id;
    body->wheels.push_back(id);
    return id;
}

// The id leaves the body's list before the record is erased. StepWheels dereferences the record of
// every listed id without a null check, so a leftover id would crash it. An unknown id is ignored.
void PhysicsWorld::RemoveWheel(WheelId id)
{
    if (const WheelRecord* w = impl->wheels.Get(id)) {
        if (BodyRecord* body = impl->bodies.Get(w->body)) {
            std::erase(body->wheels, id);
        }
        impl->wheels.Erase(id);
    }
}

// Points into the wheel's own record, so inputs written through it are what the next StepWheels
// reads. Do not keep the pointer past RemoveWheel. An unknown id gives null.
WheelState* PhysicsWorld::Wheel(WheelId id)
{
    WheelRecord* w = impl->wheels.Get(id);
    return w ? &w->state : nullptr;
}

const WheelState* PhysicsWorld::Wheel(WheelId id) const
{
    const WheelRecord* w = impl->wheels.Get(id);
    return w ? &w->state : nullptr;
}

void PhysicsWorld::SetWheelFrame(WheelId id, const Pose& frame)
{
    if (WheelRecord* w = impl->wheels.Get(id)) {
        w->frame = ToBullet(frame);
    }
}

// Builds the pose from the body's present pivot and the state left by the last StepWheels. If the
// wheel or its body is gone, the result is a default Pose.
Pose PhysicsWorld::WheelWorldPose(WheelId id) const
{
    const WheelRecord* w = impl->wheels.Get(id);
    const BodyRecord* body = w ? impl->bodies.Get(w->body) : nullptr;
    if (!body) {
        return Pose{};
    }
    const btTransform frame = body->Pivot() * w->frame;
    const WheelState& s = w->state;
    // Distance of the wheel centre below its anchor: 0.3 m of travel compressed by 0.1 m leaves
    // 0.2 m.
    const float drop = std::max(s.params.suspensionDistance, 0.0f) - s.compression;
    // The order matters: steering is applied first about the frame's y axis, then rolling about
    // the already steered x axis. Swapped, the steering axis would turn with the rolling wheel.
    const btQuaternion turn = frame.getRotation() * btQuaternion(btVector3(0, 1, 0), SteerRadians(s)) *
                              btQuaternion(btVector3(1, 0, 0), s.rotationAngle);
    return FromBullet(btTransform(turn, frame.getOrigin() - frame.getBasis().getColumn(1) * drop));
}

} // namespace Platform::Physics
