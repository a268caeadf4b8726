// Transform: the placement of a GameObject (position, rotation, scale relative to its parent) and its place in the
// hierarchy (parent, ordered children). Every GameObject has exactly one, created with it.
//
//   // given: Platform::GameObject& track;
//   Platform::Transform& t = car.GetTransform();
//   t.SetParent(&track.GetTransform(), /*worldPositionStays=*/false);
//   Platform::Vector3 ahead = t.Position() + t.Forward() * 10.0f;
//
// World values are computed from the parent chain on each call (nothing is cached, so they are always current).
// Reparenting that changes whether the object is active in its hierarchy sends OnEnable / OnDisable at once.
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform {

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 value)
    {
        localPosition = value;
        Touch();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion value)
    {
        localRotation = value.Normalized();
        Touch();
    }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 value)
    {
        localScale = value;
        Touch();
    }
    // Degrees, each in [0, 360).
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees)
    {
        localRotation = Quaternion::Euler(degrees);
        Touch();
    }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 world, Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as far as a per-axis scale can express it (exact without rotated non-uniform parents).
    Vector3 LossyScale() const;
    // Grows whenever the world placement may have changed (this Transform's or a parent's local values, or its
    // parent): a mirror of the placement, such as the physics, compares it instead of recomputing the placement.
    std::uint64_t PlacementStamp() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    // Local to world and back; points take position, rotation and scale, directions only rotation.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }

    Transform* Parent() const { return parent; }
    Transform& Root();
    // Moves this object under `newParent` (nullptr: to the root of its scene), last among the children. With
    // `worldPositionStays` the world placement is kept, otherwise the local values. Refused with an error when it
    // would make a cycle or join a template tree with a scene.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;

    int ChildCount() const { return static_cast<int>(children.size()); }
    // nullptr when out of range.
    Transform* GetChild(int index) const;
    // Order among the parent's children (or the scene's roots).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a descendant by a "a/b/c" path of names; nullptr when there is none.
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Engine;
    Transform() = default;
    void Touch() { stamp = ++lastStamp; }

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    std::uint64_t stamp = 0;
    // One count for every Transform (main thread only), so that a later change always reads as a larger stamp.
    static inline std::uint64_t lastStamp = 0;
};

} // namespace Platform
