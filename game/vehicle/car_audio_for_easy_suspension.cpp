/*
 * Turns engine figures into a running engine sound for two kinds of vehicle. Both Update methods
 * take the same path: test the distance to the camera, start the sound when it comes into range,
 * then apply a fresh mix. They differ in the input: one scales rpm by a ramped pitch factor, the
 * other takes revs and throttle from CarController. Leaving the range stops the sound, and the
 * next frame in range starts it again.
 */
#include "game/vehicle/car_audio_for_easy_suspension.h"

#include <string>

#include "game/vehicle/car_controller.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/engine/time.h"
#include "platform/log/engine_log.h"
#include "platform/math/mathf.h"

namespace Rovanta {

Platform::Ref<CarAudioForEasySuspension> CarAudioForEasySuspension::instance;

namespace {

constexpr float DistanceWithoutCamera = 10.0f; // squared m

// Whether the sound should (go on) playing at squared listener distance d2; stops it when not.
bool KeepsPlaying(EngineSound& sound, float d2, float rolloff)
{
    // Compared squared, which saves a root. At exactly the limit a running sound goes on but a
    // silent one does not start: with a rolloff of 50, d2 = 2500 changes nothing.
    const float far2 = rolloff * rolloff;
    if (sound.IsStarted() && d2 > far2) {
        sound.Stop();
        return false;
    }
    if (!sound.IsStarted() && !(d2 < far2)) {
        sound.Stop();
        return false;
    }
    return true;
}

float SquaredDistance(const Platform::Ref<Platform::Transform>& cam, const Platform::Transform& self)
{
    return cam ? (cam->Position() - self.Position()).SqrMagnitude() : DistanceWithoutCamera;
}

} // namespace

void CarAudioForEasySuspension::Awake() { instance = this; }

void CarAudioForEasySuspension::OnDestroy() { run->sound.Stop(); }

EngineSoundMix CarAudioForEasySuspension::MixAt(const EngineSoundSettings& settings, float r)
{
    // Maps r onto 0.2..0.8 and back, so h equals r: for r = 0.5, (0.4 + 0.1 - 0.2) / 0.6 = 0.5.
    const float h = (0.8f * r + 0.2f * (1.0f - r) - 0.2f) / 0.6f;
    return EngineSound::Mix(settings, r, Platform::Mathf::Min(1.0f, r < 0.0f ? -r : r), h);
}

void CarAudioForEasySuspension::Update()
{
    auto& sound = run->sound;
    if (!canSound) {
        sound.Stop();
        return;
    }
    if (!KeepsPlaying(sound, SquaredDistance(cam, GetTransform()), settings.maxRolloffDistance)) return;
    if (!sound.IsStarted()) {
        // Looked up at each start, so a replaced drive is picked up once the sound has stopped and
        // started again.
        run->m_CarController = GetComponent<RearWheelDrive>();
        sound.Start(GetGameObject(), settings);
    }
    const auto drive = run->m_CarController;
    if (!drive) return;

    const float dt = Platform::Time::DeltaTime();
    float p = 0.0f;
    if (drive->IsDriving()) {
        // Climbs from 0 to about 0.8 in 1.6 s of driving. The factors differ too, so stopping at
        // 0.8 drops p at once from 0.64 to 0.16, before the slow fall to 0.1.
        if (pitchValue < 0.8f) pitchValue += dt * 0.5f;
        p = pitchValue * 0.8f;
    } else {
        if (pitchValue > 0.5f) pitchValue -= dt * 0.5f;
        p = pitchValue * 0.2f;
    }
    const float maxRPM = drive->Settings().maxRPM;
    // Half of maximum rpm at p = 0.64 gives 0.32. A maximum of zero gives 0 instead of a division
    // by zero.
    const float r = (maxRPM > 0.0f ? Platform::Mathf::Clamp01(drive->EngineRPM() / maxRPM) : 0.0f) * p;
    sound.Apply(settings, MixAt(settings, r), maxAudioVolume);
}

void CarAudio::OnDestroy() { run->sound.Stop(); }

void CarAudio::Update()
{
    if (!cam) {
        // The flag is not cleared again, so a camera lost a second time is not logged.
        if (!run->reported) {
            std::string line = "CarAudio on '";
            line += Name();
            line += "' has no camera to listen from";
            Platform::EngineLog::Error(line);
        }
        run->reported = true;
        return;
    }
    auto& sound = run->sound;
    if (!KeepsPlaying(sound, SquaredDistance(cam, GetTransform()), settings.maxRolloffDistance)) return;
    if (!sound.IsStarted()) sound.Start(GetGameObject(), settings);
    const auto* car = GetComponent<CarController>();
    if (!car) return;
    const float revs = car->Revs();
    const float accel = car->AccelInput() < 0.0f ? -car->AccelInput() : car->AccelInput();
    // Revs of 0.2 map to 0 and 0.8 to 1.
    sound.Apply(settings, EngineSound::Mix(settings, revs, accel, (revs - 0.2f) / 0.6f), 1.0f);
}

} // namespace Rovanta
