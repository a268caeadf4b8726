/*
 * Wraps a Bullet dynamics world behind ids for bodies and colliders. Solid colliders on a body are
 * merged into that body's shape by RebuildBody, while static colliders and triggers get collision
 * objects of their own. Link and Unlink put records into the Bullet world and take them out, and
 * changes that affect pairing go through them so that PairFilter judges the pairs afresh. Callers
 * speak of a body's pivot, whereas Bullet places bodies by centre of mass, so poses are converted
 * on the way in and out. Step syncs attached triggers, runs the wheels, advances Bullet and then
 * collects contact events.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/engine_log.h"
#include "platform/physics/internal/convert.h"
#include "platform/physics/internal/world_impl.h"

namespace Platform::Physics {
namespace {

using Internal::FromBullet;
using Internal::ToBullet;

constexpr float kPi = 3.14159265f;

// A pure offset without rotation, used to move between a body's pivot frame and its centre of mass
// frame.
btTransform Translation(const btVector3& offset) { return btTransform(btQuaternion::getIdentity(), offset); }

bool PositiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

// The offset may differ from zero by up to about 1e-6 units, but the rotation must match exactly.
// A collider turned even slightly does not pass.
bool IsIdentity(const btTransform& t)
{
    return t.getOrigin().length2() < 1e-12f && t.getBasis() == btMatrix3x3::getIdentity();
}

// The engine's drag removes drag·dt of the speed per step; Bullet keeps (1 - damping)^dt of it.
float DampingFromDrag(float drag) { return drag > 0.0f ? std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f) : 0.0f; }

// The volume serves as a weight for the centre of mass. A capsule's height includes its caps:
// radius 0.5 and height 2 leave a cylinder of 1 and give π · 0.25 · (1 + 0.667) ≈ 1.31. A height
// below the diameter counts as a sphere.
float ShapeVolume(const ColliderShape& shape, const btCollisionShape& btShape)
{
    switch (shape.type) {
    case ColliderShape::Type::Box:
        return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
    case ColliderShape::Type::Sphere:
        return 4.0f / 3.0f * kPi * shape.radius * shape.radius * shape.radius;
    case ColliderShape::Type::Capsule: {
        const float cylinder = std::max(shape.height - 2.0f * shape.radius, 0.0f);
        return kPi * shape.radius * shape.radius * (cylinder + 4.0f / 3.0f * shape.radius);
    }
    // A mesh is weighed by its scaled bounding box, which is quick but gives more than the true
    // volume for most forms.
    case ColliderShape::Type::Mesh: {
        btVector3 lo, hi;
        btShape.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        return size.x() * size.y() * size.z();
    }
    }
    return 0.0f;
}

// Returns nullptr for an acceptable shape, otherwise the reason as text for AddCollider to log.
// BuildShape relies on these checks, since it dereferences the mesh and passes its indices on
// unchecked.
const char* ValidateShape(const ColliderShape& shape)
{
    switch (shape.type) {
    case ColliderShape::Type::Box:
        for (float extent : {shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z}) {
            if (!PositiveFinite(extent)) {
                return "box size must be positive";
            }
        }
        return nullptr;
    case ColliderShape::Type::Sphere:
        return PositiveFinite(shape.radius) ? nullptr : "sphere radius must be positive";
    case ColliderShape::Type::Capsule:
        // A height of zero, or one below the diameter, is accepted because BuildShape clamps the
        // cylinder part to zero.
        if (!PositiveFinite(shape.radius) || !std::isfinite(shape.height) || shape.height < 0.0f) {
            return "capsule radius must be positive and its height not negative";
        }
        return shape.direction >= 0 && shape.direction <= 2 ? nullptr : "capsule direction must be 0, 1 or 2";
    case ColliderShape::Type::Mesh: {
        if (!shape.mesh) {
            return "mesh collider has no mesh";
        }
        const TriangleMesh& mesh = *shape.mesh;
        // Positions are a flat list of coordinates, so nine floats make the three vertices of a
        // smallest mesh.
        if (mesh.positions.size() % 3 != 0 || mesh.positions.size() < 9) {
            return "mesh needs at least three vertices of three coordinates";
        }
        if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
            return "mesh indices must come in threes";
        }
        // Widened to a signed 64-bit type so that it compares with signed indices without
        // conversion surprises.
        const auto vertexCount = static_cast<std::int64_t>(mesh.positions.size() / 3);
        // An index outside the range would make Bullet read beyond the vertex buffer.
        for (std::int32_t index : mesh.indices) {
            if (index < 0 || index >= vertexCount) {
                return "mesh index outside its vertices";
            }
        }
        if (!std::all_of(mesh.positions.begin(), mesh.positions.end(), [](float v) { return std::isfinite(v); })) {
            return "mesh vertex not finite";
        }
        // Negative scales pass and mirror the mesh; zero would flatten it.
        for (float scale : {shape.meshScale.x, shape.meshScale.y, shape.meshScale.z}) {
            if (!std::isfinite(scale) || scale == 0.0f) {
                return "mesh scale must be finite and not zero";
            }
        }
        return nullptr;
    }
    }
    return "unknown shape";
}

// Creates the Bullet shape from the stored description and replaces an earlier one. For a mesh the
// result depends on whether the collider has a body, so c.body must be set before the call and the
// shape built again when the body goes away.
void BuildShape(ColliderRecord& c)
{
    const ColliderShape& s = c.shape;
    switch (s.type) {
    case ColliderShape::Type::Box:
        c.btShape = std::make_unique<btBoxShape>(ToBullet(s.halfExtents));
        break;
    case ColliderShape::Type::Sphere:
        c.btShape = std::make_unique<btSphereShape>(s.radius);
        break;
    case ColliderShape::Type::Capsule: {
        // Bullet measures a capsule between the centres of its caps, so the two radii come off the
        // full height: radius 0.5 and height 2 become a cylinder of 1.
        const float cylinder = std::max(s.height - 2.0f * s.radius, 0.0f);
        if (s.direction == 0) {
            c.btShape = std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
        } else if (s.direction == 2) {
            c.btShape = std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
        } else {
            c.btShape = std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
        break;
    }
    case ColliderShape::Type::Mesh:
        c.meshPositions.assign(s.mesh->positions.begin(), s.mesh->positions.end());
        if (s.convex || c.body) {
            // Bodies need a closed convex shape to have a volume and an inertia.
            auto hull = std::make_unique<btConvexHullShape>(c.meshPositions.data(),
                                                            static_cast<int>(c.meshPositions.size() / 3),
                                                            static_cast<int>(3 * sizeof(btScalar)));
            // Drops points inside the hull, which would otherwise cost time in each support query.
            hull->optimizeConvexHull();
            c.btShape = std::move(hull);
        } else {
            // Bullet's triangle array refers to these buffers without copying them. They are kept
            // in the record and must not be resized or freed while the shape is in use.
            c.meshIndices.assign(s.mesh->indices.begin(), s.mesh->indices.end());
            c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(c.meshPositions.size() / 3), c.meshPositions.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            c.btShape = std::make_unique<btBvhTriangleMeshShape>(c.meshInterface.get(), true);
        }
        // Applied to the hull and the triangle mesh alike, before bounds or inertia are read from
        // the shape.
        c.btShape->setLocalScaling(ToBullet(s.meshScale));
        break;
    }
}

} // namespace

// Stores the record's kind and slot index in the Bullet object, from which BodyOf, ColliderOf and
// LayerOf find the record again. It must happen before the object joins the world, because
// PairFilter reads the tag as pairs form.
void TagObject(btCollisionObject& object, ObjectKind kind, std::uint32_t index)
{
    object.setUserIndex(static_cast<int>(kind));
    object.setUserIndex2(static_cast<int>(index));
}

// Leaves the type at the struct's default and therefore depends on that default being Box.
ColliderShape ColliderShape::Box(Vector3 halfExtents)
{
    ColliderShape shape;
    shape.halfExtents = halfExtents;
    return shape;
}

ColliderShape ColliderShape::Sphere(float radius)
{
    ColliderShape shape;
    shape.type = Type::Sphere;
    shape.radius = radius;
    return shape;
}

// Height is the full length including both caps; direction 0, 1 or 2 picks the X, Y or Z axis.
// Values are not checked here but in AddCollider.
ColliderShape ColliderShape::Capsule(float radius, float height, int direction)
{
    ColliderShape shape;
    shape.type = Type::Capsule;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    return shape;
}

ColliderShape ColliderShape::Mesh(std::shared_ptr<const TriangleMesh> mesh, bool convex)
{
    ColliderShape shape;
    shape.type = Type::Mesh;
    shape.mesh = std::move(mesh);
    shape.convex = convex;
    return shape;
}

// ---- Impl ----

PhysicsWorld::Impl::Impl()
{
    // The world keeps the addresses of these members, so they must outlive it.
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    world->setGravity(btVector3(0, -9.81f, 0));
    // Replaces Bullet's group and mask test with PairFilter, which is why objects are later added
    // with AllFilter on both sides.
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // Only moving objects need their bounds refreshed each step; static ones are refreshed when placed.
    world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl()
{
    // Bullet objects must leave the world before the records that own them go.
    for (std::uint32_t i = 0; i < colliders.Capacity(); ++i) {
        if (ColliderRecord* c = colliders.AtIndex(i)) {
            Unlink(*c);
        }
    }
    for (std::uint32_t i = 0; i < bodies.Capacity(); ++i) {
        if (BodyRecord* b = bodies.AtIndex(i)) {
            Unlink(*b);
        }
    }
}

// Does nothing for a body already in the world, so callers need not check first.
void PhysicsWorld::Impl::Link(BodyRecord& body)
{
    if (body.inWorld) {
        return;
    }
    btRigidBody& rb = *body.rigidBody;
    int flags = rb.getFlags();
    // Bullet gives a body the world's gravity while adding it unless this flag is set, so the flag
    // has to be right before addRigidBody.
    rb.setFlags(body.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    world->addRigidBody(&rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    if (!body.useGravity) {
        // The flag merely stops gravity from being assigned again; a value left from earlier has
        // to be cleared by hand.
        rb.setGravity(btVector3(0, 0, 0));
    }
    body.inWorld = true;
}

void PhysicsWorld::Impl::Unlink(BodyRecord& body)
{
    if (body.inWorld) {
        world->removeRigidBody(body.rigidBody.get());
        body.inWorld = false;
    }
}

void PhysicsWorld::Impl::Link(ColliderRecord& c)
{
    // Colliders without an object of their own are left out here, as they reach the world through
    // their body's shape in RebuildBody.
    if (c.inWorld || !c.enabled || !c.OwnObject()) {
        return;
    }
    // The object is made on the first link and kept across Unlink, so a later change of shape must
    // also be handed to it, as RemoveBody does.
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.btShape.get());
        TagObject(*c.object, ObjectKind::Collider, c.id.index);
    }
    // Worked out anew at each link, because a collider that rode on a body may since have become
    // static.
    int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    c.object->setCollisionFlags(flags);
    if (c.body) {
        // A trigger riding on a body is placed before every step; it must never fall asleep meanwhile.
        c.object->forceActivationState(DISABLE_DEACTIVATION);
        const BodyRecord* body = bodies.Get(c.body);
        c.object->setWorldTransform(body->Pivot() * c.pose);
    } else {
        // Asleep, as Bullet keeps its static bodies: skipped by the per-step bounds refresh.
        c.object->forceActivationState(ISLAND_SLEEPING);
        c.object->setWorldTransform(c.pose);
    }
    world->addCollisionObject(c.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    c.inWorld = true;
    // Counts linked colliders that ride on a body, so SyncAttachedTriggers can return early.
    // Unlink subtracts by the same test, so c.body must not change while the collider is in the
    // world.
    attachedTriggers += c.body ? 1 : 0;
}

void PhysicsWorld::Impl::Unlink(ColliderRecord& c)
{
    if (c.inWorld) {
        world->removeCollisionObject(c.object.get());
        c.inWorld = false;
        attachedTriggers -= c.body ? 1 : 0;
    }
}

// Recomputes the centre of mass, shape, inertia, flags and damping from the record's settings and
// current colliders. The body leaves the world meanwhile, since these decide how Bullet files and
// pairs it; its pivot stays where it was. A body that was not linked stays out, which lets AddBody
// call this before its first Link.
void PhysicsWorld::Impl::RebuildBody(BodyRecord& body)
{
    const bool wasLinked = body.inWorld;
    Unlink(body);
    // Read before the centre of mass changes, since the pivot is derived from the rigid body's
    // frame and the old centre.
    const btTransform pivot = body.Pivot();

    // Centre of mass: as given, else the volume-weighted centre of the enabled solid colliders.
    body.children.clear();
    btVector3 weighted(0, 0, 0);
    float volume = 0.0f;
    for (ColliderId id : body.colliders) {
        ColliderRecord* c = colliders.Get(id);
        // A value of -1 marks a collider that is not part of the body's shape; RemoveCollider uses
        // it to decide whether a rebuild is needed.
        c->childIndex = -1;
        if (!c->enabled || c->isTrigger) {
            continue;
        }
        c->childIndex = static_cast<int>(body.children.size());
        body.children.push_back(id);
        const float v = ShapeVolume(c->shape, *c->btShape);
        // Each collider counts at its own pose origin. A volume of 1 at x = 0 and one of 3 at x =
        // 2 give 6 / 4 = 1.5.
        weighted += c->pose.getOrigin() * v;
        volume += v;
    }
    // With nothing to weigh, the centre falls back to the pivot and the division by zero is
    // avoided.
    body.centerOfMass = body.explicitCenterOfMass.value_or(volume > 0.0f ? weighted / volume : btVector3(0, 0, 0));

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(body.children.size()));
    for (ColliderId id : body.children) {
        ColliderRecord* c = colliders.Get(id);
        // Shifted by the negative centre of mass, because Bullet takes a shape's origin as the
        // centre of mass. Children are added in the order of body.children, so Bullet's child
        // index leads ColliderOf to the right collider.
        compound->addChildShape(Translation(-body.centerOfMass) * c->pose, c->btShape.get());
    }
    btRigidBody& rb = *body.rigidBody;
    btVector3 inertia(1, 1, 1);
    const ColliderRecord* single = body.children.size() == 1 ? colliders.Get(body.children.front()) : nullptr;
    if (body.children.empty()) {
        rb.setCollisionShape(body.empty.get());
        // A solid cube of side 1 has m · (1 + 1) / 12 = m / 6 about each axis, so a mass of 1200
        // gives 200.
        inertia *= body.mass / 6.0f; // a unit cube, for a body that has nothing to collide with
    } else if (single && single->btShape->isConvex() && IsIdentity(Translation(-body.centerOfMass) * single->pose)) {
        // One convex collider centred on the centre of mass (a crate, a ball) needs no compound around it, which
        // spares Bullet a level of dispatch in every pair the body is in.
        rb.setCollisionShape(single->btShape.get());
        single->btShape->calculateLocalInertia(body.mass, inertia);
    } else {
        rb.setCollisionShape(compound.get());
        compound->calculateLocalInertia(body.mass, inertia);
    }
    // This frees the previous compound, so it has to follow setCollisionShape, when the rigid body
    // no longer points to it.
    body.compound = std::move(compound);

    if (body.isKinematic) {
        // Bullet marks a body of zero mass as static, so that flag is removed afterwards and
        // replaced by the kinematic one.
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(body.mass, inertia);
        // Forced because a body that was kinematic has deactivation disabled, a state that an
        // ordinary activation change leaves in place.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
    }
    rb.updateInertiaTensor();
    const btTransform comFrame = pivot * Translation(body.centerOfMass);
    rb.setWorldTransform(comFrame);
    // Set together with the world transform so that no trace of the old frame is left for
    // interpolation.
    rb.setInterpolationWorldTransform(comFrame);
    rb.setDamping(DampingFromDrag(body.drag), DampingFromDrag(body.angularDrag));
    if (wasLinked) {
        Link(body);
    }
}

// Bullet asks the filter when two objects start to overlap and then keeps the pair. Taking each
// object out and adding it again drops the stored pairs and has them judged under the new layer
// rules.
void PhysicsWorld::Impl::RefilterAll()
{
    for (std::uint32_t i = 0; i < bodies.Capacity(); ++i) {
        if (BodyRecord* b = bodies.AtIndex(i); b && b->inWorld) {
            Unlink(*b);
            Link(*b);
        }
    }
    for (std::uint32_t i = 0; i < colliders.Capacity(); ++i) {
        if (ColliderRecord* c = colliders.AtIndex(i); c && c->inWorld) {
            Unlink(*c);
            Link(*c);
        }
    }
}

void PhysicsWorld::Impl::SyncAttachedTriggers()
{
    if (attachedTriggers == 0) {
        return; // the usual scene: triggers stand still, on no body
    }
    for (std::uint32_t i = 0; i < colliders.Capacity(); ++i) {
        ColliderRecord* c = colliders.AtIndex(i);
        if (c && c->inWorld && c->body) {
            c->object->setWorldTransform(bodies.Get(c->body)->Pivot() * c->pose);
        }
    }
}

// Erases the pair records without queuing an event, so removing a collider announces no exit from
// here.
void PhysicsWorld::Impl::ForgetPairsOf(ColliderId id)
{
    std::erase_if(pairs, [id](const PairRecord& p) { return p.event.a == id || p.event.b == id; });
}

// For an attached trigger this is the body it rides on. A collider without a body gives null,
// which PairFilter uses to tell static objects apart.
BodyRecord* PhysicsWorld::Impl::BodyOf(const btCollisionObject* object) const
{
    if (object->getUserIndex() == static_cast<int>(ObjectKind::Body)) {
        return bodies.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()));
    }
    if (object->getUserIndex() == static_cast<int>(ObjectKind::Collider)) {
        const ColliderRecord* c = colliders.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()));
        return c ? bodies.Get(c->body) : nullptr;
    }
    return nullptr;
}

// A collider with its own object is found from its tag. For a body, the child index selects among
// the colliders merged into its shape; a body without any gives null.
ColliderRecord* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int childIndex) const
{
    if (object->getUserIndex() == static_cast<int>(ObjectKind::Collider)) {
        return colliders.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()));
    }
    const BodyRecord* body = BodyOf(object);
    if (!body || body->children.empty()) {
        return nullptr;
    }
    // A body with one collider may report no child index at all.
    const std::size_t child = childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->children.size()
                                  ? static_cast<std::size_t>(childIndex)
                                  : 0;
    return colliders.Get(body->children[child]);
}

// Solid colliders on a body are judged by the body's layer, while static colliders and triggers
// use their own. An object whose record is not found gives -1.
int PhysicsWorld::Impl::LayerOf(const btCollisionObject* object) const
{
    if (object->getUserIndex() == static_cast<int>(ObjectKind::Collider)) {
        const ColliderRecord* c = colliders.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()));
        return c ? c->layer : -1;
    }
    const BodyRecord* body = BodyOf(object);
    return body ? body->layer : -1;
}

// Decides whether two objects may form a pair at all. A pair rejected here reaches neither the
// solver nor the contact events.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const BodyRecord* b0 = world.BodyOf(o0);
    const BodyRecord* b1 = world.BodyOf(o1);
    if (b0 && b0 == b1) {
        return false; // a body's own triggers never touch it
    }
    // A body with no enabled solid collider carries the empty shape and has nothing to touch with.
    if (o0->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE ||
        o1->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
        return false;
    }
    if (!world.layers.Collides(world.LayerOf(o0), world.LayerOf(o1))) {
        return false;
    }
    // With a trigger involved, one body on either side is enough, even a kinematic one; a trigger
    // and a static collider never pair.
    if (!o0->hasContactResponse() || !o1->hasContactResponse()) {
        return b0 || b1;
    }
    // Solid contact needs a body that can be pushed, so two kinematic bodies, or a kinematic body
    // and the ground, are left out.
    return (b0 && !b0->isKinematic) || (b1 && !b1->isKinematic);
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vector3 value)
{
    const btVector3 gravity = ToBullet(value);
    impl->world->setGravity(gravity);
    // Each rigid body stores its own gravity, and Bullet passes a new world value on to active
    // bodies alone. The loop reaches sleeping ones too and skips those with gravity switched off.
    for (std::uint32_t i = 0; i < impl->bodies.Capacity(); ++i) {
        if (BodyRecord* b = impl->bodies.AtIndex(i); b && b->useGravity) {
            b->rigidBody->setGravity(gravity);
        }
    }
}

Vector3 PhysicsWorld::Gravity() const { return FromBullet(impl->world->getGravity()); }

const LayerMatrix& PhysicsWorld::Layers() const { return impl->layers; }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    // Returns early when the matrix already says so, which avoids putting the whole world through
    // RefilterAll.
    if (impl->layers.Collides(a, b) == !ignore) {
        return;
    }
    impl->layers.IgnoreLayerCollision(a, b, ignore);
    impl->RefilterAll();
}

BodyId PhysicsWorld::AddBody(const BodyDesc& desc)
{
    auto record = std::make_unique<BodyRecord>();
    BodyRecord& body = *record;
    // An unusable mass becomes 1 here, whereas SetMass ignores such a value and keeps the old one.
    body.mass = PositiveFinite(desc.mass) ? desc.mass : 1.0f;
    body.drag = std::max(desc.drag, 0.0f);
    body.angularDrag = std::max(desc.angularDrag, 0.0f);
    body.useGravity = desc.useGravity;
    body.isKinematic = desc.isKinematic;
    body.explicitCenterOfMass = ToBullet(desc.centerOfMass);
    body.layer = desc.layer;
    body.userData = desc.userData;
    body.empty = std::make_unique<btEmptyShape>();
    body.rigidBody = std::make_unique<btRigidBody>(body.mass, nullptr, body.empty.get(), btVector3(1, 1, 1));
    body.rigidBody->setWorldTransform(ToBullet(desc.pose));
    // The record lives on the heap, so the reference held above stays valid after the move. The
    // tag needs the index that Insert hands out.
    const BodyId id = impl->bodies.Insert(std::move(record));
    body.id = id;
    TagObject(*body.rigidBody, ObjectKind::Body, id.index);
    impl->RebuildBody(body);
    impl->Link(body);
    return id;
}

// Removes the body and its wheels but keeps its colliders, which stay where they are and become
// static.
void PhysicsWorld::RemoveBody(BodyId id)
{
    BodyRecord* body = impl->bodies.Get(id);
    if (!body) {
        return;
    }
    // Walks a copy, so the body's own list may change while its wheels are removed.
    for (WheelId wheel : std::vector<WheelId>(body->wheels)) {
        RemoveWheel(wheel);
    }
    const btTransform pivot = body->Pivot();
    impl->Unlink(*body);
    for (ColliderId cid : body->colliders) {
        ColliderRecord* c = impl->colliders.Get(cid);
        // Unlinked while c.body is still set, or the count of attached triggers would be wrong.
        impl->Unlink(*c);
        // Turns the pose from body-relative into world space: with the body at x = 5, an unrotated
        // offset of 1 becomes x = 6.
        c->pose = pivot * c->pose;
        c->body = {};
        c->childIndex = -1;
        if (c->shape.type == ColliderShape::Type::Mesh) {
            BuildShape(*c); // a static mesh may be concave again
            if (c->object) {
                c->object->setCollisionShape(c->btShape.get());
            }
        }
        // Colliders that were merged into the body's shape get an object of their own here,
        // provided they are enabled.
        impl->Link(*c);
    }
    impl->bodies.Erase(id);
}

bool PhysicsWorld::Contains(BodyId id) const { return impl->bodies.Get(id) != nullptr; }

Pose PhysicsWorld::BodyPose(BodyId id) const
{
    const BodyRecord* b = impl->bodies.Get(id);
    return b ? FromBullet(b->Pivot()) : Pose{};
}

// Teleports the body and leaves its velocity as it was.
void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose)
{
    BodyRecord* b = impl->bodies.Get(id);
    if (!b) {
        return;
    }
    // The pose is the pivot's, so the centre of mass is added: a pivot at y = 0.1 with a centre
    // 0.3 above it places the rigid body at 0.4 when unrotated.
    const btTransform comFrame = ToBullet(pose) * Translation(b->centerOfMass);
    b->rigidBody->setWorldTransform(comFrame);
    b->rigidBody->setInterpolationWorldTransform(comFrame);
    b->rigidBody->activate(true);
    if (b->inWorld) {
        // Refreshes the broadphase bounds at once, so queries made before the next step find the
        // body in its new place.
        impl->world->updateSingleAabb(b->rigidBody.get());
    }
}

Vector3 PhysicsWorld::Velocity(BodyId id) const
{
    const BodyRecord* b = impl->bodies.Get(id);
    return b ? FromBullet(b->rigidBody->getLinearVelocity()) : Vector3::Zero();
}

void PhysicsWorld::SetVelocity(BodyId id, Vector3 velocity)
{
    // Kinematic bodies ignore the call, in keeping with the zero velocity that RebuildBody gives
    // them.
    if (BodyRecord* b = impl->bodies.Get(id); b && !b->isKinematic) {
        b->rigidBody->setLinearVelocity(ToBullet(velocity));
        b->rigidBody->activate(true);
    }
}

Vector3 PhysicsWorld::AngularVelocity(BodyId id) const
{
    const BodyRecord* b = impl->bodies.Get(id);
    return b ? FromBullet(b->rigidBody->getAngularVelocity()) : Vector3::Zero();
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vector3 angularVelocity)
{
    if (BodyRecord* b = impl->bodies.Get(id); b && !b->isKinematic) {
        b->rigidBody->setAngularVelocity(ToBullet(angularVelocity));
        b->rigidBody->activate(true);
    }
}

// Adds the spin's share to the linear velocity, with the arm measured from the centre of mass and
// not the pivot. A spin of 2 about Y at an arm of 1 along X contributes -2 along Z.
Vector3 PhysicsWorld::PointVelocity(BodyId id, Vector3 worldPoint) const
{
    const BodyRecord* b = impl->bodies.Get(id);
    return b ? FromBullet(b->rigidBody->getVelocityInLocalPoint(ToBullet(worldPoint) -
                                                                 b->rigidBody->getCenterOfMassPosition()))
             : Vector3::Zero();
}

// The configured mass, also for a kinematic body, whose mass inside Bullet is zero.
float PhysicsWorld::Mass(BodyId id) const
{
    const BodyRecord* b = impl->bodies.Get(id);
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass)
{
    if (BodyRecord* b = impl->bodies.Get(id); b && PositiveFinite(mass) && mass != b->mass) {
        b->mass = mass;
        impl->RebuildBody(*b);
    }
}

Vector3 PhysicsWorld::CenterOfMass(BodyId id) const
{
    const BodyRecord* b = impl->bodies.Get(id);
    return b ? FromBullet(b->centerOfMass) : Vector3::Zero();
}

// An empty value returns to the centre computed from the colliders.
void PhysicsWorld::SetCenterOfMass(BodyId id, std::optional<Vector3> centerOfMass)
{
    if (BodyRecord* b = impl->bodies.Get(id)) {
        b->explicitCenterOfMass = ToBullet(centerOfMass);
        impl->RebuildBody(*b);
    }
}

void PhysicsWorld::SetDrag(BodyId id, float drag)
{
    if (BodyRecord* b = impl->bodies.Get(id)) {
        b->drag = std::max(drag, 0.0f);
        // Bullet takes both dampings together, so the unchanged one is passed again. A drag of 0.1
        // becomes 1 - e^-0.1 ≈ 0.095.
        b->rigidBody->setDamping(DampingFromDrag(b->drag), DampingFromDrag(b->angularDrag));
    }
}

void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag)
{
    if (BodyRecord* b = impl->bodies.Get(id)) {
        b->angularDrag = std::max(angularDrag, 0.0f);
        b->rigidBody->setDamping(DampingFromDrag(b->drag), DampingFromDrag(b->angularDrag));
    }
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity)
{
    BodyRecord* b = impl->bodies.Get(id);
    if (!b || b->useGravity == useGravity) {
        return;
    }
    b->useGravity = useGravity;
    // Link is where gravity is assigned or cleared, so the body is taken out and put back.
    impl->Unlink(*b);
    impl->Link(*b);
    b->rigidBody->activate(true);
}

bool PhysicsWorld::IsKinematic(BodyId id) const
{
    const BodyRecord* b = impl->bodies.Get(id);
    return b && b->isKinematic;
}

// The rebuild also links the body again, which matters because PairFilter treats kinematic bodies
// differently.
void PhysicsWorld::SetKinematic(BodyId id, bool isKinematic)
{
    if (BodyRecord* b = impl->bodies.Get(id); b && b->isKinematic != isKinematic) {
        b->isKinematic = isKinematic;
        impl->RebuildBody(*b);
    }
}

void PhysicsWorld::SetBodyLayer(BodyId id, int layer)
{
    if (BodyRecord* b = impl->bodies.Get(id); b && b->layer != layer) {
        b->layer = layer;
        if (b->inWorld) {
            impl->Unlink(*b);
            impl->Link(*b);
        }
    }
}

std::uint64_t PhysicsWorld::BodyUserData(BodyId id) const
{
    const BodyRecord* b = impl->bodies.Get(id);
    return b ? b->userData : 0;
}

// Forces and accelerations gather in Bullet until the next step, whereas impulses and velocity
// changes alter the velocity at once. Acceleration is multiplied by the mass, so 2 on a body of
// 1200 becomes a force of 2400. Kinematic bodies ignore all modes.
void PhysicsWorld::AddForce(BodyId id, Vector3 value, ForceMode mode)
{
    const btVector3 force = ToBullet(value);
    BodyRecord* b = impl->bodies.Get(id);
    if (!b || b->isKinematic) {
        return;
    }
    btRigidBody& rb = *b->rigidBody;
    switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(force); break;
    case ForceMode::Acceleration: rb.applyCentralForce(force * b->mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(force); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + force); break;
    }
    rb.activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, Vector3 value, ForceMode mode)
{
    const btVector3 torque = ToBullet(value);
    BodyRecord* b = impl->bodies.Get(id);
    if (!b || b->isKinematic) {
        return;
    }
    btRigidBody& rb = *b->rigidBody;
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(torque); break;
    // Held back until Step, which adds it to the spin multiplied by the step length; the inertia
    // is thus left out of it. An acceleration of 10 over 0.02 s adds 0.2.
    case ForceMode::Acceleration: b->pendingAngularAcceleration += torque; break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(torque); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + torque); break;
    }
    rb.activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, Vector3 value, Vector3 worldPoint, ForceMode mode)
{
    const btVector3 force = ToBullet(value);
    BodyRecord* b = impl->bodies.Get(id);
    if (!b || b->isKinematic) {
        return;
    }
    btRigidBody& rb = *b->rigidBody;
    // Bullet expects the arm from the centre of mass in world axes, not a world position.
    const btVector3 arm = ToBullet(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: rb.applyForce(force, arm); break;
    case ForceMode::Acceleration: rb.applyForce(force * b->mass, arm); break;
    case ForceMode::Impulse: rb.applyImpulse(force, arm); break;
    // Multiplying by the mass makes the linear velocity change by exactly the given value; the
    // resulting spin still depends on the inertia and the arm.
    case ForceMode::VelocityChange: rb.applyImpulse(force * b->mass, arm); break;
    }
    rb.activate(true);
}

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc)
{
    BodyRecord* body = desc.body ? impl->bodies.Get(desc.body) : nullptr;
    // An id whose body no longer exists is refused instead of quietly making a static collider.
    // Failures return an empty id after logging.
    if (desc.body && !body) {
        EngineLog::Error("[physics] collider not added: its rigid body is gone");
        return {};
    }
    if (const char* problem = ValidateShape(desc.shape)) {
        EngineLog::Error(std::string("[physics] collider not added: ") + problem);
        return {};
    }
    auto record = std::make_unique<ColliderRecord>();
    ColliderRecord& c = *record;
    c.shape = desc.shape;
    c.pose = ToBullet(desc.pose);
    c.body = desc.body;
    c.layer = desc.layer;
    c.isTrigger = desc.isTrigger;
    c.enabled = desc.enabled;
    c.userData = desc.userData;
    BuildShape(c);
    const ColliderId id = impl->colliders.Insert(std::move(record));
    c.id = id;
    if (body) {
        body->colliders.push_back(id);
        // Triggers add nothing to a body's shape or mass and need no rebuild.
        if (!c.isTrigger) {
            impl->RebuildBody(*body);
        }
    }
    // Has no effect for a solid collider on a body, which the rebuild has already merged.
    impl->Link(c);
    return id;
}

void PhysicsWorld::RemoveCollider(ColliderId id)
{
    ColliderRecord* c = impl->colliders.Get(id);
    if (!c) {
        return;
    }
    impl->ForgetPairsOf(id);
    impl->Unlink(*c);
    if (BodyRecord* body = impl->bodies.Get(c->body)) {
        std::erase(body->colliders, id);
        // Triggers and disabled colliders are not in the compound and can go without a rebuild.
        if (c->childIndex >= 0) {
            impl->RebuildBody(*body); // the compound must drop the shape before it is freed
        }
    }
    impl->colliders.Erase(id);
}

bool PhysicsWorld::Contains(ColliderId id) const { return impl->colliders.Get(id) != nullptr; }

// Objects of their own are linked or unlinked; a solid collider on a body changes the body's
// shape, centre of mass and inertia instead. Pair records are kept, unlike in RemoveCollider.
void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled)
{
    ColliderRecord* c = impl->colliders.Get(id);
    if (!c || c->enabled == enabled) {
        return;
    }
    c->enabled = enabled;
    if (c->OwnObject()) {
        enabled ? impl->Link(*c) : impl->Unlink(*c);
    } else {
        impl->RebuildBody(*impl->bodies.Get(c->body));
    }
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer)
{
    ColliderRecord* c = impl->colliders.Get(id);
    if (!c || c->layer == layer) {
        return;
    }
    c->layer = layer;
    // Linking again has the pairs judged under the new layer. For a solid collider on a body the
    // value is merely stored, since LayerOf uses the body's layer there.
    if (c->inWorld) {
        impl->Unlink(*c);
        impl->Link(*c);
    }
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose)
{
    ColliderRecord* c = impl->colliders.Get(id);
    if (!c) {
        return;
    }
    c->pose = ToBullet(pose);
    if (!c->body) {
        if (c->inWorld) {
            c->object->setWorldTransform(c->pose);
            // Static objects are kept asleep and skipped by the bounds refresh in each step, so a
            // moved one is updated here.
            impl->world->updateSingleAabb(c->object.get());
        }
    } else if (!c->isTrigger && c->enabled) {
        impl->RebuildBody(*impl->bodies.Get(c->body));
    }
}

Pose PhysicsWorld::ColliderWorldPose(ColliderId id) const
{
    const ColliderRecord* c = impl->colliders.Get(id);
    if (!c) {
        return Pose{};
    }
    const BodyRecord* body = impl->bodies.Get(c->body);
    return FromBullet(body ? body->Pivot() * c->pose : c->pose);
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const
{
    const ColliderRecord* c = impl->colliders.Get(id);
    return c ? c->body : BodyId{};
}

std::uint64_t PhysicsWorld::ColliderUserData(ColliderId id) const
{
    const ColliderRecord* c = impl->colliders.Get(id);
    return c ? c->userData : 0;
}

void PhysicsWorld::Step(float dt)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    // Such a call leaves the previous events in place.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    // Events last until the next valid step, so a span from Events must not be held across it.
    impl->events.clear();
    impl->SyncAttachedTriggers();
    for (std::uint32_t i = 0; i < impl->bodies.Capacity(); ++i) {
        if (BodyRecord* b = impl->bodies.AtIndex(i); b && !b->pendingAngularAcceleration.isZero()) {
            b->rigidBody->setAngularVelocity(b->rigidBody->getAngularVelocity() + b->pendingAngularAcceleration * dt);
            b->pendingAngularAcceleration.setZero();
        }
    }
    impl->StepWheels(dt);
    // Recorded after pending spin and wheels but before the solver runs, since a collision changes
    // the velocities and the speeds before impact would be lost.
    for (std::uint32_t i = 0; i < impl->bodies.Capacity(); ++i) {
        if (BodyRecord* b = impl->bodies.AtIndex(i)) {
            b->stepStartVelocity = b->rigidBody->getLinearVelocity();
            b->stepStartAngularVelocity = b->rigidBody->getAngularVelocity();
        }
    }
    // Zero substeps makes Bullet advance once by exactly dt instead of gathering time and stepping
    // at a rate of its own.
    impl->world->stepSimulation(dt, 0, dt);
    impl->CollectContacts();
    impl->lastStep = dt;
}

std::span<const ContactEvent> PhysicsWorld::Events() const { return impl->events; }

} // namespace Platform::Physics
