/*
 * Lets several effectors move, scale and turn one object without overwriting each other. Each
 * takes an id from Register and stores its contribution under it; the Update methods only record
 * the value and set a dirty flag. LateUpdate then combines the contributions with the resting pose
 * and writes the result once. Initialize must run first, since it records that resting pose.
 */
#include "presentation/effects/transformations_controller.h"

#include <algorithm>
#include <cmath>

#include "core/logging/log.h"

namespace Mirvalen::Effects {

using Platform::Quaternion;
using Platform::Vector3;

// An existing id keeps its place in the list, which matters for rotations, as they are multiplied
// in list order.
template <typename V>
void TransformationsController::Contributions<V>::Set(int id, V value)
{
    const auto it = std::find(keys.begin(), keys.end(), id);
    if (it != keys.end()) {
        values[static_cast<std::size_t>(it - keys.begin())] = value;
        return;
    }
    keys.push_back(id);
    values.push_back(value);
}

template <typename V>
void TransformationsController::Contributions<V>::Remove(int id)
{
    const auto it = std::find(keys.begin(), keys.end(), id);
    if (it == keys.end()) return;
    // The value goes first because its index comes from the iterator into keys, which erasing the
    // key invalidates.
    values.erase(values.begin() + (it - keys.begin()));
    keys.erase(it);
}

void TransformationsController::Initialize()
{
    rectTransform = GetComponent<Platform::RectTransform>();
    IsRectTransform = static_cast<bool>(rectTransform);
    FullRecache();
}

int TransformationsController::Register(int currentId)
{
    // An id is known by its stored offset, so it counts as registered once UpdatePosition has been
    // called with it.
    if (std::find(position.keys.begin(), position.keys.end(), currentId) != position.keys.end()) {
        Log::Error("The transform effect is already registered. This may be a bug");
        return currentId;
    }
    return ++nextId;
}

void TransformationsController::Unregister(int id)
{
    position.Remove(id);
    relativeScale.Remove(id);
    rotation.Remove(id);
}

void TransformationsController::UpdatePosition(int id, Vector3 offset)
{
    position.Set(id, offset);
    positionDirty = true;
}

void TransformationsController::UpdateRelativeScale(int id, Vector3 factor)
{
    relativeScale.Set(id, factor);
    scaleDirty = true;
}

// One absolute scale is held at a time: the latest call wins, whichever id made it.
void TransformationsController::SetAbsoluteScale(int id, Vector3 scale)
{
    absoluteScaleId = id;
    absoluteScale = scale;
    scaleDirty = true;
}

void TransformationsController::UpdateRotation(int id, Quaternion value)
{
    rotation.Set(id, value);
    rotationDirty = true;
}

Vector3 TransformationsController::LocalPosition() const
{
    if (IsRectTransform && rectTransform) return rectTransform->AnchoredPosition3D();
    return GetTransform().LocalPosition();
}

void TransformationsController::SetLocalPosition(Vector3 value)
{
    if (IsRectTransform && rectTransform) {
        rectTransform->SetAnchoredPosition3D(value);
    } else {
        GetTransform().SetLocalPosition(value);
    }
}

void TransformationsController::FullRecache()
{
    RecachePosition();
    RecachceRotation();
    RecacheScale();
}

// Takes the object as it stands, including offsets already applied to it.
void TransformationsController::RecachePosition()
{
    DefaultLocalPosition = LocalPosition();
    lastAssignedPosition = DefaultLocalPosition;
    DefaultPosition = GetTransform().Position();
}

void TransformationsController::RecachceRotation() { DefaultRotation = GetTransform().LocalRotation(); }
void TransformationsController::RecacheScale() { DefaultScale = GetTransform().LocalScale(); }

// Each sum starts from the resting value and not from the current one, so repeated calls do not
// pile up.
void TransformationsController::ApplyTransform()
{
    Platform::Transform& t = GetTransform();
    if (positionDirty) {
        deltaPosition = DefaultLocalPosition;
        for (const Vector3& offset : position.values) deltaPosition += offset;
        SetLocalPosition(deltaPosition);
        // Read back, so that rounding in the transform is not mistaken for an outside move.
        lastAssignedPosition = LocalPosition();
        positionDirty = false;
    }
    if (scaleDirty) {
        deltaScale = absoluteScaleId >= 0 ? absoluteScale : DefaultScale;
        for (const Vector3& factor : relativeScale.values) deltaScale = Vector3::Scale(deltaScale, factor);
        t.SetLocalScale(deltaScale);
        scaleDirty = false;
    }
    if (rotationDirty) {
        deltaRotation = Quaternion::Identity();
        for (const Quaternion& q : rotation.values) deltaRotation = deltaRotation * q;
        t.SetLocalRotation(DefaultRotation * deltaRotation);
        rotationDirty = false;
    }
}

void TransformationsController::LateUpdate()
{
    // Something else moved the object: its new place is the resting place.
    if (!IsNear(LocalPosition(), lastAssignedPosition, 0.05f)) RecachePosition();
    // Must follow the check above, or the write would wipe out the outside move before it is
    // noticed.
    ApplyTransform();
}

void TransformationsController::Reparent(Platform::Transform* newParent)
{
    // Back to rest before the recache, so that active offsets and turns do not become part of the
    // new resting pose.
    SetLocalPosition(DefaultLocalPosition);
    GetTransform().SetLocalRotation(DefaultRotation);
    GetTransform().SetParent(newParent, false);
    FullRecache();
    ApplyTransform();
    // If nothing was dirty, ApplyTransform wrote nothing; the flags make the next LateUpdate add
    // the contributions again.
    positionDirty = true;
    rotationDirty = true;
}

// Compares each axis on its own, so a move of 0.04 on two axes still counts as near at a distance
// of 0.05.
bool TransformationsController::IsNear(Vector3 a, Vector3 b, float distance)
{
    return std::abs(a.x - b.x) < distance && std::abs(a.y - b.y) < distance && std::abs(a.z - b.z) < distance;
}

} // namespace Mirvalen::Effects
