// Props of the sceneries. Destructible stands still (its rigid body kinematic) until the vehicle touches it, then
// falls as physics takes it; every level load puts it back where it stood. SetRenderQueue fixes the draw order of
// the object's materials (`m_queues`, in material order). PoolWater scrolls the textures of its material: each
// layer's offset drifts by a speed drawn every frame from its ranges and jumps back to `xVal` / `yVal` once it leaves
// [-1, 1).
//
//   // given: Platform::GameObject& crate; Platform::GameObject& pool;
//   crate.AddComponent<Platform::Rigidbody>().Configure({.isKinematic = true});
//   crate.AddComponent<Rovanta::Destructible>();
//   pool.AddComponent<Rovanta::MeshRenderer>().materials.resize(1);
//   pool.AddComponent<Rovanta::PoolWater>().TextureLayers = {{.layerName = "_MainTex", .LeftRight = {0.1f, 0.2f}}};
//   {"type": "Rovanta.SetRenderQueue", "m_queues": [3000, 3001]}
//
// The vehicle is recognised by the layer "PlayerVehicle" of its collider or of its body. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace Platform {
class Rigidbody;
}

namespace Rovanta {

class Destructible final : public Platform::Component {
public:
    // The prop has been knocked loose (kept across level loads).
    bool CanBeDestructed() const { return run->canBeDestructed; }
    // Kinematic again, at its starting local position and angles.
    void ResetObject();

protected:
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Platform::Collision& collision) override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    void KnockLoose(const Platform::Collider& other);

    struct Running {
        Platform::Vector3 startingPos{};
        Platform::Vector3 startingRot{};
        bool canBeDestructed = false;
        Platform::Ref<Platform::Rigidbody> rigid;
        Platform::ScopedSubscription levelLoaded;
    };
    Platform::RuntimeState<Running> run;
};

class SetRenderQueue final : public Platform::Component {
public:
    std::vector<int> m_queues{3000};

protected:
    void Awake() override;
};

// One scrolling texture of a material: its property name, the ranges (from x to y, per second) its speeds are
// drawn from and its offset now.
struct TextureLayer {
    std::string layerName = "_MainTex";
    Platform::Vector2 LeftRight{0.0f, 1.0f};
    Platform::Vector2 ForwardBack{0.0f, 1.0f};
    Platform::Vector2 vOffset{};
    friend bool operator==(const TextureLayer&, const TextureLayer&) = default;
};

class PoolWater final : public Platform::Component {
public:
    float xVal = 0.0f; // where an x offset that left [-1, 1) jumps to
    float yVal = 0.0f;
    std::vector<TextureLayer> TextureLayers{TextureLayer{}};

    // This frame's speeds (per second) of the last layer moved.
    float Lr() const { return run->lr; }
    float Fb() const { return run->fb; }

protected:
    void Start() override;
    void Update() override;

private:
    struct Running {
        float lr = 0.0f;
        float fb = 0.0f;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
