// EffectorData: the description of one effector of an effect — which description class it is (instanceTypeClass,
// which names the effector component to add), the part of the segment it answers to, an optional own curve, and its
// parameters in value lists by index. The description classes only add typed accessors over those lists.
//
//   auto data = Mirvalen::Effects::ScaleEffectorData::Make(Platform::Vector3{0.5f, 0.5f, 1}, Platform::Vector3::One());
//   Mirvalen::Effects::ScaleEffectorData scale;
//   scale.InitializeWithData(data);
//   Use(scale.ReflectedTo());
//
// Every accessor reads a missing list entry as 0 (or an empty value) instead of failing, since descriptions come from
// content. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/math/animation_curve.h"
#include "platform/math/vector3.h"

namespace Mirvalen::Effects {

class EffectorData {
public:
    std::string instanceTypeClass = "EffectorData";
    bool overrideAnimationCurve = false;
    float spanStart = 0.0f;
    float spanEnd = 1.0f;
    int heightInStandardLines = 0;
    bool isInitialized = false;
    Platform::AnimationCurve animationCurve{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
    std::vector<float> floatValues;
    std::vector<int> intValues;
    std::vector<Platform::Vector3> vectorValues;
    std::vector<std::string> stringValues;
    std::vector<Platform::Ref<Platform::GameObject>> objectValues;

    virtual ~EffectorData() = default;
    EffectorData() = default;
    EffectorData(const EffectorData&) = default;
    EffectorData& operator=(const EffectorData&) = default;

    friend bool operator==(const EffectorData&, const EffectorData&) = default;

    void InitializeWithData(const EffectorData& data) { *this = data; }
    // The full registered name of the effector component this description makes; the base names the base Effector,
    // which no content can add.
    virtual const char* InstanceType() const { return "Mirvalen.Effects.Effector"; }

protected:
    float Float(std::size_t i) const { return i < floatValues.size() ? floatValues[i] : 0.0f; }
    int Int(std::size_t i) const { return i < intValues.size() ? intValues[i] : 0; }
    Platform::Vector3 Vector(std::size_t i) const { return i < vectorValues.size() ? vectorValues[i] : Platform::Vector3{}; }
};

class AlphaEffectorData final : public EffectorData {
public:
    static EffectorData Make(float startAlpha, float endAlpha);
    const char* InstanceType() const override { return "Mirvalen.Effects.AlphaEffector"; }
    float StartAlpha() const { return Float(0); }
    float EndAlpha() const { return Float(1); }
};

class PlayParticleEffectorData final : public EffectorData {
public:
    static constexpr const char* ClassName = "PlayParticleEffectorData";
    static EffectorData Make(Platform::Ref<Platform::GameObject> particleSystem);
    const char* InstanceType() const override { return "Mirvalen.Effects.PlayParticleEffector"; }
    Platform::GameObject* ParticleSystemPropnode() const
    {
        return objectValues.empty() ? nullptr : objectValues.front().Get();
    }
};

class PlaySoundEffectorData final : public EffectorData {
public:
    static constexpr const char* ClassName = "PlaySoundEffectorData";
    static EffectorData Make(std::string soundKey);
    const char* InstanceType() const override { return "Mirvalen.Effects.PlaySoundEffector"; }
    std::string SoundKey() const { return stringValues.empty() ? std::string() : stringValues.front(); }
};

class RotateEffectorData final : public EffectorData {
public:
    static EffectorData Make(Platform::Vector3 startRotation, Platform::Vector3 targetRotation);
    const char* InstanceType() const override { return "Mirvalen.Effects.RotateEffector"; }
    Platform::Vector3 StartRotation() const { return Vector(0); }
    Platform::Vector3 TargetRotation() const { return Vector(1); }
};

class ScaleEffectorData final : public EffectorData {
public:
    static EffectorData Make(Platform::Vector3 from, Platform::Vector3 to, bool relative = false);
    const char* InstanceType() const override { return "Mirvalen.Effects.ScaleEffector"; }
    bool UseUnifiedScale() const { return Int(0) != 0; }
    float UnifiedFrom() const { return Float(0); }
    float UnifiedTo() const { return Float(1); }
    Platform::Vector3 CustomFrom() const { return Vector(0); }
    Platform::Vector3 CustomTo() const { return Vector(1); }
    // Reading pads the list first, as the description's own accessor does.
    bool UseRelativeScale();
    Platform::Vector3 ReflectedFrom() const;
    Platform::Vector3 ReflectedTo() const;
};

class ShakeEffectorData final : public EffectorData {
public:
    static EffectorData Make(int octaves, Platform::Vector3 positionAmplitude, Platform::Vector3 rotationAmplitude);
    const char* InstanceType() const override { return "Mirvalen.Effects.ShakeEffector"; }
    int OctaveCount() const { return Int(0); }
    Platform::Vector3 PositionAmplitude() const { return Vector(0); }
    Platform::Vector3 RotationAmplitude() const { return Vector(1); }
};

enum class SlideDirection { Top = 0, TopRight = 1, Right = 2, BottomRight = 3, Bottom = 4, BottomLeft = 5, Left = 6,
                            TopLeft = 7, Custom = 8 };

class SlideEffectorData final : public EffectorData {
public:
    static EffectorData Make(SlideDirection direction, bool offScreen, Platform::Vector3 offset = {},
                             Platform::Vector3 customDirection = {});
    const char* InstanceType() const override { return "Mirvalen.Effects.SlideEffector"; }
    SlideDirection Direction() const { return static_cast<SlideDirection>(Int(0)); }
    bool OffScreen() const { return Int(1) != 0; }
    Platform::Vector3 Offset() const { return Vector(0); }
    Platform::Vector3 CustomDirectionVector() const { return Vector(1); }
    Platform::Vector3 ReflectedDirection() const;
};

} // namespace Mirvalen::Effects
