// Effect descriptions: the data an Effect (effect.h) plays — the timing curve, the durations, the effector
// descriptions and the timeline segments — and the run-time state of one segment.
//
//   Mirvalen::Effects::EffectData data;
//   data.durationTime = 0.3f;
//   data.behaviour = {{.behaviour = Mirvalen::Effects::BehaviourType::Play, .lifetimeStart = 0, .lifetimeEnd = 0.5f}};
//   data.effectorData.push_back(Mirvalen::Effects::AlphaEffectorData::Make(0.0f, 1.0f));
//
// Plain values: copying an EffectData copies its curve, segments and effector descriptions (MemberwiseClone is
// that copy). An EffectDataContainer is the shared asset form that several effects may point at. Main thread only.
#pragma once

#include <vector>

#include "platform/math/animation_curve.h"
#include "presentation/effects/effector_data.h"

namespace Mirvalen::Effects {

enum class EffectState { Idle = 0, Forward = 1, Reverse = 2 };
enum class ControlMode { Independent = 0, Transition = 1, TransitionShow = 2, TransitionHide = 3 };
enum class BehaviourType { Play = 0, PlayReverse = 1, Wait = 2, Loop = 3 };

struct BehaviourData {
    BehaviourType behaviour = BehaviourType::Play;
    float lifetimeStart = 0.0f; // timeline fraction where the segment starts
    float lifetimeEnd = 1.0f;
    bool editorPriority = false;
    int loopCount = 0; // Loop segments: passes of the whole timeline, 0 = until StopLoop

    friend bool operator==(const BehaviourData&, const BehaviourData&) = default;
};

// One segment while an effect runs.
struct EffectBehaviour {
    BehaviourData Data;
    float Progress = 0.0f;
    float lastProgress = -1.0f;
    int LoopCount = 0;

    void Reset()
    {
        Progress = 0.0f;
        lastProgress = -1.0f;
    }
    bool ShouldProcess() const { return lastProgress != Progress; }
    // Places the segment at timeline position p: its own progress through [lifetimeStart, lifetimeEnd], clamped.
    void Resolve(float p);
};

// Keys (0, 0, tangents 0, 0) and (1, 1, tangents 2, 2).
Platform::AnimationCurve DefaultEffectCurve();

struct EffectData {
    Platform::AnimationCurve mainEffectCurve = DefaultEffectCurve();
    bool ignoreTimeScale = true;
    float durationTime = 1.0f;
    bool reverseDurationTimeEqual = true;
    float reverseDurationTime = 1.0f;
    std::vector<EffectorData> effectorData;
    std::vector<BehaviourData> behaviour;

    EffectData MemberwiseClone() const { return *this; }
    friend bool operator==(const EffectData&, const EffectData&) = default;
};

struct EffectDataContainer {
    EffectData data;
};

} // namespace Mirvalen::Effects
