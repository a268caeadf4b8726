// A test car on the real physics, assembled from objects as a vehicle template would be: a 1200 kg body with its box
// and four wheel colliders (front left, front right, rear left, rear right) under a "Wheels" child; and the input
// surface that holds the pedal down for it.
#pragma once

#include <array>

#include "game/input/input_surface.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace Rovanta::TestCars {

// Hands the input manager a fixed steering and acceleration (straight ahead, full throttle unless a test says).
class FixedSurface final : public InputSurface {
public:
    SteeringInput value{0.0f, 1.0f};
    SteeringInput HandleInput() override { return value; }
};

struct TestCar {
    Platform::GameObject* root = nullptr;
    Platform::Transform* wheelsParent = nullptr;
    std::array<Platform::Ref<Platform::WheelCollider>, 4> wheels{};
};

inline TestCar BuildTestCar(Platform::Vector3 position)
{
    TestCar car;
    Platform::GameObject& root = Platform::GameObject::Create("Car");
    root.GetTransform().SetPosition(position);
    root.AddComponent<Platform::Rigidbody>().Configure(
        {.mass = 1200, .drag = 0.1f, .angularDrag = 0.5f, .centerOfMass = Platform::Vector3{0, 0.3f, 0}});
    root.AddComponent<Platform::BoxCollider>().Configure({.center = {0, 0.75f, 0}, .size = {1.8f, 0.7f, 4.2f}});
    Platform::GameObject& wheelsParent = Platform::GameObject::Create("Wheels", &root.GetTransform());
    const std::array<Platform::Vector3, 4> at = {Platform::Vector3{-0.8f, 0.45f, 1.3f}, Platform::Vector3{0.8f, 0.45f, 1.3f},
                                                 Platform::Vector3{-0.8f, 0.45f, -1.3f}, Platform::Vector3{0.8f, 0.45f, -1.3f}};
    for (std::size_t i = 0; i < at.size(); ++i) {
        Platform::GameObject& w = Platform::GameObject::Create("Wheel", &wheelsParent.GetTransform());
        w.GetTransform().SetLocalPosition(at[i]);
        Platform::WheelColliderSettings s;
        s.radius = 0.35f;
        s.suspensionDistance = 0.2f;
        s.suspensionSpring = {.spring = 50000, .damper = 5000, .targetPosition = 0.5f};
        auto& wheel = w.AddComponent<Platform::WheelCollider>();
        wheel.Configure(s);
        car.wheels[i] = &wheel;
    }
    car.root = &root;
    car.wheelsParent = &wheelsParent.GetTransform();
    return car;
}

} // namespace Rovanta::TestCars
