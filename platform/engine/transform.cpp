/*
 * Computes world placement by walking up the parent chain and turns world values back into local
 * ones when they are set. Only local values are stored, so moving a parent moves its whole subtree
 * without touching the children. The setters raise a stamp that lets others notice a change, and
 * SetParent checks the move, leaves the relinking to the Engine, then restores the placement and
 * reports a change of activity.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"

namespace Platform {
namespace {

Vector3 Divide(Vector3 v, Vector3 scale)
{
    // A zero scale axis collapses points; mapping back along it gives 0 rather than infinity.
    auto safe = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
    return {safe(v.x, scale.x), safe(v.y, scale.y), safe(v.z, scale.z)};
}

} // namespace

// Takes the newest stamp on the path to the root. If this object was last touched at 7 and its
// grandparent at 12, the result is 12, so an ancestor's move shows without any write to its
// descendants.
std::uint64_t Transform::PlacementStamp() const
{
    std::uint64_t newest = stamp;
    for (const Transform* t = parent; t; t = t->parent) newest = std::max(newest, t->stamp);
    return newest;
}

Vector3 Transform::Position() const { return parent ? parent->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vector3 world)
{
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
    Touch();
}

Quaternion Transform::Rotation() const { return parent ? parent->Rotation() * localRotation : localRotation; }

void Transform::SetRotation(Quaternion world)
{
    // Takes the parent's rotation off from the left, mirroring the product in Rotation().
    // Normalizing keeps rounding errors from building up over repeated sets.
    localRotation = (parent ? Quaternion::Inverse(parent->Rotation()) * world : world).Normalized();
    Touch();
}

void Transform::SetPositionAndRotation(Vector3 world, Quaternion rotation)
{
    SetPosition(world);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const
{
    return parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    // Scale comes first, then rotation, then translation. With position 10, scale 2 and no
    // rotation, local 1 becomes 12 on that axis.
    const Vector3 inParent = localPosition + localRotation * Vector3::Scale(localScale, local);
    return parent ? parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    // Undoes the steps in reverse, starting with the outermost ancestor: 12 in the example becomes
    // (12 - 10) / 2 = 1.
    const Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return Divide(Quaternion::Inverse(localRotation) * (inParent - localPosition), localScale);
}

Transform& Transform::Root()
{
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

// An object counts as a child of itself, and SetParent relies on this to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<std::size_t>(index)];
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    GameObject& self = GetGameObject();
    if (newParent == parent) return;
    if (newParent && newParent->IsChildOf(*this)) {
        EngineLog::Error("Cannot make '" + self.Name() + "' a child of its own descendant '" +
                         newParent->GetGameObject().Name() + "'.");
        return;
    }
    if (newParent && newParent->GetGameObject().IsInTemplate() != self.IsInTemplate()) {
        EngineLog::Error("Cannot move '" + self.Name() + "' between a template and a scene.");
        return;
    }
    // World values and activity must be read before Reparent, as both depend on the old parent
    // chain.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = self.ActiveInHierarchy();

    Engine::Current().Reparent(self, newParent);

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // World scale is divided by the new parent's: 6 under a parent of 3 gives a local 2. On an
        // axis where the parent's scale is 0 the local scale becomes 0.
        localScale = parent ? Divide(worldScale, parent->LossyScale()) : worldScale;
    }
    const bool isActive = self.ActiveInHierarchy();
    // Sent last, so that the OnEnable and OnDisable callbacks see the final parent and placement.
    if (wasActive != isActive) Engine::Current().ActivationChanged(self, isActive);
}

int Transform::GetSiblingIndex() const
{
    return Engine::Current().SiblingIndex(GetGameObject());
}

void Transform::SetSiblingIndex(int index)
{
    Engine::Current().MoveSibling(GetGameObject(), index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// Follows the path one name at a time and takes the first child that matches, with no going back:
// if two children are called "a" and only the second has a "b", "a/b" finds nothing. An empty path
// gives nullptr, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const auto it = std::find_if(current->children.begin(), current->children.end(),
                                     [&](const Transform* c) { return c->GetGameObject().Name() == name; });
        if (it == current->children.end()) return nullptr;
        current = *it;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

} // namespace Platform
