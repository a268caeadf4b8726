// The physics and the frame loop as the game runs them, held against a yardstick in the same run:
// - CarThroughEngine: one wheel-collider car driving among 200 static and 20 dynamic colliders through the engine's
//   frame loop and the PhysicsSystem, in 1/60 s frames over 0.02 s fixed steps.
// - CarOnPlainBullet: the same scene and car straight on Bullet (its stock raycast vehicle, PlainBulletCar).
// - CarVersusPlainBullet: both, iteration by iteration in one run; "ratio" is the first's time over the second's,
//   which the program prints at the end (median of the repetitions).
// - FrameLoop500Objects: 500 objects with 3 components each (fixed update, update, late update), frames only.
// "per_step" is wall time per fixed step; "allocs_per_frame" counts the heap allocations (every malloc, calloc and
// realloc of the process, Bullet's included) made by the measured frames, after a warm-up, divided by their number.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/reference/plain_bullet_car.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

// ---- The counting allocator: glibc's allocator behind our own entry points, so that nothing escapes the count ----

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
std::atomic<std::uint64_t> allocations{0};
} // namespace

extern "C" {
void* malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void free(void* pointer) { __libc_free(pointer); }
}

namespace {

using namespace Platform;

class StepClock final : public Clock {
public:
    double Now() const override { return now; }
    double now = 0.0;
};

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;
// One benchmark iteration: six frames, which hold five fixed steps.
constexpr int kFramesPerIteration = 6;
constexpr int kStepsPerIteration = 5;
// 60 simulated seconds, after one second of settling.
constexpr int kIterations = 600;
constexpr int kWarmUpIterations = 10;
constexpr float kWheelTorque = 250.0f;
constexpr float kSteer = 10.0f;
// The car circles about this point (its turning circle at the steer above).
constexpr float kCircleX = 15.0f;

// The scene's boxes, shared by both cars: centre and half extents (m); crates carry 20 kg.
struct Box {
    Vector3 center;
    Vector3 halfExtents;
};
constexpr Box kGround{{0, -0.5f, 0}, {200, 0.5f, 200}};
constexpr Vector3 kCrateHalfExtents{0.5f, 0.5f, 0.5f};
constexpr float kCrateMass = 20.0f;

std::vector<Box> Posts()
{
    // 200 posts on a grid, outside the car's circle.
    std::vector<Box> posts;
    for (int i = 0; posts.size() < 200; ++i) {
        const float x = -60.0f + 8.0f * static_cast<float>(i % 16);
        const float z = -60.0f + 8.0f * static_cast<float>(i / 16);
        if (std::hypot(x - kCircleX, z) < 24.0f) continue;
        posts.push_back({{x, 1, z}, {0.25f, 1, 0.25f}});
    }
    return posts;
}

std::vector<Vector3> Crates()
{
    // 20 crates along the circle, in the car's way.
    std::vector<Vector3> crates;
    for (int i = 0; i < 20; ++i) {
        const float angle = 0.3f + 0.25f * static_cast<float>(i);
        crates.emplace_back(kCircleX - 14.7f * std::cos(angle), 0.5f, 14.7f * std::sin(angle));
    }
    return crates;
}

void BuildEngineScene()
{
    GameObject& ground = GameObject::Create("Ground");
    ground.GetTransform().SetPosition(kGround.center);
    ground.AddComponent<BoxCollider>().Configure({.size = kGround.halfExtents * 2.0f});
    for (const Box& box : Posts()) {
        GameObject& post = GameObject::Create("Post");
        post.GetTransform().SetPosition(box.center);
        post.AddComponent<BoxCollider>().Configure({.size = box.halfExtents * 2.0f});
    }
    for (Vector3 at : Crates()) {
        GameObject& crate = GameObject::Create("Crate");
        crate.GetTransform().SetPosition(at);
        crate.AddComponent<Rigidbody>().SetMass(kCrateMass);
        crate.AddComponent<BoxCollider>().Configure({.size = kCrateHalfExtents * 2.0f});
    }
}

void BuildEngineCar()
{
    GameObject& car = GameObject::Create("Car");
    car.GetTransform().SetPosition({0, 0.1f, 0});
    car.AddComponent<Rigidbody>().Configure({.mass = 1200,
                                             .drag = 0.1f,
                                             .centerOfMass = Vector3{0, 0.3f, 0},
                                             .interpolation = RigidbodyInterpolation::Interpolate});
    car.AddComponent<BoxCollider>().Configure({.center = {0, 0.75f, 0}, .size = {1.8f, 0.7f, 4.2f}});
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
        wheel.SetMotorTorque(kWheelTorque);
        if (at.z > 0.0f) wheel.SetSteerAngle(kSteer);
    }
}

void Frames(Engine& engine, StepClock& clock, int count)
{
    for (int i = 0; i < count; ++i) {
        clock.now += kFrame;
        engine.Tick();
    }
}

void SetCounters(benchmark::State& state, std::uint64_t allocated)
{
    state.counters["per_step"] = benchmark::Counter(kStepsPerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) /
                                         (static_cast<double>(state.iterations()) * kFramesPerIteration);
}

// The engine path: the scene and the car as game objects, run frame by frame.
class EngineCar {
public:
    EngineCar() : engine(std::make_unique<Engine>(clock)), physics(std::make_unique<PhysicsSystem>(*engine))
    {
        BuildEngineScene();
        BuildEngineCar();
        Frames(*engine, clock, kWarmUpIterations * kFramesPerIteration);
    }
    ~EngineCar()
    {
        physics.reset();
        engine.reset();
    }
    void Iterate() { Frames(*engine, clock, kFramesPerIteration); }

private:
    StepClock clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsSystem> physics;
};

// The yardstick: the same scene straight on Bullet, step by step.
class PlainCar {
public:
    PlainCar()
    {
        car.AddStaticBox(kGround.center, kGround.halfExtents);
        for (const Box& box : Posts()) car.AddStaticBox(box.center, box.halfExtents);
        for (Vector3 at : Crates()) car.AddDynamicBox(at, kCrateHalfExtents, kCrateMass);
        car.Drive(kWheelTorque, kSteer);
        for (int i = 0; i < kWarmUpIterations; ++i) Iterate();
    }
    void Iterate()
    {
        for (int i = 0; i < kStepsPerIteration; ++i) car.Step(kStep);
        benchmark::DoNotOptimize(car.CarPosition());
    }

private:
    Physics::PlainBulletCar car;
};

template <typename Car>
void BM_Car(benchmark::State& state)
{
    Car car;
    const std::uint64_t before = allocations.load();
    for (auto _ : state) car.Iterate();
    SetCounters(state, allocations.load() - before);
}

void BM_CarThroughEngine(benchmark::State& state) { BM_Car<EngineCar>(state); }
void BM_CarOnPlainBullet(benchmark::State& state) { BM_Car<PlainCar>(state); }

// Both in one run, iteration by iteration, so that whatever else the machine does weighs on both alike.
void BM_CarVersusPlainBullet(benchmark::State& state)
{
    EngineCar ours;
    PlainCar plain;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, plainTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        ours.Iterate();
        const auto middle = Clock::now();
        plain.Iterate();
        oursTime += middle - start;
        plainTime += Clock::now() - middle;
    }
    const double steps = static_cast<double>(state.iterations()) * kStepsPerIteration;
    state.counters["engine_per_step"] = std::chrono::duration<double>(oursTime).count() / steps;
    state.counters["plain_per_step"] = std::chrono::duration<double>(plainTime).count() / steps;
    state.counters["ratio"] = static_cast<double>(oursTime.count()) / static_cast<double>(plainTime.count());
}

// Three behaviours with a little work each, so that the loop's bookkeeping is what the benchmark sees.
class Spinner final : public Component {
protected:
    void Update() override { GetTransform().SetLocalPosition(GetTransform().LocalPosition() + Vector3(0, 0, 1e-3f)); }
};
class Counter final : public Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};
class Follower final : public Component {
public:
    float height = 0.0f;

protected:
    void LateUpdate() override { height = GetTransform().Position().y; }
};

void BM_FrameLoop500Objects(benchmark::State& state)
{
    StepClock clock;
    auto engine = std::make_unique<Engine>(clock);
    for (int i = 0; i < 500; ++i) {
        GameObject& object = GameObject::Create("Object " + std::to_string(i));
        object.AddComponent<Spinner>();
        object.AddComponent<Counter>();
        object.AddComponent<Follower>();
    }
    Frames(*engine, clock, kWarmUpIterations * kFramesPerIteration);
    const std::uint64_t before = allocations.load();
    for (auto _ : state) Frames(*engine, clock, kFramesPerIteration);
    SetCounters(state, allocations.load() - before);
    engine.reset();
}

BENCHMARK(BM_CarThroughEngine)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarOnPlainBullet)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
// Repeated, and compared by the median: other work on the machine moves single runs by a tenth or more.
BENCHMARK(BM_CarVersusPlainBullet)
    ->Iterations(kIterations)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoop500Objects)->Unit(benchmark::kMicrosecond);

// The console report, then the cost of our path per step over plain Bullet's, from the interleaved runs' median.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.benchmark_name().find("CarVersusPlainBullet") == std::string::npos) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto value = [&run](const char* name) {
                const auto it = run.counters.find(name);
                return it == run.counters.end() ? 0.0 : it->second.value;
            };
            engine = value("engine_per_step");
            plain = value("plain_per_step");
            ratio = value("ratio");
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (ratio > 0.0) {
            std::printf("Per step: engine path %.1f us, plain Bullet %.1f us: %.2fx plain Bullet\n", engine * 1e6,
                        plain * 1e6, ratio);
        }
    }

private:
    double engine = 0.0;
    double plain = 0.0;
    double ratio = 0.0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
