// AnimatorController: the state machine an animator plays, as content data. Each state plays one clip (or holds
// the pose, with none); a transition leaves its state for another when a boolean parameter has its value; the
// animator starts in the entry state.
//
//   auto closing = std::make_shared<Platform::AnimationClip>();
//   Platform::AnimatorController gate{.entryState = "Closed"};
//   gate.states = {{.name = "Closed"}, {.name = "Closing", .clip = closing}};
//   gate.transitions.push_back({.from = "Closed", .to = "Closing", .parameter = "Closing"});
//
// Transitions are tried in list order, at most one a frame; one whose `to` names no state, or its own state, is never
// taken. The data
// is shared by every animator that plays it and never changes while they do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/animation_clip.h"

namespace Platform {

struct AnimatorState {
    std::string name{};
    std::shared_ptr<AnimationClip> clip{}; // none: the state holds the pose it finds
    friend bool operator==(const AnimatorState&, const AnimatorState&) = default;
};

struct AnimatorTransition {
    std::string from{};
    std::string to{};
    std::string parameter{}; // a boolean parameter of the animator
    bool value = true;     // taken while the parameter has this value
    friend bool operator==(const AnimatorTransition&, const AnimatorTransition&) = default;
};

struct AnimatorController {
    std::string entryState{};
    std::vector<AnimatorState> states{};
    std::vector<AnimatorTransition> transitions{};

    // nullptr when no state has the name.
    const AnimatorState* FindState(const std::string& name) const;
    friend bool operator==(const AnimatorController&, const AnimatorController&) = default;
};

} // namespace Platform
