// AnimationClip: keyframed motion of an object and its children over a length of time, with named marks — what an
// animator's state plays. Content declares it as data: each track names an object by its path of names below the
// animated object ("" for the object itself) and gives keys for any of its local position, local rotation (Euler
// degrees, or quaternions) and local scale; values between keys are linear (rotations by the shorter arc for
// quaternion keys, per angle for Euler keys). Before the first key and after the last a track holds the end values;
// a property without keys is left as it is.
//
//   Platform::AnimationClip swing;
//   swing.length = 1.0f;
//   swing.tracks.push_back({.path = "Arm", .localEulerAngles = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 80}}}});
//   swing.events.push_back({.time = 0.5f, .functionName = "PauseAnimator"});
//   // given: Platform::GameObject& gate;
//   swing.Sample(gate, 0.25f);                          // the arm stands at 20 degrees
//
// A clip is plain data, shared by every animator that plays it; Sample writes the transforms it names.
#pragma once

#include <string>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform {

class GameObject;

struct AnimationVectorKey {
    float time = 0.0f; // seconds from the clip's start
    Vector3 value{};
    friend bool operator==(const AnimationVectorKey&, const AnimationVectorKey&) = default;
};

struct AnimationRotationKey {
    float time = 0.0f; // seconds from the clip's start
    Quaternion value{};
    friend bool operator==(const AnimationRotationKey&, const AnimationRotationKey&) = default;
};

struct AnimationTrack {
    std::string path{}; // below the animated object, "a/b"; empty: the object itself
    std::vector<AnimationVectorKey> localPosition{};
    std::vector<AnimationVectorKey> localEulerAngles{}; // degrees; used when localRotation has no keys
    std::vector<AnimationRotationKey> localRotation{};
    std::vector<AnimationVectorKey> localScale{};
    friend bool operator==(const AnimationTrack&, const AnimationTrack&) = default;
};

// A mark on the clip's time line: when playback passes it, the animator raises AnimationEvent(functionName).
struct AnimationClipEvent {
    float time = 0.0f; // seconds from the clip's start
    std::string functionName{};
    friend bool operator==(const AnimationClipEvent&, const AnimationClipEvent&) = default;
};

struct AnimationClip {
    float length = 0.0f; // seconds
    bool loop = false;   // a looping clip starts over at its length; any other holds its last pose
    std::vector<AnimationTrack> tracks{}; // keys in time order
    std::vector<AnimationClipEvent> events{}; // in time order

    // Places the tracks' objects as they stand `time` seconds into the clip (a track whose object is missing is
    // skipped).
    void Sample(GameObject& root, float time) const;
    friend bool operator==(const AnimationClip&, const AnimationClip&) = default;
};

} // namespace Platform
