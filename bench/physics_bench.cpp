// One car driving for 60 simulated seconds among 200 static and 20 dynamic colliders, through the engine's frame
// loop and the PhysicsSystem as the game runs it. "realtime" is simulated seconds per second of wall time.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace {

using namespace Platform;

class StepClock final : public Clock {
public:
    double Now() const override { return now; }
    double now = 0.0;
};

constexpr float kSimulatedSeconds = 60.0f;
constexpr float kStep = 0.02f;
// The car circles about this point (its turning circle at the steer below).
constexpr float kCircleX = 15.0f;

void BuildScene()
{
    GameObject& ground = GameObject::Create("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().Configure({.size = {400, 1, 400}});

    // 200 posts on a grid, outside the car's circle.
    int posts = 0;
    for (int i = 0; posts < 200; ++i) {
        const float x = -60.0f + 8.0f * static_cast<float>(i % 16);
        const float z = -60.0f + 8.0f * static_cast<float>(i / 16);
        if (std::hypot(x - kCircleX, z) < 24.0f) continue;
        GameObject& post = GameObject::Create("Post");
        post.GetTransform().SetPosition({x, 1, z});
        post.AddComponent<BoxCollider>().Configure({.size = {0.5f, 2, 0.5f}});
        ++posts;
    }
    // 20 crates along the circle, in the car's way.
    for (int i = 0; i < 20; ++i) {
        const float angle = 0.3f + 0.25f * static_cast<float>(i);
        GameObject& crate = GameObject::Create("Crate");
        crate.GetTransform().SetPosition({kCircleX - 14.7f * std::cos(angle), 0.5f, 14.7f * std::sin(angle)});
        crate.AddComponent<Rigidbody>().SetMass(20.0f);
        crate.AddComponent<BoxCollider>();
    }
}

std::vector<WheelCollider*> BuildCar()
{
    GameObject& car = GameObject::Create("Car");
    car.GetTransform().SetPosition({0, 0.1f, 0});
    car.AddComponent<Rigidbody>().Configure({.mass = 1200, .drag = 0.1f, .centerOfMass = Vector3{0, 0.3f, 0}});
    car.AddComponent<BoxCollider>().Configure({.center = {0, 0.75f, 0}, .size = {1.8f, 0.7f, 4.2f}});
    std::vector<WheelCollider*> wheels;
    for (Vector3 at : {Vector3{-0.8f, 0.45f, 1.3f}, Vector3{0.8f, 0.45f, 1.3f}, Vector3{-0.8f, 0.45f, -1.3f},
                       Vector3{0.8f, 0.45f, -1.3f}}) {
        GameObject& w = GameObject::Create("Wheel", &car.GetTransform());
        w.GetTransform().SetLocalPosition(at);
        WheelColliderSettings s;
        s.radius = 0.35f;
        s.suspensionDistance = 0.2f;
        s.suspensionSpring = {.spring = 50000, .damper = 5000, .targetPosition = 0.5f};
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.Configure(s);
        wheels.push_back(&wheel);
    }
    return wheels;
}

void BM_CarAmongColliders(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        StepClock clock;
        auto engine = std::make_unique<Engine>(clock);
        auto physics = std::make_unique<PhysicsSystem>(*engine);
        BuildScene();
        const std::vector<WheelCollider*> wheels = BuildCar();
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->SetMotorTorque(250.0f);
            if (i < 2) wheels[i]->SetSteerAngle(10.0f);
        }
        state.ResumeTiming();

        const int frames = static_cast<int>(std::lround(kSimulatedSeconds / kStep));
        for (int frame = 0; frame < frames; ++frame) {
            clock.now += kStep;
            engine->Tick();
        }

        state.PauseTiming();
        physics.reset();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["realtime"] =
        benchmark::Counter(kSimulatedSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_CarAmongColliders)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
