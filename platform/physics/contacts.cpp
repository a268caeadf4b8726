// Contact pairs after a step, and ray casts: both read Bullet's state between steps, never from its callbacks.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/internal/convert.h"
#include "platform/physics/internal/world_impl.h"

namespace Platform::Physics {
namespace {

using Internal::FromBullet;
using Internal::ToBullet;

// Bullet keeps contact points a little apart from the surfaces; within this distance (m) two colliders begin to
// touch. A pair that touches goes on touching while its manifold keeps a point within the wider exit slop: a body
// resting or pushed against another drifts by millimetres inside Bullet's margins, and without this hysteresis its
// pair would exit and enter again every second or so.
constexpr btScalar kTouchSlop = 0.01f;
constexpr btScalar kExitSlop = 0.05f;

std::uint64_t PairKey(ColliderId a, ColliderId b) { return std::uint64_t{a.index} << 32 | b.index; }

btVector3 VelocityAt(const BodyRecord* body, const btVector3& point)
{
    if (!body) {
        return btVector3(0, 0, 0);
    }
    const btVector3 arm = point - body->rigidBody->getCenterOfMassPosition();
    return body->stepStartVelocity + body->stepStartAngularVelocity.cross(arm);
}

} // namespace

bool PhysicsWorld::Impl::WasTouching(std::uint64_t key) const
{
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                     [](const PairRecord& p, std::uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key;
}

void PhysicsWorld::Impl::CollectContacts()
{
    scratch.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        // A manifold's points mostly name one pair (always, unless a side is a compound): one record per pair.
        std::uint64_t recorded = 0;
        bool anyRecorded = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kExitSlop) {
                continue;
            }
            const ColliderRecord* c0 = ColliderOf(o0, point.m_index0);
            const ColliderRecord* c1 = ColliderOf(o1, point.m_index1);
            if (!c0 || !c1 || c0 == c1) {
                continue;
            }
            const bool swap = c1->id.index < c0->id.index;
            const ColliderRecord* a = swap ? c1 : c0;
            const ColliderRecord* b = swap ? c0 : c1;
            PairRecord record;
            record.key = PairKey(a->id, b->id);
            if ((anyRecorded && record.key == recorded) ||
                (point.getDistance() > kTouchSlop && !WasTouching(record.key))) {
                continue;
            }
            recorded = record.key;
            anyRecorded = true;
            ContactEvent& e = record.event;
            e.a = a->id;
            e.b = b->id;
            e.isTrigger = a->isTrigger || b->isTrigger;
            if (!e.isTrigger) {
                // Bullet's normal lies on object 1 and points towards object 0.
                // Halfway between the two surfaces, whichever way round Bullet holds the pair.
                const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
                e.point = FromBullet(at);
                e.normal = FromBullet(swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
                e.relativeVelocity =
                    FromBullet(VelocityAt(bodies.Get(a->body), at) - VelocityAt(bodies.Get(b->body), at));
            }
            scratch.push_back(record);
        }
    }
    // Deterministic for the same manifolds; which duplicate of a pair survives does not matter.
    std::sort(scratch.begin(), scratch.end(), [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
    scratch.erase(std::unique(scratch.begin(), scratch.end(),
                              [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                  scratch.end());

    // Merge with the previous step's pairs, both sorted by key.
    auto pushExit = [this](const ContactEvent& touching) {
        ContactEvent exit;
        exit.phase = ContactPhase::Exit;
        exit.isTrigger = touching.isTrigger;
        exit.a = touching.a;
        exit.b = touching.b;
        events.push_back(exit);
    };
    auto before = pairs.begin();
    for (PairRecord& now : scratch) {
        for (; before != pairs.end() && before->key < now.key; ++before) {
            pushExit(before->event);
        }
        const bool continued = before != pairs.end() && before->key == now.key;
        now.event.phase = continued ? ContactPhase::Stay : ContactPhase::Enter;
        if (continued) {
            ++before;
        }
        events.push_back(now.event);
    }
    for (; before != pairs.end(); ++before) {
        pushExit(before->event);
    }
    pairs.swap(scratch);
}

namespace {

// Closest hit on the allowed layers, skipping one body (a wheel's own) and, when asked, triggers.
struct LayeredRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    LayeredRayCallback(const PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to,
                       std::uint32_t layerMask, bool hitTriggers, const btCollisionObject* ignore)
        : ClosestRayResultCallback(from, to), world(world), layerMask(layerMask), hitTriggers(hitTriggers),
          ignore(ignore)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore || (!hitTriggers && !object->hasContactResponse())) {
            return false;
        }
        // A body's colliders are checked one by one in addSingleResult.
        if (object->getUserIndex() == static_cast<int>(ObjectKind::Body)) {
            return true;
        }
        if (!Allowed(world.LayerOf(object))) {
            return false;
        }
        // Bullet's exact convex cast is slow for what is mostly a box (the ground, walls, posts): a box the ray
        // starts outside of is met here, exactly, and Bullet is spared it. The callback object is ours and not
        // const; only the broadphase's interface makes this member const.
        return !const_cast<LayeredRayCallback*>(this)->HitBox(*object);
    }

    // Slab test in the box's frame; false (Bullet decides) when the object is not a box or the ray starts inside.
    bool HitBox(const btCollisionObject& object)
    {
        if (object.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            return false;
        }
        const auto& box = *static_cast<const btBoxShape*>(object.getCollisionShape());
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btTransform& placed = object.getWorldTransform();
        const btVector3 from = placed.invXform(m_rayFromWorld);
        const btVector3 along = placed.invXform(m_rayToWorld) - from;
        btScalar enter = 0.0f;
        btScalar leave = 1.0f;
        int axis = -1; // the face crossed on the way in; none when the ray starts inside
        btScalar side = 0.0f;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(along[i]) < 1e-12f) {
                if (std::fabs(from[i]) > half[i]) {
                    return true; // parallel to this slab and outside it: a miss, settled
                }
                continue;
            }
            const btScalar t0 = (-half[i] - from[i]) / along[i];
            const btScalar t1 = (half[i] - from[i]) / along[i];
            if (std::min(t0, t1) > enter) {
                enter = std::min(t0, t1);
                axis = i;
                side = along[i] > 0.0f ? -1.0f : 1.0f;
            }
            leave = std::min(leave, std::max(t0, t1));
        }
        if (enter > leave) {
            return true; // a miss
        }
        if (axis < 0) {
            return false; // starts inside: Bullet decides
        }
        if (enter >= m_closestHitFraction) {
            return true; // not closer than what was hit already
        }
        const ColliderRecord* c = world.ColliderOf(&object, -1);
        if (!c) {
            return false;
        }
        btVector3 normal(0, 0, 0);
        normal[axis] = side;
        m_closestHitFraction = enter;
        m_collisionObject = &object;
        m_hitNormalWorld = placed.getBasis() * normal;
        m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, enter);
        collider = c->id;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRecord* c = world.ColliderOf(result.m_collisionObject, child);
        if (!c || !Allowed(c->layer)) {
            return m_closestHitFraction;
        }
        collider = c->id;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    bool Allowed(int layer) const { return layer >= 0 && layer < kLayerCount && (layerMask >> layer & 1u) != 0; }

    const PhysicsWorld::Impl& world;
    std::uint32_t layerMask;
    bool hitTriggers;
    const btCollisionObject* ignore;
    ColliderId collider;
};

} // namespace

std::optional<RaycastHit> CastRay(const PhysicsWorld::Impl& impl, const btVector3& origin, const btVector3& direction,
                                  float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                                  const btCollisionObject* ignore)
{
    const btScalar length = direction.length();
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    // The broadphase cannot walk an endless ray; a very long one does the same job.
    const float reach = std::min(maxDistance, 1.0e6f);
    const btVector3 to = origin + direction / length * reach;
    LayeredRayCallback callback(impl, origin, to, layerMask, hitTriggers, ignore);
    // The default sub-simplex cast misses large boxes by centimetres; wheels stand on that answer.
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl.world->rayTest(origin, to, callback);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.point = FromBullet(callback.m_hitPointWorld);
    hit.normal = FromBullet(callback.m_hitNormalWorld.normalized());
    hit.distance = callback.m_closestHitFraction * reach;
    hit.collider = callback.collider;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers) const
{
    return CastRay(*impl, ToBullet(origin), ToBullet(direction), maxDistance, layerMask, hitTriggers, nullptr);
}

} // namespace Platform::Physics
