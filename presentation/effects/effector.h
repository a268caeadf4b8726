// Effectors: the components an Effect (effect.h) adds to its target object, one per effector description, each
// turning the effect's curve value into a visible change. Alpha fades a canvas group, else an interface graphic;
// particle and sound effectors fire once per pass; rotate, scale, shake and slide report to the object's
// TransformationsController instead of writing the transform.
//
//   // given: Mirvalen::Effects::EffectBehaviour segment;
//   auto& fade = object.AddComponent<Mirvalen::Effects::AlphaEffector>();
//   auto description = std::make_shared<Mirvalen::Effects::AlphaEffectorData>();
//   description->InitializeWithData(Mirvalen::Effects::AlphaEffectorData::Make(0, 1));
//   fade.AssignData(description);
//   fade.Process(Mirvalen::Effects::DefaultEffectCurve(), &segment, false);   // alpha from the segment's progress
//
// Process remaps the segment's progress from [spanStart, spanEnd] to [0, 1] (clamped; a span without length is
// widened by 0.001, so it acts as a switch), evaluates the effector's own curve or the effect's, and calls
// ProcessPlayForward for Play segments, ProcessPlayReversed for PlayReverse ones. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/runtime_state.h"
#include "platform/math/animation_curve.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "core/services/service_interfaces.h"
#include "presentation/effects/effect_data.h"
#include "presentation/effects/transformations_controller.h"

namespace Mirvalen::Effects {

class Effector : public Platform::Component {
public:
    // Keeps the description; false (with an error) without one or when it is not of this effector's class.
    virtual bool AssignData(std::shared_ptr<EffectorData> data);
    // Throws ArgumentNullException for "behaviour" without a segment.
    void Process(const Platform::AnimationCurve& curve, const EffectBehaviour* behaviour, bool transition);
    virtual void ProcessPlayForward(float t, bool transition) = 0;
    virtual void ProcessPlayReversed(float t, bool transition) = 0;
    virtual void Reset() = 0;
    const EffectorData* Data() const { return data.get(); }

protected:
    Effector() = default;
    // The description as D, or null (with the error naming D) when it is of another class.
    template <typename D>
    bool Accept(const std::shared_ptr<EffectorData>& given, const char* className)
    {
        if (given && !dynamic_cast<D*>(given.get())) {
            RefuseData(className);
            return false;
        }
        return Effector::AssignData(given);
    }
    void RefuseData(const char* className);

    std::shared_ptr<EffectorData> data;
};

// Adapters over what an alpha effector fades.
class RenderInfo {
public:
    virtual ~RenderInfo() = default;
    virtual Platform::Color Color() const = 0;
    virtual void SetColor(Platform::Color color) = 0;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual bool SupportsPropertyBlock() const = 0;
    virtual std::string GetRenderingMaterial() const = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

class CanvasGroupRenderInfo final : public RenderInfo {
public:
    explicit CanvasGroupRenderInfo(Platform::CanvasGroup& group) : group(&group) {}
    Platform::Color Color() const override { return Platform::Color::White(); }
    void SetColor(Platform::Color color) override;
    float Alpha() const override { return group ? group->alpha : 0.0f; }
    void SetAlpha(float alpha) override;
    bool SupportsPropertyBlock() const override;
    std::string GetRenderingMaterial() const override;
    void Enable() override;
    void Disable() override;

private:
    Platform::Ref<Platform::CanvasGroup> group;
};

class GraphicRenderInfo final : public RenderInfo {
public:
    explicit GraphicRenderInfo(Platform::UI::Graphic& graphic) : graphic(&graphic) {}
    Platform::Color Color() const override { return graphic ? graphic->color : Platform::Color::White(); }
    void SetColor(Platform::Color color) override;
    float Alpha() const override { return Color().a; }
    void SetAlpha(float alpha) override;
    bool SupportsPropertyBlock() const override;
    std::string GetRenderingMaterial() const override;
    void Enable() override;
    void Disable() override;

private:
    Platform::Ref<Platform::UI::Graphic> graphic;
};

class AlphaEffector final : public Effector {
public:
    bool AssignData(std::shared_ptr<EffectorData> data) override;
    void ProcessPlayForward(float t, bool transition) override;
    void ProcessPlayReversed(float t, bool transition) override;
    void Reset() override;
    // Found on first use: a canvas group first, else an interface graphic.
    RenderInfo* Info();

private:
    void SetAlpha(float t);
    struct Running {
        std::shared_ptr<RenderInfo> info;
    };
    Platform::RuntimeState<Running> run;
};

// Fires once per pass, in either direction: an input at or below the float epsilon re-arms it. A description of
// another class leaves an empty description of its own class.
template <typename D>
class OneShotEffector : public Effector {
public:
    bool AssignData(std::shared_ptr<EffectorData> given) override
    {
        if (Accept<D>(given, D::ClassName)) return true;
        if (given) data = std::make_shared<D>();
        return false;
    }
    void ProcessPlayForward(float t, bool) override { Trigger(t); }
    void ProcessPlayReversed(float t, bool) override { Trigger(t); }
    bool HasPlayed() const { return played; }

protected:
    // Fires; answers whether it counts as played for this pass.
    virtual bool PlayEffect(const D& description) = 0;
    void Rearm() { played = false; }
    const D* Description() const { return dynamic_cast<const D*>(data.get()); }

private:
    void Trigger(float t)
    {
        if (t <= Platform::Mathf::Epsilon) {
            played = false;
        } else if (!played && Description()) {
            played = PlayEffect(*Description());
        }
    }
    bool played = false;
};

// Plays its description's particle system.
class PlayParticleEffector final : public OneShotEffector<PlayParticleEffectorData> {
public:
    void Reset() override;

protected:
    bool PlayEffect(const PlayParticleEffectorData& description) override;
};

// Plays its description's sound through the audio service (silent without one).
class PlaySoundEffector final : public OneShotEffector<PlaySoundEffectorData> {
public:
    void Reset() override;

protected:
    bool PlayEffect(const PlaySoundEffectorData& description) override;

private:
    struct Running {
        std::shared_ptr<Audio::ICoreAudioSource> source;
    };
    Platform::RuntimeState<Running> run;
};

class TransformEffector : public Effector {
public:
    // The object's controller (added and initialised on first use) and this effector's id with it.
    TransformationsController& Controller();
    int TransformationId() { return (Controller(), run->id); }

protected:
    TransformEffector() = default;

private:
    struct Running {
        Platform::Ref<TransformationsController> controller;
        int id;
    };
    Platform::RuntimeState<Running> run;
};

class RotateEffector final : public TransformEffector {
public:
    bool AssignData(std::shared_ptr<EffectorData> data) override;
    void ProcessPlayForward(float t, bool transition) override;
    void ProcessPlayReversed(float t, bool transition) override;
    void Reset() override { Recache(); }
    // The control points: at most 80 degrees apart about the widest axis.
    void Recache();
    const std::vector<Platform::Quaternion>& ControlPoints() const { return points; }
    Platform::Quaternion RotationAt(float t) const;

private:
    std::vector<Platform::Quaternion> points;
};

class ScaleEffector final : public TransformEffector {
public:
    bool AssignData(std::shared_ptr<EffectorData> data) override;
    void ProcessPlayForward(float t, bool) override { Apply(t); }
    void ProcessPlayReversed(float t, bool) override { Apply(1.0f - t); }
    void Reset() override;

private:
    void Apply(float t);
};

class ShakeEffector final : public TransformEffector {
public:
    bool AssignData(std::shared_ptr<EffectorData> data) override;
    void ProcessPlayForward(float t, bool transition) override;
    void ProcessPlayReversed(float t, bool transition) override;
    void Reset() override;
    // The source of the random steps (the shared one unless set).
    void SetRandom(Platform::Random* source) { random = source; }
    int CurrentOctave() const { return octave; }

private:
    void Update(float p, bool backwards);
    void Recalculate(float p);
    void EndPass();
    int Octaves() const;

    Platform::Random* random = nullptr;
    int octave = 0;
    Platform::Vector3 lastPosition;
    Platform::Vector3 rotationSigns;
    Platform::Vector3 originPosition;
    Platform::Vector3 targetPosition;
    Platform::Quaternion originRotation;
    Platform::Quaternion targetRotation;
};

class SlideEffector final : public TransformEffector {
public:
    bool AssignData(std::shared_ptr<EffectorData> data) override;
    void ProcessPlayForward(float t, bool transition) override;
    void ProcessPlayReversed(float t, bool transition) override;
    void Reset() override;
    // The start offset; computed at the first processing of an active, enabled effector with a description.
    Platform::Vector3 Origin() const { return origin; }

private:
    bool Recalculate();
    Platform::Vector3 OffScreenOrigin(const SlideEffectorData& slide) const;

    bool calculated = false;
    Platform::Vector3 origin;
};

} // namespace Mirvalen::Effects
