// PlainBulletCar: the yardstick the physics benchmark holds our wheel colliders against: the same scene built
// straight on Bullet, its car a stock raycast vehicle stepped by a bare dynamics world, with none of the engine's
// components, contacts or frame loop. Built only with the benchmarks (library rovanta_physics_reference).
//
//   Platform::Physics::PlainBulletCar car;
//   car.AddStaticBox({0, -0.5f, 0}, {200, 0.5f, 200});
//   car.Drive(250.0f, 10.0f);
//   for (int i = 0; i < 50; ++i) car.Step(0.02f);
//   Use(car.CarPosition());
//
// The car matches the benchmark's wheel-collider car: a 1200 kg box body with its centre of mass 0.3 m above its
// pivot and four wheels of 0.35 m on a 0.2 m suspension. Units as in physics_world.h.
#pragma once

#include <memory>

#include "platform/math/vector3.h"

namespace Platform::Physics {

class PlainBulletCar {
public:
    // An empty world with the car standing at `carPosition`.
    explicit PlainBulletCar(Vector3 carPosition = Vector3(0, 0.1f, 0));
    ~PlainBulletCar();
    PlainBulletCar(const PlainBulletCar&) = delete;
    PlainBulletCar& operator=(const PlainBulletCar&) = delete;

    void AddStaticBox(Vector3 center, Vector3 halfExtents);
    void AddDynamicBox(Vector3 center, Vector3 halfExtents, float mass);

    // Torque (N·m) on each wheel, turned into the vehicle's engine force; steer (degrees, > 0 right) on the front two.
    void Drive(float wheelTorque, float steerDegrees);
    void Step(float dt);
    Vector3 CarPosition() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Platform::Physics
