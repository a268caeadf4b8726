/*
 * Mirrors the engine's physics components into a physics world and carries the results back. Each
 * component has a binding that remembers its world id and the values last sent, so a step passes
 * on only what differs for bodies and colliders. Simulate runs the cycle: placements and settings
 * go in, the world steps, body placements come out, then contacts are delivered. Placement stamps
 * tell the system's own Transform writes from those of game code, so every write here must be
 * followed by storing the new stamp. A body entering or leaving the world raises bodiesGeneration,
 * which makes colliders and wheels search for their body again.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/log/engine_log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/internal/convert.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace Platform {
namespace {

// Not owning: the constructor sets it and the destructor clears it.
PhysicsSystem* current = nullptr;

using Internal::FromBullet;
using Internal::SamePlacement;
using Internal::ToBullet;

// Position and rotation only; scale is left out and reaches colliders separately through their
// shape and centre.
btTransform PlacementOf(const Transform& t) { return ToBullet(t.Position(), t.Rotation()); }
Physics::Pose PoseOf(const Transform& t) { return Physics::Pose(t.Position(), t.Rotation()); }

btTransform Offset(Vector3 offset) { return btTransform(btQuaternion::getIdentity(), ToBullet(offset)); }

// Bit for bit: the world hands back a resting body's placement unchanged.
bool SamePose(const Physics::Pose& a, const Physics::Pose& b)
{
    return a.position == b.position && a.rows[0] == b.rows[0] && a.rows[1] == b.rows[1] && a.rows[2] == b.rows[2];
}

// Exit leaves the switch and shares the final return, so a value outside the enumerators would
// also read as Exit.
Platform::ContactPhase EnginePhase(Physics::ContactPhase phase)
{
    switch (phase) {
    case Physics::ContactPhase::Enter: return Platform::ContactPhase::Enter;
    case Physics::ContactPhase::Stay: return Platform::ContactPhase::Stay;
    case Physics::ContactPhase::Exit: break;
    }
    return Platform::ContactPhase::Exit;
}

// Compares addresses, so registering a component again leaves a single entry and it is synced once
// per pass.
template <typename T>
void AddOnce(std::vector<T*>& list, T& item)
{
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

// The nearest rigid body at or above `object` that is in the world.
Rigidbody* BoundBodyAbove(const GameObject& object)
{
    // Only the one body this search returns is considered: when it is not active the result is
    // nullptr, and the search does not go on upward.
    Rigidbody* body = object.GetComponentInParent<Rigidbody>();
    return body && body->IsActiveAndEnabled() ? body : nullptr;
}

} // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine(engine)
{
    // Thrown before `current` is touched; a constructor that throws runs no destructor, so the
    // existing system stays current.
    if (current) throw std::logic_error("another PhysicsSystem is current");
    current = this;
    physicsStep = engine.PhysicsStep().Subscribe([this](float dt) { Simulate(dt); });
    beforeUpdate = engine.BeforeUpdate().Subscribe([this] { InterpolateBodies(); });
    // Bodies first, so that colliders and wheels find theirs.
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) Register(*body);
    for (Collider* collider : engine.FindObjectsOfType<Collider>(true)) Register(*collider);
    for (WheelCollider* wheel : engine.FindObjectsOfType<WheelCollider>()) Register(*wheel);
}

PhysicsSystem::~PhysicsSystem()
{
    // The hooks go first, so no step or interpolation can run while the bindings are being reset.
    // The components live on in the engine, so their bindings must not keep ids of a world that
    // ends with this object.
    physicsStep.Reset();
    beforeUpdate.Reset();
    for (Rigidbody* body : bodies) body->binding.Reset();
    for (Collider* collider : colliders) collider->binding.Reset();
    for (WheelCollider* wheel : wheels) wheel->binding.Reset();
    current = nullptr;
}

PhysicsSystem* PhysicsSystem::TryCurrent() { return current; }

PhysicsSystem& PhysicsSystem::Current()
{
    if (!current) throw std::logic_error("no PhysicsSystem is current");
    return *current;
}

Vector3 PhysicsSystem::Gravity() const { return world.Gravity(); }
void PhysicsSystem::SetGravity(Vector3 value) { world.SetGravity(value); }

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) { world.IgnoreLayerCollision(a, b, ignore); }

void PhysicsSystem::IgnoreLayerCollision(std::string_view a, std::string_view b, bool ignore)
{
    const int layerA = Layers::NameToLayer(a);
    const int layerB = Layers::NameToLayer(b);
    if (layerA < 0 || layerB < 0) {
        // Only one name is reported: when both are unknown, the message names `a`.
        EngineLog::Error("[physics] no layer named \"" + std::string(layerA < 0 ? a : b) + "\"");
        return;
    }
    world.IgnoreLayerCollision(layerA, layerB, ignore);
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const { return world.Layers().GetIgnoreLayerCollision(a, b); }

std::optional<RaycastHit> PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers)
{
    const auto hit = world.Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
    if (!hit) return std::nullopt;
    RaycastHit result;
    result.point = hit->point;
    result.normal = hit->normal;
    result.distance = hit->distance;
    result.collider = ColliderFor(hit->collider);
    // The body comes from the collider's binding, which SyncCollider leaves at nullptr for a
    // static collider.
    result.rigidbody = result.collider ? result.collider->binding->rigidbody : nullptr;
    return result;
}

// ---- Registration ----

void PhysicsSystem::Register(Rigidbody& body)
{
    AddOnce(bodies, body);
    body.binding->system = this;
    // Does nothing yet for an inactive body; SyncBodies tries again each step, so the body enters
    // the world once it is active.
    BindBody(body);
}

void PhysicsSystem::Unregister(Rigidbody& body)
{
    // Must come before the binding is reset: it needs the world id, and it finds the body's
    // colliders and wheels by comparing their bindings with this body.
    UnbindBody(body);
    std::erase(bodies, &body);
    body.binding.Reset();
}

void PhysicsSystem::Register(Collider& collider)
{
    AddOnce(colliders, collider);
    collider.binding->system = this;
    SyncCollider(collider);
}

void PhysicsSystem::Unregister(Collider& collider)
{
    world.RemoveCollider(collider.binding->id);
    std::erase(colliders, &collider);
    collider.binding.Reset();
}

void PhysicsSystem::Register(WheelCollider& wheel)
{
    AddOnce(wheels, wheel);
    wheel.binding->system = this;
    SyncWheel(wheel);
}

void PhysicsSystem::Unregister(WheelCollider& wheel)
{
    world.RemoveWheel(wheel.binding->id);
    std::erase(wheels, &wheel);
    wheel.binding.Reset();
}

void PhysicsSystem::BindBody(Rigidbody& body)
{
    // Makes repeated calls harmless: a body that already has an id is left alone, which lets
    // SyncBodies call this for every body in every step.
    if (body.binding->id || !body.IsActiveAndEnabled()) return;
    const RigidbodySettings& s = body.settings;
    const Physics::Pose pose = PoseOf(body.GetTransform());
    Physics::BodyDesc desc{.pose = pose,
                           .mass = s.mass,
                           .drag = s.drag,
                           .angularDrag = s.angularDrag,
                           .useGravity = s.useGravity,
                           .isKinematic = s.isKinematic,
                           .centerOfMass = s.centerOfMass,
                           .layer = body.GetGameObject().Layer(),
                           .userData = reinterpret_cast<std::uintptr_t>(&body)};
    body.binding->id = world.AddBody(desc);
    ++bodiesGeneration;
    // All three poses start equal, so interpolating before the first step yields the starting
    // placement instead of a blend from the origin.
    body.binding->pose = body.binding->previousStep = body.binding->lastStep = pose;
    body.binding->stamp = body.GetTransform().PlacementStamp();
    body.binding->layer = desc.layer;
    // Colliders at and below the body join it.
    for (Collider* collider : colliders) SyncCollider(*collider);
}

void PhysicsSystem::UnbindBody(Rigidbody& body)
{
    if (!body.binding->id) return;
    world.RemoveBody(body.binding->id);
    // Cleared before the syncs below: even if a search still returns this body, its empty id makes
    // `wanted` empty, so an active collider turns static and a wheel is removed.
    body.binding->id = {};
    ++bodiesGeneration;
    for (Collider* collider : colliders) {
        if (collider->binding->rigidbody == &body) SyncCollider(*collider);
    }
    for (WheelCollider* wheel : wheels) {
        if (wheel->binding->rigidbody == &body) SyncWheel(*wheel);
    }
}

// ---- Per step ----

void PhysicsSystem::SyncCollider(Collider& collider)
{
    Internal::ColliderBinding& b = *collider.binding;
    if (!collider.IsActiveAndEnabled()) {
        // Disabled, not removed, so the id stays. With enabledInWorld false every early return
        // below fails, and the first sync after the component is active again gets as far as
        // enabling the entry.
        if (b.enabledInWorld) world.SetColliderEnabled(b.id, false);
        b.enabledInWorld = false;
        return;
    }
    const Transform& t = collider.GetTransform();
    // The search up the hierarchy is repeated only when some body entered or left the world or the
    // collider's direct parent changed; otherwise the cached result serves.
    const bool bodiesChanged = b.bodiesSeen != bodiesGeneration || b.parentSeen != t.Parent();
    if (bodiesChanged) {
        b.bodiesSeen = bodiesGeneration;
        b.parentSeen = t.Parent();
        b.searched = BoundBodyAbove(collider.GetGameObject());
    }
    Rigidbody* body = b.searched;
    const int layer = collider.GetGameObject().Layer();
    // The common case, without asking the world or computing a placement: the same body (bodies come and go only
    // with a new generation), shape and layer, and neither Transform touched since.
    const std::uint64_t stamp = t.PlacementStamp();
    const std::uint64_t bodyStamp = body ? body->GetTransform().PlacementStamp() : 0;
    if (b.id && b.enabledInWorld && !bodiesChanged && !b.rebuild && layer == b.layer && stamp == b.stamp &&
        bodyStamp == b.bodyStamp) {
        return;
    }
    // Stored before the slower comparisons, so that if one of them returns, the next sync can
    // already stop at the stamp check above.
    b.stamp = stamp;
    b.bodyStamp = bodyStamp;
    // On the body's own object, the collider sits where its body is whatever moves them, until its scale changes.
    if (body && &body->GetTransform() == &t && b.id && b.enabledInWorld && !bodiesChanged && !b.rebuild &&
        layer == b.layer && t.LossyScale() == b.scale) {
        return;
    }
    // An empty id stands for a static collider, whose pose is then given in world space and not
    // relative to a body.
    const Physics::BodyId wanted = body ? body->binding->id : Physics::BodyId{};
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    const Vector3 scale = t.LossyScale();
    const Vector3 bodyPosition = body ? body->GetTransform().Position() : Vector3::Zero();
    const Quaternion bodyRotation = body ? body->GetTransform().Rotation() : Quaternion::Identity();
    // Touched but where it was (a body's collider moving with it, a placement set again): nothing to tell the world.
    if (b.id && b.enabledInWorld && !bodiesChanged && !b.rebuild && layer == b.layer && scale == b.scale &&
        position == b.position && rotation == b.rotation && bodyPosition == b.bodyPosition &&
        bodyRotation == b.bodyRotation) {
        return;
    }

    // A body that left the world keeps its colliders there as static ones, pairs and all: adopt them as they are.
    // Joining a body, a new shape or a new scale makes the collider anew.
    const Physics::BodyId inWorld = world.ColliderBody(b.id);
    // Example: a static collider that gains a body above it has an empty `inWorld` but a filled
    // `wanted`, so it is removed here and added again below as part of that body.
    if (b.id && (b.rebuild || inWorld != wanted || !(scale == b.scale) || !world.Contains(b.id))) {
        world.RemoveCollider(b.id);
        b.id = {};
        b.enabledInWorld = false;
    }
    // A refusal stands until a rebuild is asked for; without it a shape the world turned down
    // would be submitted again on every sync.
    if (b.rebuild) b.refused = false;
    b.rebuild = false;
    // Reached when the body has left and the entry stays as a static one. The remembered pose was
    // relative to that body, so it is replaced by the world pose, the space in which the new pose
    // is computed and compared below.
    if (b.id && b.body != wanted) {
        b.body = wanted;
        b.rigidbody = nullptr;
        b.pose = world.ColliderWorldPose(b.id);
        b.position = {};
    }
    if (b.id) {
        world.SetColliderEnabled(b.id, true);
        b.enabledInWorld = true;
        // A layer change keeps the entry and its id; only a change of shape, scale or body needs a
        // new one.
        if (layer != b.layer) {
            world.SetColliderLayer(b.id, layer);
            b.layer = layer;
        }
        if (position == b.position && rotation == b.rotation && bodyPosition == b.bodyPosition &&
            bodyRotation == b.bodyRotation) {
            return; // the common case: nothing moved relative to what the world holds
        }
    }

    // The centre is scaled, then rotated and moved with the object. Example without rotation:
    // centre (0, 0.5, 0), scale 2 and position (3, 0, 0) place the shape at (3, 1, 0); with a body
    // at (1, 0, 0) the pose sent is (2, 1, 0).
    const btTransform placed = ToBullet(position, rotation) * Offset(Vector3::Scale(collider.ShapeCenter(), scale));
    const Physics::Pose pose = FromBullet(wanted ? ToBullet(bodyPosition, bodyRotation).inverse() * placed : placed);
    b.position = position;
    b.rotation = rotation;
    b.bodyPosition = bodyPosition;
    b.bodyRotation = bodyRotation;
    if (b.id) {
        // b.pose changes only when a pose is sent, so differences that SamePlacement lets pass are
        // measured against what the world holds and cannot add up unnoticed.
        if (!SamePlacement(pose, b.pose)) {
            world.SetColliderPose(b.id, pose);
            b.pose = pose;
        }
        return;
    }
    if (b.refused) return;
    b.id = world.AddCollider({.shape = collider.Shape(scale),
                              .pose = pose,
                              .body = wanted,
                              .layer = layer,
                              .isTrigger = collider.isTrigger,
                              .enabled = true,
                              .userData = reinterpret_cast<std::uintptr_t>(&collider)});
    // An empty id means the world did not take the collider; the flag stops further attempts at
    // the check above.
    b.refused = !b.id;
    b.enabledInWorld = static_cast<bool>(b.id);
    b.body = wanted;
    b.rigidbody = wanted ? body : nullptr;
    b.pose = pose;
    b.scale = scale;
    b.layer = layer;
}

// Unlike a collider, a wheel has no early return for unchanged values: its frame, tuning, inputs
// and layer are written on every sync. It exists in the world only while it has a bound body.
void PhysicsSystem::SyncWheel(WheelCollider& wheel)
{
    Internal::WheelBinding& b = *wheel.binding;
    if (b.bodiesSeen != bodiesGeneration || b.parentSeen != wheel.GetTransform().Parent()) {
        b.bodiesSeen = bodiesGeneration;
        b.parentSeen = wheel.GetTransform().Parent();
        b.searched = BoundBodyAbove(wheel.GetGameObject());
    }
    // An inactive wheel is treated as one without a body, so it is removed from the world and
    // added anew when active again.
    Rigidbody* body = wheel.IsActiveAndEnabled() ? b.searched : nullptr;
    const Physics::BodyId wanted = body ? body->binding->id : Physics::BodyId{};
    // The second test covers an id the world no longer resolves, so that a fresh wheel is added
    // instead of using a dead entry.
    if (b.id && (b.body != wanted || !world.Wheel(b.id))) {
        world.RemoveWheel(b.id);
        b.id = {};
    }
    b.body = wanted;
    b.rigidbody = wanted ? body : nullptr;
    if (!wanted) return;
    // The wheel's placement seen from its body. Example without rotation: body at (0, 1, 0), wheel
    // at (1, 1, 2) and centre (0, 0.2, 0) give (1, 0.2, 2). The centre is not scaled here, unlike
    // a collider's.
    const Physics::Pose frame = FromBullet(PlacementOf(body->GetTransform()).inverse() *
                                           PlacementOf(wheel.GetTransform()) * Offset(wheel.settings.center));
    if (!b.id) {
        b.id = world.AddWheel({.body = wanted, .frame = frame, .params = wheel.settings});
    } else {
        world.SetWheelFrame(b.id, frame);
    }
    Physics::WheelState& state = *world.Wheel(b.id);
    // Copied on every sync, so tuning changed while driving takes effect in the next step.
    state.params = wheel.settings;
    state.motorTorque = wheel.motorTorque;
    state.brakeTorque = wheel.brakeTorque;
    state.steerAngle = wheel.steerAngle;
    state.layer = wheel.GetGameObject().Layer();
}

void PhysicsSystem::SyncBodies()
{
    for (Rigidbody* body : bodies) {
        // Picks up bodies that became active since they were registered; for those already bound
        // it returns at once.
        BindBody(*body);
        Internal::BodyBinding& b = *body->binding;
        if (!b.id) continue;
        const int layer = body->GetGameObject().Layer();
        if (layer != b.layer) {
            world.SetBodyLayer(b.id, layer);
            b.layer = layer;
        }
        const std::uint64_t stamp = body->GetTransform().PlacementStamp();
        if (stamp == b.stamp) continue; // untouched since the system placed it
        b.stamp = stamp;
        const Physics::Pose pose = PoseOf(body->GetTransform());
        // A Transform that was written but ends up in the same place is not a teleport: the world
        // is left alone and the interpolation history survives.
        if (!SamePlacement(pose, b.pose)) {
            world.SetBodyPose(b.id, pose);
            b.pose = b.previousStep = b.lastStep = pose; // a teleport is not interpolated across
        }
    }
}

void PhysicsSystem::WriteBackBodies()
{
    for (Rigidbody* body : bodies) {
        Internal::BodyBinding& b = *body->binding;
        // For a kinematic body the Transform is the source, sent by SyncBodies, so nothing is
        // written back over it.
        if (!b.id || body->settings.isKinematic) continue;
        const Physics::Pose pose = world.BodyPose(b.id);
        // Shifted before the early exit below, so after one step at rest both poses are equal and
        // interpolation settles on the final placement.
        b.previousStep = b.lastStep;
        Transform& t = body->GetTransform();
        if (t.PlacementStamp() == b.stamp && SamePose(pose, b.lastStep)) continue; // asleep, or resting: as it was
        t.SetPositionAndRotation(pose.position, pose.Rotation());
        // Read back from the Transform instead of copying `pose`, since the trip through a
        // quaternion can alter the last digits and SyncBodies compares against what the Transform
        // returns.
        b.pose = PoseOf(t);
        b.stamp = t.PlacementStamp();
        b.lastStep = pose;
    }
}

void PhysicsSystem::InterpolateBodies()
{
    const float step = Time::FixedDeltaTime();
    // Subtracted in double and narrowed afterwards, so the small difference keeps its precision
    // when the running time is large.
    const float sinceStep = static_cast<float>(Time::GetTimeAsDouble() - static_cast<double>(Time::FixedTime()));
    // Example: with a step of 0.02 s and 0.005 s passed since the last one, t is 0.25, a quarter
    // of the way from the previous placement to the last. A zero step gives 1, the last placement,
    // and the clamp prevents running beyond it.
    const float t = std::clamp(step > 0.0f ? sinceStep / step : 1.0f, 0.0f, 1.0f);
    for (Rigidbody* body : bodies) {
        Internal::BodyBinding& b = *body->binding;
        if (!b.id || body->settings.isKinematic || body->settings.interpolation == RigidbodyInterpolation::None) {
            continue;
        }
        Transform& transform = body->GetTransform();
        if (transform.PlacementStamp() != b.stamp) continue; // placed by game code: a teleport, not a step
        transform.SetPositionAndRotation(Vector3::Lerp(b.previousStep.position, b.lastStep.position, t),
                                         Quaternion::Slerp(b.previousStep.Rotation(), b.lastStep.Rotation(), t));
        b.pose = PoseOf(transform);
        // Marks the write as the system's own. Without it the next SyncBodies would take the
        // in-between placement for a teleport and set the simulated body back to it.
        b.stamp = transform.PlacementStamp();
    }
}

// The order matters: bodies go first because colliders and wheels need their ids, and Transforms
// are written before contacts are sent, so handlers see the placements after the step.
void PhysicsSystem::Simulate(float dt)
{
    SyncBodies();
    for (Collider* collider : colliders) SyncCollider(*collider);
    for (WheelCollider* wheel : wheels) SyncWheel(*wheel);
    world.Step(dt);
    WriteBackBodies();
    SendContacts();
}

Collider* PhysicsSystem::ColliderFor(Physics::ColliderId id) const
{
    // Turns the userData given to AddCollider back into the component's pointer. Unregister
    // removes the world entry, so SendContacts checks that the id is still there before it uses
    // the pointer.
    return reinterpret_cast<Collider*>(static_cast<std::uintptr_t>(world.ColliderUserData(id)));
}

void PhysicsSystem::SendContacts()
{
    // Handlers may change the world (and so its event list): deliver from a copy, checking both sides each time.
    const auto events = world.Events();
    delivering.assign(events.begin(), events.end());
    for (const Physics::ContactEvent& e : delivering) {
        const Platform::ContactPhase phase = EnginePhase(e.phase);
        for (int side = 0; side < 2; ++side) {
            const Physics::ColliderId self = side == 0 ? e.a : e.b;
            const Physics::ColliderId otherId = side == 0 ? e.b : e.a;
            // Ends the whole event and not just this side, since both sides need both colliders.
            if (!world.Contains(self) || !world.Contains(otherId)) break;
            Collider& receiver = *ColliderFor(self);
            Collider& other = *ColliderFor(otherId);
            GameObject& first = receiver.GetGameObject();
            Rigidbody* body = receiver.binding->rigidbody;
            // Set only when the body sits on another object than the collider; otherwise that
            // object would get the same callback twice.
            GameObject* second = body && &body->GetGameObject() != &first ? &body->GetGameObject() : nullptr;
            if (e.isTrigger) {
                engine.SendTrigger(phase, first, other);
                // Checked again because the handler just called may have destroyed either
                // collider, and `other` would then refer to a dead component.
                if (second && world.Contains(self) && world.Contains(otherId)) engine.SendTrigger(phase, *second, other);
                continue;
            }
            // The event holds one velocity and one normal for the pair; side b gets them reversed.
            // A normal of (0, 1, 0) for a becomes (0, -1, 0) for b.
            const float sign = side == 0 ? 1.0f : -1.0f;
            // An event carries a single contact point, and after an Exit nothing touches any more,
            // so the count is 0.
            const int contacts = e.phase == Physics::ContactPhase::Exit ? 0 : 1;
            const Collision collision(other, e.relativeVelocity * sign, contacts,
                                      ContactPoint{e.point, e.normal * sign});
            engine.SendCollision(phase, first, collision);
            if (second && world.Contains(self) && world.Contains(otherId)) engine.SendCollision(phase, *second, collision);
        }
    }
    // Empties the list but keeps its capacity for the next step.
    delivering.clear();
}

} // namespace Platform
