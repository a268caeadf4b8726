/*
 * Folds the groups from an object up to the root into one state, starting from neutral values that
 * hold when there are no groups.
 */
#include "platform/ui/canvas_group.h"

namespace Platform {

CanvasGroup::State CanvasGroup::StateAt(const GameObject& object)
{
    State state;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>()) {
            if (!group->IsActiveAndEnabled()) continue;
            state.alpha *= group->alpha;
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            // Only noted here, so other groups on the same object still count.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
    }
    return state;
}

} // namespace Platform
