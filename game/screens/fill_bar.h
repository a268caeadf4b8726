// FillBar: the rising fill of a progress bar on the screens between levels — from a start value toward a target over
// a time of scaled frame time, then exactly the target. The routine belongs to the component that starts it.
//
//   // given: Platform::Component& screen; Platform::Ref<Platform::UI::Image> bar;
//   screen.StartRoutine(Rovanta::FillBar(bar, 1.0f, 0.5f, 1.0f));   // 0.5 up to 1 in one second
//
// Each frame while the timer is below `time`: fill = clamp(start + clamp01(timer / time) * (target - start), 0,
// target), the first one in the frame it starts; a missing bar is skipped. Main thread only.
#pragma once

#include "platform/engine/routine.h"
#include "platform/ui/graphic.h"

namespace Rovanta {

Platform::Routine FillBar(Platform::Ref<Platform::UI::Image> bar, float time, float start, float target);

} // namespace Rovanta
