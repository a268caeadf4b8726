// PurgeableUIHierarchy: marks a scene object that the window service's window search removes once it has taken the
// windows out of it (scaffolding an authored scene keeps around its windows).
//
//   // given: Mirvalen::UI::PurgeableUIHierarchy& marker;
//   marker.Purge();   // destroys the marker's object at the end of the frame
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Mirvalen::UI {

class PurgeableUIHierarchy final : public Platform::Component {
public:
    void Purge() { Platform::Destroy(GetGameObject()); }
};

} // namespace Mirvalen::UI
