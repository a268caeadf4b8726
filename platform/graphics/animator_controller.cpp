/*
 * Finds a state by name: the first match in list order wins, and an unknown name gives null.
 */
#include "platform/graphics/animator_controller.h"

#include <algorithm>

namespace Platform {

const AnimatorState* AnimatorController::FindState(const std::string& name) const
{
    const auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
    return it == states.end() ? nullptr : &*it;
}

} // namespace Platform
