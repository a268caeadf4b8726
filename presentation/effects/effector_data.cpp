/*
 * Packs the settings of each effector into a general EffectorData: a class name plus lists of
 * values grouped by type. The place of a value in its list is its only label, so the Make
 * functions and the code that reads the values have to agree on the order. The remaining methods
 * turn stored values into the ones the effectors use.
 */
#include "presentation/effects/effector_data.h"

namespace Mirvalen::Effects {

using Platform::Vector3;

EffectorData AlphaEffectorData::Make(float startAlpha, float endAlpha)
{
    EffectorData data;
    data.instanceTypeClass = "AlphaEffectorData";
    data.floatValues = {startAlpha, endAlpha};
    return data;
}

EffectorData PlayParticleEffectorData::Make(Platform::Ref<Platform::GameObject> particleSystem)
{
    EffectorData data;
    data.instanceTypeClass = "PlayParticleEffectorData";
    data.objectValues = {std::move(particleSystem)};
    return data;
}

EffectorData PlaySoundEffectorData::Make(std::string soundKey)
{
    EffectorData data;
    data.instanceTypeClass = "PlaySoundEffectorData";
    data.stringValues = {std::move(soundKey)};
    return data;
}

EffectorData RotateEffectorData::Make(Vector3 startRotation, Vector3 targetRotation)
{
    EffectorData data;
    data.instanceTypeClass = "RotateEffectorData";
    data.vectorValues = {startRotation, targetRotation};
    return data;
}

EffectorData ScaleEffectorData::Make(Vector3 from, Vector3 to, bool relative)
{
    EffectorData data;
    data.instanceTypeClass = "ScaleEffectorData";
    // The relative flag belongs at index 1, where UseRelativeScale reads it, so index 0 has to be
    // filled too.
    data.intValues = {0, relative ? 1 : 0};
    data.vectorValues = {from, to};
    return data;
}

// Not const, because reading may extend the list: an empty one becomes {0, 0} and the answer is
// false.
bool ScaleEffectorData::UseRelativeScale()
{
    // A description without the flag's entry gets one, so that reading and writing agree on its place.
    while (intValues.size() <= 1) intValues.push_back(0);
    return intValues[1] != 0;
}

Vector3 ScaleEffectorData::ReflectedFrom() const
{
    // A unified scale spreads one number over the three axes, so 2 becomes (2, 2, 2).
    return UseUnifiedScale() ? Vector3{UnifiedFrom(), UnifiedFrom(), UnifiedFrom()} : CustomFrom();
}

Vector3 ScaleEffectorData::ReflectedTo() const
{
    return UseUnifiedScale() ? Vector3{UnifiedTo(), UnifiedTo(), UnifiedTo()} : CustomTo();
}

EffectorData ShakeEffectorData::Make(int octaves, Vector3 positionAmplitude, Vector3 rotationAmplitude)
{
    EffectorData data;
    data.instanceTypeClass = "ShakeEffectorData";
    data.intValues = {octaves};
    data.vectorValues = {positionAmplitude, rotationAmplitude};
    return data;
}

EffectorData SlideEffectorData::Make(SlideDirection direction, bool offScreen, Vector3 offset, Vector3 customDirection)
{
    EffectorData data;
    data.instanceTypeClass = "SlideEffectorData";
    data.intValues = {static_cast<int>(direction), offScreen ? 1 : 0};
    data.vectorValues = {offset, customDirection};
    return data;
}

Vector3 SlideEffectorData::ReflectedDirection() const
{
    // Clockwise from up, indexed by the number Make stores for the direction, so reordering either
    // side changes where objects slide.
    static constexpr Vector3 directions[] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, 0},
                                             {0, -1, 0}, {-1, -1, 0}, {-1, 0, 0}, {-1, 1, 0}};
    const int d = Int(0);
    if (d >= 0 && d < 8) return directions[d];
    // Any number outside the table selects the custom vector, scaled to length 1: (3, 4, 0)
    // becomes (0.6, 0.8, 0). One too short to normalise gives zero.
    const Vector3 custom = CustomDirectionVector();
    return custom.Magnitude() > 1e-5f ? custom.Normalized() : Vector3{};
}

} // namespace Mirvalen::Effects
