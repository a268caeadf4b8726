/*
 * Writes a linear, clamped fill to an image once per frame, then the target itself.
 */
#include "game/screens/fill_bar.h"

#include "platform/engine/time.h"
#include "platform/math/mathf.h"

namespace Rovanta {

Platform::Routine FillBar(Platform::Ref<Platform::UI::Image> bar, float time, float start, float target)
{
    for (float timer = 0.0f; timer < time; timer += Platform::Time::DeltaTime()) {
        if (auto image = bar) {
            const float fill = start + Platform::Mathf::Clamp01(timer / time) * (target - start);
            image->fillAmount = Platform::Mathf::Clamp(fill, 0.0f, target);
        }
        co_await Platform::NextFrame{};
    }
    // The loop stops short of the full fill; a time of zero or less skips it and lands here.
    if (auto image = bar) image->fillAmount = target;
}

} // namespace Rovanta
