/*
 * Sorts the steps once at construction, because Advance stops at the first step that is not yet
 * due.
 */
#include "platform/input/input_script.h"

#include <algorithm>

namespace Platform {

InputScriptPlayer::InputScriptPlayer(InputScript script) : steps(std::move(script.steps))
{
    std::stable_sort(steps.begin(), steps.end(),
                     [](const InputScriptStep& a, const InputScriptStep& b) { return a.time < b.time; });
}

} // namespace Platform
