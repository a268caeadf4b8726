/*
 * Flashes a row of lens flares and plays a siren on a vehicle. Start seeds the flares with a
 * brightness pattern, and FixedUpdate then moves each one up and down between 0 and the maximum,
 * so the seeds set how far apart they flash. The switches and `instance` are static and shared by
 * all vehicles; the component started last is the one SetSirenSwitch reaches.
 */
#include "game/vehicle/emergency_lights.h"

#include "game/vehicle/camera_follower.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"

namespace Rovanta {

bool EmergencyLights::emergencyLightsSwitch = true;
bool EmergencyLights::sirenSwitch = true;
Platform::Ref<EmergencyLights> EmergencyLights::instance;

// A function-local static is built on first use, so other static objects can subscribe during
// start-up.
Platform::Event<>& EmergencyLights::InstanceInitialized()
{
    static Platform::Event<> event;
    return event;
}

Platform::Event<>& EmergencyLights::InstanceRemoved()
{
    static Platform::Event<> event;
    return event;
}

void EmergencyLights::SetSirenSwitch(bool on)
{
    // Stored even without an instance; InitializeSiren applies it when one starts.
    sirenSwitch = on;
    if (instance) instance->SwitchSiren(on);
}

float EmergencyLights::GetBrightnessValue(int index, EmergencyLightMode mode, int lightsCount) const
{
    const float m = maxLightBrightness;
    const float n = static_cast<float>(lightsCount);
    const float i = static_cast<float>(index);
    const float h = n / 2.0f;
    // The squared modes: a hump over the row, 0 at both ends and M in the middle (k = M / (h (h - n)) < 0).
    auto hump = [&] {
        const float d = h * (h - n);
        if (d == 0.0f) return 0.0f;
        // For four lights and m = 2: h = 2, d = -4, k = -0.5, and indices 0 to 3 give 0, 1.5, 2,
        // 1.5.
        const float k = m / d;
        return k * i * i - k * n * i;
    };
    float value = 0.0f;
    switch (mode) {
    // Divides by the count, so the last light stays below m: four lights at m = 2 give 0, 0.5, 1,
    // 1.5.
    case EmergencyLightMode::LinearIncrease: value = n > 0.0f ? m / n * i : 0.0f; break;
    case EmergencyLightMode::LinearDecrease: value = n > 0.0f ? m - m / n * i : m; break;
    // Written "k i² - k n i + n" where it came from, which adds the light count to a brightness; the increasing
    // pattern is the hump's mirror, M at the ends and dark in the middle.
    case EmergencyLightMode::SquaredIncrease: value = m - hump(); break;
    case EmergencyLightMode::SquaredDecrease: value = hump(); break;
    case EmergencyLightMode::Sinusoid: value = index % 2 != 0 ? m : 0.0f; break;
    case EmergencyLightMode::Cosinusoid: value = index % 2 == 0 ? m : 0.0f; break;
    case EmergencyLightMode::AlwaysOn: value = m; break;
    case EmergencyLightMode::None: value = 0.0f; break;
    }
    // A negative maximum gives 0, as the upper bound is never below the lower one.
    return Platform::Mathf::Clamp(value, 0.0f, Platform::Mathf::Max(m, 0.0f));
}

void EmergencyLights::Start()
{
    instance = this;
    if (auto camera = CameraFollower::instance) run->cam = camera->GetTransform();
    InitializeLights();
    InitializeSiren();
    // Raised last, so listeners find the lights and siren set up.
    InstanceInitialized()();
}

void EmergencyLights::InitializeLights()
{
    run->lights.clear();
    // A change of mode therefore also switches the lights back on.
    emergencyLightsSwitch = true;
    const auto flares = GetGameObject().GetComponentsInChildren<Platform::LensFlare>(true);
    const int count = static_cast<int>(flares.size());
    for (int index = 0; index < count; ++index) {
        const float b = emergencyLightsSwitch ? GetBrightnessValue(index, lightsMode, count) : 0.0f;
        auto* flare = flares[static_cast<std::size_t>(index)];
        flare->brightness = b;
        // Despite its name, isFading true means growing brighter, as FixedUpdate shows.
        run->lights.push_back({flare, b, true});
    }
}

void EmergencyLights::ChangeLightsMode(EmergencyLightMode mode)
{
    lightsMode = mode;
    InitializeLights();
}

void EmergencyLights::SwitchEmergencyLights(bool on)
{
    emergencyLightsSwitch = on;
    if (on) {
        InitializeLights();
        return;
    }
    for (auto& record : run->lights) {
        // The stored value is cleared too; switching on again seeds the pattern anew.
        record.unscaledBrightness = 0.0f;
        if (record.light) record.light->brightness = 0.0f;
    }
}

void EmergencyLights::FixedUpdate()
{
    // These modes hold the brightness they were seeded with.
    if (lightsMode == EmergencyLightMode::None || lightsMode == EmergencyLightMode::AlwaysOn || !emergencyLightsSwitch)
        return;
    const float step = Platform::Time::DeltaTime() * flashSpeed;
    const float m = maxLightBrightness;
    for (auto& record : run->lights) {
        float b = record.unscaledBrightness + (record.isFading ? step : -step);
        if (b < 0.0f) {
            b = 0.0f;
            record.isFading = !record.isFading;
        } else {
            b = Platform::Mathf::Min(b, m);
            // Turns round at the limit: at m = 2 with a step of 0.2, 1.9 becomes 2 and then 1.8. A
            // light seeded at m spends its first step there.
            if (b <= 0.0f || b >= m) record.isFading = !record.isFading;
        }
        record.unscaledBrightness = b;
        if (record.light) record.light->brightness = b;
    }
}

void EmergencyLights::InitializeSiren()
{
    // Without a clip no source is made, and SwitchSiren then does nothing.
    if (sirenSound.IsEmpty()) return;
    auto& siren = GetGameObject().AddComponent<Platform::AudioSource>();
    siren.clip = sirenSound;
    siren.minDistance = 25.0f;
    siren.maxDistance = 50.0f;
    siren.loop = true;
    siren.volume = sirenVolume;
    run->siren = &siren;
    SwitchSiren(sirenSwitch);
}

void EmergencyLights::SwitchSiren(bool on)
{
    auto siren = run->siren;
    if (!siren) return;
    if (on) siren->Play();
    else siren->Stop();
}

void EmergencyLights::OnDestroy()
{
    // An older component leaves the newer one registered. The reference is cleared before the
    // event, so listeners find no instance.
    if (instance.Get() != this) return;
    instance = {};
    InstanceRemoved()();
}

} // namespace Rovanta
