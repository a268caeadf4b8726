// TransformationsController: lets several transform effectors move, scale and turn one object at once without
// fighting. Each effector registers for an id and reports its own contribution under it — a position offset, a
// relative scale factor or the absolute scale, a rotation — and once per frame, in LateUpdate, the controller composes
// them with the object's resting pose: rest + the sum of offsets, (absolute scale or rest) × every factor, rest ×
// every rotation in the order first reported.
//
//   auto& controller = object.AddComponent<Mirvalen::Effects::TransformationsController>();
//   controller.Initialize();
//   int id = controller.Register();
//   controller.UpdatePosition(id, {10, 0, 0});      // applied at the end of the frame's updates
//
// For interface objects the position is the anchored position (3D). A move of 0.05 or more on any axis made by
// someone else since the last application becomes the new resting position. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/ui/rect_transform.h"

namespace Mirvalen::Effects {

class TransformationsController final : public Platform::Component {
public:
    Platform::Vector3 DefaultPosition;
    Platform::Vector3 DefaultLocalPosition;
    Platform::Quaternion DefaultRotation;
    Platform::Vector3 DefaultScale = Platform::Vector3::One();
    bool IsRectTransform = false;

    void Initialize();
    // A new id (the first is 2). `currentId` already holding a position entry is a registration twice: an error is
    // logged and that id is returned.
    int Register(int currentId = 0);
    void Unregister(int id);
    void UpdatePosition(int id, Platform::Vector3 offset);
    void UpdateRelativeScale(int id, Platform::Vector3 factor);
    void SetAbsoluteScale(int id, Platform::Vector3 scale);
    void UpdateRotation(int id, Platform::Quaternion rotation);

    void FullRecache();
    void RecachePosition();
    void RecachceRotation();
    void RecacheScale();
    // Moves the object under `newParent`, keeping the composition.
    void Reparent(Platform::Transform* newParent);
    Platform::Quaternion DeltaRotation() const { return deltaRotation; }
    // Composes the dirty contributions now (LateUpdate does it once per frame).
    void ApplyTransform();

    Platform::Vector3 LocalPosition() const;
    void SetLocalPosition(Platform::Vector3 value);

    static bool IsNear(Platform::Vector3 first, Platform::Vector3 second, float distance);

protected:
    void LateUpdate() override;

private:
    template <typename V>
    struct Contributions {
        std::vector<int> keys;
        std::vector<V> values;
        void Set(int id, V value);
        void Remove(int id);
    };

    int nextId = 1;
    Platform::Ref<Platform::RectTransform> rectTransform;
    Platform::Vector3 lastAssignedPosition;
    bool positionDirty = false;
    bool rotationDirty = false;
    bool scaleDirty = false;
    Platform::Vector3 deltaPosition;
    Platform::Vector3 deltaScale;
    int absoluteScaleId = -1;
    Platform::Vector3 absoluteScale = Platform::Vector3::One();
    Platform::Quaternion deltaRotation;
    Contributions<Platform::Vector3> position;
    Contributions<Platform::Vector3> relativeScale;
    Contributions<Platform::Quaternion> rotation;
};

} // namespace Mirvalen::Effects
