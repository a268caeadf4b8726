// CanvasGroup: fades and locks a whole subtree of the interface at once — its alpha multiplies into every graphic
// below it, `interactable` false makes the selectables below it ignore the pointer, `blocksRaycasts` false lets the
// pointer pass through its graphics to what lies under them.
//
//   // given: Platform::GameObject& panel; Platform::GameObject& childObject;
//   auto& group = panel.AddComponent<Platform::CanvasGroup>();
//   group.alpha = 0.5f;                       // everything under the panel draws at half its alpha
//   group.blocksRaycasts = false;             // and pointers go through it
//   auto state = Platform::CanvasGroup::StateAt(childObject);   // what applies to a child
//
// Groups combine from the object up to the root: alphas multiply, interactable and blocksRaycasts hold only if every
// group says so; a group with ignoreParentGroups ends the walk. Only enabled groups on active objects count.
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Platform {

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State StateAt(const GameObject& object);
};

} // namespace Platform
