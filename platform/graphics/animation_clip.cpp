/*
 * Poses an object tree at a given time by finding each track's target and writing the blended
 * value of every property that has keys.
 */
#include "platform/graphics/animation_clip.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace Platform {

namespace {

// The value of sorted keys at `time`, linear between neighbours; the ends hold.
template <typename Key, typename Blend>
auto Evaluate(const std::vector<Key>& keys, float time, Blend blend)
{
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two end checks leave a time strictly inside the range, so `next` is neither the first
    // key nor the end. When inner keys share a time, the last of them becomes `left`, which makes
    // a clean jump.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    const Key& right = *next;
    const Key& left = *(next - 1);
    const float span = right.time - left.time;
    const float t = span > 0.0f ? (time - left.time) / span : 1.0f;
    return blend(left.value, right.value, t);
}

} // namespace

void AnimationClip::Sample(GameObject& root, float time) const
{
    for (const AnimationTrack& track : tracks) {
        Transform* target = track.path.empty() ? &root.GetTransform() : root.GetTransform().Find(track.path);
        if (!target) continue;
        // The check for keys also protects Evaluate, which reads the first key unconditionally.
        if (!track.localPosition.empty()) target->SetLocalPosition(Evaluate(track.localPosition, time, Vector3::Lerp));
        if (!track.localRotation.empty()) {
            target->SetLocalRotation(Evaluate(track.localRotation, time, Quaternion::Slerp));
        } else if (!track.localEulerAngles.empty()) {
            // Angles blend as plain numbers: halfway from 350 to 10 is 180, not 0.
            target->SetLocalEulerAngles(Evaluate(track.localEulerAngles, time, Vector3::Lerp));
        }
        if (!track.localScale.empty()) target->SetLocalScale(Evaluate(track.localScale, time, Vector3::Lerp));
    }
}

} // namespace Platform
