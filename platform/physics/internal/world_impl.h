// The inside of PhysicsWorld, shared by its source files (bodies and colliders, contacts, wheels).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"

namespace Platform::Physics {

// Slots with generations: ids of removed entries stop resolving, and a reused slot gets a new generation.
template <typename T, typename IdType>
class SlotList {
public:
    IdType Insert(std::unique_ptr<T> value)
    {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
        }
        Slot& slot = slots[index];
        slot.value = std::move(value);
        slot.generation = NextGeneration(slot.generation);
        return {index, slot.generation};
    }
    void Erase(IdType id)
    {
        if (Get(id)) {
            slots[id.index].value.reset();
            free.push_back(id.index);
        }
    }
    T* Get(IdType id) const
    {
        if (!id || id.index >= slots.size() || slots[id.index].generation != id.generation) {
            return nullptr;
        }
        return slots[id.index].value.get();
    }
    // The live entry in slot `index`, whatever its generation.
    T* AtIndex(std::uint32_t index) const { return index < slots.size() ? slots[index].value.get() : nullptr; }
    IdType IdAt(std::uint32_t index) const { return {index, slots[index].generation}; }
    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots.size()); }

private:
    static std::uint32_t NextGeneration(std::uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }
    struct Slot {
        std::unique_ptr<T> value;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
};

// What a Bullet object stands for, kept in its user index (kind) and second user index (slot).
enum class ObjectKind : int { None = 0, Body = 1, Collider = 2 };

struct ColliderRecord {
    ColliderId id;
    ColliderShape shape;
    btTransform pose;
    BodyId body;
    int layer = 0;
    bool isTrigger = false;
    bool enabled = true;
    std::uint64_t userData = 0;
    // Mesh storage that Bullet's mesh interface points into.
    std::vector<btScalar> meshPositions;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btCollisionShape> btShape;
    // Own object of a static collider or a trigger; solid colliders of a body live in its compound instead.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    int childIndex = -1; // in the body's compound while enabled

    bool OwnObject() const { return !body || isTrigger; }
};

struct BodyRecord {
    BodyId id;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    std::optional<btVector3> explicitCenterOfMass;
    btVector3 centerOfMass{0, 0, 0}; // in use, pivot frame
    int layer = 0;
    std::uint64_t userData = 0;
    std::vector<ColliderId> colliders; // every collider attached, in attach order
    std::vector<ColliderId> children;  // compound child order
    std::vector<WheelId> wheels;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> rigidBody;
    btVector3 pendingAngularAcceleration{0, 0, 0};
    // Velocities as the step began, before the solver resolved its contacts: what an impact is measured with.
    btVector3 stepStartVelocity{0, 0, 0};
    btVector3 stepStartAngularVelocity{0, 0, 0};
    bool inWorld = false;

    btTransform Pivot() const
    {
        return rigidBody->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -centerOfMass);
    }
};

struct WheelRecord {
    WheelId id;
    BodyId body;
    btTransform frame;
    WheelState state;
    std::optional<RaycastHit> cast; // this step's, between the cast and the solve
    // The inputs as the last step saw them, to wake the body when the driver changes any.
    float lastMotorTorque = 0.0f;
    float lastBrakeTorque = 0.0f;
    float lastSteerAngle = 0.0f;

    // Whether an input changed since the last call.
    bool NoteInputs()
    {
        const bool changed = state.motorTorque != lastMotorTorque || state.brakeTorque != lastBrakeTorque ||
                             state.steerAngle != lastSteerAngle;
        lastMotorTorque = state.motorTorque;
        lastBrakeTorque = state.brakeTorque;
        lastSteerAngle = state.steerAngle;
        return changed;
    }
};

// Decides in the broadphase which pairs Bullet looks at: the layer matrix, and only pairs that can ever matter.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld::Impl& world) : world(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const PhysicsWorld::Impl& world;
};

struct PairRecord {
    std::uint64_t key = 0;
    ContactEvent event;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    LayerMatrix layers;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter{*this};
    SlotList<BodyRecord, BodyId> bodies;
    SlotList<ColliderRecord, ColliderId> colliders;
    SlotList<WheelRecord, WheelId> wheels;
    std::vector<PairRecord> pairs; // touching after the last step, sorted by key
    std::vector<PairRecord> scratch;
    std::vector<ContactEvent> events;
    // Per-body wheel layout while the wheels step, kept to spare the allocations.
    std::vector<float> wheelX;
    std::vector<float> wheelZ;
    std::vector<float> wheelShares;
    int attachedTriggers = 0; // triggers on a body, in the world
    float lastStep = 0.0f;

    // Bullet objects in and out of the world; re-adding is how a changed filter or shape reaches the broadphase.
    void Link(BodyRecord& body);
    void Unlink(BodyRecord& body);
    void Link(ColliderRecord& collider);
    void Unlink(ColliderRecord& collider);
    void RebuildBody(BodyRecord& body);
    void RefilterAll();
    void SyncAttachedTriggers();
    void ForgetPairsOf(ColliderId collider);

    // Resolution of Bullet objects back to records.
    BodyRecord* BodyOf(const btCollisionObject* object) const;
    ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) const;
    int LayerOf(const btCollisionObject* object) const;

    void StepWheels(float dt);
    void CollectContacts();
    // Whether the pair of `key` touched after the previous step.
    bool WasTouching(std::uint64_t key) const;
};

void TagObject(btCollisionObject& object, ObjectKind kind, std::uint32_t index);

// The closest hit on a layer in `layerMask`, skipping `ignore` and, unless `hitTriggers`, every trigger.
std::optional<RaycastHit> CastRay(const PhysicsWorld::Impl& impl, const btVector3& origin, const btVector3& direction,
                                  float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                                  const btCollisionObject* ignore);

} // namespace Platform::Physics
