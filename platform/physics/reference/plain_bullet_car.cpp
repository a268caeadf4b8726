/*
 * Builds a Bullet world with one raycast-vehicle car in it, and lets a caller add boxes, set
 * torque and steering, step, and read back where the car is. The constructor sets up world,
 * chassis and vehicle inside Impl, and the other methods work on that shared state. Drive only
 * stores values on the wheels; they act when Step runs the world. The chassis body's origin is its
 * centre of mass, so positions shift by 0.3 m on the way in and out.
 */
#include "platform/physics/reference/plain_bullet_car.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace Platform::Physics {
namespace {

constexpr float kChassisMass = 1200.0f;
constexpr float kWheelRadius = 0.35f;
constexpr float kDegreesToRadians = 0.017453293f;

btVector3 ToBullet(Vector3 v) { return btVector3(v.x, v.y, v.z); }

} // namespace

// Members are destroyed from the last to the first, so the order matters: the vehicle goes before
// its raycaster and chassis, bodies before their shapes, and the world before the solver,
// broadphase and dispatcher it points to.
struct PlainBulletCar::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btCompoundShape> chassisShape;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    // A mass of 0 makes the body static in Bullet, and its inertia then stays zero. Bullet keeps a
    // bare pointer to the shape, so the caller stores the shape in `shapes` first.
    btRigidBody& AddBody(float mass, btCollisionShape& shape, const btTransform& at)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape.calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia);
        body->setWorldTransform(at);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return *bodies.back();
    }

    // The world holds bare pointers and is destroyed after the bodies and the vehicle, so they are
    // taken out here while all of them still exist.
    ~Impl()
    {
        if (vehicle) world.removeAction(vehicle.get());
        if (chassis) world.removeRigidBody(chassis.get());
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
};

PlainBulletCar::PlainBulletCar(Vector3 carPosition) : impl(std::make_unique<Impl>())
{
    Impl& s = *impl;
    s.world.setGravity(btVector3(0, -9.81f, 0));
    s.world.setForceUpdateAllAabbs(false); // as our world runs it, so the two differ in the car and the engine only

    // The chassis box sits 0.75 m above the pivot and the centre of mass 0.3 m above it: the compound's origin is
    // the centre of mass.
    const btVector3 centerOfMass(0, 0.3f, 0);
    s.shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.35f, 2.1f)));
    s.chassisShape = std::make_unique<btCompoundShape>();
    // The box centre ends up 0.75 - 0.3 = 0.45 m above the compound's origin.
    s.chassisShape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.75f, 0) - centerOfMass),
                                  s.shapes.back().get());
    btVector3 inertia;
    s.chassisShape->calculateLocalInertia(kChassisMass, inertia);
    s.chassis = std::make_unique<btRigidBody>(kChassisMass, nullptr, s.chassisShape.get(), inertia);
    s.chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(carPosition) + centerOfMass));
    s.chassis->setDamping(0.1f, 0.05f);
    // Bullet would put a resting chassis to sleep, and setting an engine force does not wake it.
    s.chassis->setActivationState(DISABLE_DEACTIVATION);
    s.world.addRigidBody(s.chassis.get());

    btRaycastVehicle::btVehicleTuning tuning;
    // The vehicle multiplies its suspension constants by the chassis mass.
    tuning.m_suspensionStiffness = 50000.0f / kChassisMass;
    // Rebound and compression get the same damping, 5000 / 1200 or about 4.17; the stiffness comes
    // to about 41.7.
    tuning.m_suspensionDamping = 5000.0f / kChassisMass;
    tuning.m_suspensionCompression = 5000.0f / kChassisMass;
    tuning.m_maxSuspensionTravelCm = 20.0f;
    tuning.m_frictionSlip = 1.0f;
    s.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&s.world);
    s.vehicle = std::make_unique<btRaycastVehicle>(tuning, s.chassis.get(), s.raycaster.get());
    // The axis indices are right X, up Y and forward Z.
    s.vehicle->setCoordinateSystem(0, 1, 2);
    s.world.addAction(s.vehicle.get());
    // The front pair comes first because Drive steers the wheels by index.
    for (const btVector3 at : {btVector3(-0.8f, 0.45f, 1.3f), btVector3(0.8f, 0.45f, 1.3f),
                               btVector3(-0.8f, 0.45f, -1.3f), btVector3(0.8f, 0.45f, -1.3f)}) {
        s.vehicle->addWheel(at - centerOfMass, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.2f, kWheelRadius, tuning,
                            at.z() > 0.0f);
    }
}

PlainBulletCar::~PlainBulletCar() = default;

void PlainBulletCar::AddStaticBox(Vector3 center, Vector3 halfExtents)
{
    impl->shapes.push_back(std::make_unique<btBoxShape>(ToBullet(halfExtents)));
    impl->AddBody(0.0f, *impl->shapes.back(), btTransform(btQuaternion::getIdentity(), ToBullet(center)));
}

void PlainBulletCar::AddDynamicBox(Vector3 center, Vector3 halfExtents, float mass)
{
    impl->shapes.push_back(std::make_unique<btBoxShape>(ToBullet(halfExtents)));
    impl->AddBody(mass, *impl->shapes.back(), btTransform(btQuaternion::getIdentity(), ToBullet(center)));
}

void PlainBulletCar::Drive(float wheelTorque, float steerDegrees)
{
    for (int i = 0; i < impl->vehicle->getNumWheels(); ++i) {
        // Force at the tread is torque over radius: 250 N·m on 0.35 m gives about 714 N.
        impl->vehicle->applyEngineForce(wheelTorque / kWheelRadius, i);
        impl->vehicle->setSteeringValue(i < 2 ? -steerDegrees * kDegreesToRadians : 0.0f, i);
    }
}

// With 0 substeps Bullet takes one step of exactly dt, with no time carried over between calls.
void PlainBulletCar::Step(float dt) { impl->world.stepSimulation(dt, 0, dt); }

Vector3 PlainBulletCar::CarPosition() const
{
    // Takes off what the constructor added: an upright chassis with its origin at 0.4 m reads as
    // 0.1 m.
    const btVector3 p = impl->chassis->getWorldTransform().getOrigin() - btVector3(0, 0.3f, 0);
    return Vector3(p.x(), p.y(), p.z());
}

} // namespace Platform::Physics
