/*
 * Describes the engine's types to the registry, so that the loader can fill them from JSON and
 * create components by name. Plain structs and enumerations are described ahead of the types that
 * hold them, and components come after their settings. Components enter in two ways: some are
 * configured from a separate settings struct, others have their own members set as fields. The
 * strings given here are the names that content files use, so changing one breaks the files that
 * contain it. No field here is marked as required, so a file may leave any of them out.
 */
#include "core/content/content_types.h"

#include "core/content/internal/interface_types.h"

#include "platform/graphics/animator.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace Mirvalen::Content {

void RegisterContentTypes(Reflection::TypeRegistry& registry)
{
    using namespace Platform;
    // Installs the function that remaps registered references when objects are cloned, so that a
    // reference inside a copied tree points into the copy and not back to the original.
    SetCloneRemapper(&RemapRegisteredReferences);
    // Field order is part of the file format, since a struct may be written as an array: [1, 2, 3]
    // gives x = 1, y = 2, z = 3, and [1, 2] is refused for its size. The same holds for the other
    // structs below, so adding or moving a field changes what existing arrays mean.
    registry.Struct<Vector3>("Platform.Vector3", "Platform")
        .Field<&Vector3::x>("x")
        .Field<&Vector3::y>("y")
        .Field<&Vector3::z>("z");

    registry.Class<Component>("Platform.Component", "Platform");
    registry.Class<GameObject>("Platform.GameObject", "Platform");
    // Component is registered first because Transform names it as its base. These four are plain
    // classes, not components that a file can add by "type".
    registry.Class<Transform>("Platform.Transform", "Platform").Base<Component>();
    // The attribute sets this class apart as one that is loaded from a file of its own, so a field
    // holding a template takes an asset path such as "Templates/coin.json".
    registry.Class<Template>("Platform.Template", "Platform").Attribute(TemplateAssetAttribute{});
    // Describing a class does not cover fields that refer to it; Ref<GameObject> and
    // Ref<Transform> are registered separately. A new component type that other components refer
    // to needs such a line too.
    RegisterObjectReference<GameObject>(registry);
    RegisterObjectReference<Transform>(registry);

    // Files write the member's name, not its number, so the C++ values can change without touching
    // content.
    registry.Enum<RigidbodyInterpolation>("Platform.RigidbodyInterpolation", "Platform")
        .Member("None", RigidbodyInterpolation::None)
        .Member("Interpolate", RigidbodyInterpolation::Interpolate);
    // These keys stand directly in the component's object, as in {"type": "Platform.Rigidbody",
    // "mass": 1200}; there is no nested "settings" object.
    registry.Struct<RigidbodySettings>("Platform.RigidbodySettings", "Platform")
        .Field<&RigidbodySettings::mass>("mass")
        .Field<&RigidbodySettings::drag>("drag")
        .Field<&RigidbodySettings::angularDrag>("angularDrag")
        .Field<&RigidbodySettings::useGravity>("useGravity")
        .Field<&RigidbodySettings::isKinematic>("isKinematic")
        .Field<&RigidbodySettings::centerOfMass>("centerOfMass")
        .Field<&RigidbodySettings::interpolation>("interpolation");
    // With "size": [50, 1, 50] the nested vector uses its array form, so the box is 50 wide, 1
    // high and 50 deep.
    registry.Struct<BoxColliderSettings>("Platform.BoxColliderSettings", "Platform")
        .Field<&BoxColliderSettings::center>("center")
        .Field<&BoxColliderSettings::size>("size")
        .Field<&BoxColliderSettings::isTrigger>("isTrigger");
    registry.Struct<SphereColliderSettings>("Platform.SphereColliderSettings", "Platform")
        .Field<&SphereColliderSettings::center>("center")
        .Field<&SphereColliderSettings::radius>("radius")
        .Field<&SphereColliderSettings::isTrigger>("isTrigger");
    registry.Struct<CapsuleColliderSettings>("Platform.CapsuleColliderSettings", "Platform")
        .Field<&CapsuleColliderSettings::center>("center")
        .Field<&CapsuleColliderSettings::radius>("radius")
        .Field<&CapsuleColliderSettings::height>("height")
        .Field<&CapsuleColliderSettings::direction>("direction")
        .Field<&CapsuleColliderSettings::isTrigger>("isTrigger");
    // The spring and the friction curve come before WheelParams, which holds one spring and two
    // curves. As an array, a spring is [spring, damper, targetPosition].
    registry.Struct<Physics::JointSpring>("Platform.JointSpring", "Platform")
        .Field<&Physics::JointSpring::spring>("spring")
        .Field<&Physics::JointSpring::damper>("damper")
        .Field<&Physics::JointSpring::targetPosition>("targetPosition");
    // Five numbers in this order make up the array form. The object form with named fields is
    // easier to read in a file and does not depend on the order.
    registry.Struct<Physics::WheelFrictionCurve>("Platform.WheelFrictionCurve", "Platform")
        .Field<&Physics::WheelFrictionCurve::extremumSlip>("extremumSlip")
        .Field<&Physics::WheelFrictionCurve::extremumValue>("extremumValue")
        .Field<&Physics::WheelFrictionCurve::asymptoteSlip>("asymptoteSlip")
        .Field<&Physics::WheelFrictionCurve::asymptoteValue>("asymptoteValue")
        .Field<&Physics::WheelFrictionCurve::stiffness>("stiffness");
    registry.Struct<Physics::WheelParams>("Platform.WheelParams", "Platform")
        .Field<&Physics::WheelParams::radius>("radius")
        .Field<&Physics::WheelParams::mass>("mass")
        .Field<&Physics::WheelParams::wheelDampingRate>("wheelDampingRate")
        .Field<&Physics::WheelParams::suspensionDistance>("suspensionDistance")
        .Field<&Physics::WheelParams::forceAppPointDistance>("forceAppPointDistance")
        .Field<&Physics::WheelParams::suspensionSpring>("suspensionSpring")
        .Field<&Physics::WheelParams::forwardFriction>("forwardFriction")
        .Field<&Physics::WheelParams::sidewaysFriction>("sidewaysFriction");
    // The base supplies radius, suspension and friction; only the centre is described here.
    // Without the Base call, a wheel's file could set nothing but "center".
    registry.Struct<WheelColliderSettings>("Platform.WheelColliderSettings", "Platform")
        .Base<Physics::WheelParams>()
        .Field<&WheelColliderSettings::center>("center");

    // Each line ties a component to the settings struct it is configured with. The settings are
    // read as a whole and then handed to the component, so its members are not registered as
    // fields.
    RegisterConfiguredComponent<Rigidbody, RigidbodySettings>(registry, "Platform.Rigidbody", "Platform");
    RegisterConfiguredComponent<BoxCollider, BoxColliderSettings>(registry, "Platform.BoxCollider", "Platform");
    RegisterConfiguredComponent<SphereCollider, SphereColliderSettings>(registry, "Platform.SphereCollider", "Platform");
    RegisterConfiguredComponent<CapsuleCollider, CapsuleColliderSettings>(registry, "Platform.CapsuleCollider",
                                                                          "Platform");
    RegisterConfiguredComponent<WheelCollider, WheelColliderSettings>(registry, "Platform.WheelCollider", "Platform");
    // Allows Ref<Rigidbody> fields. This function registers no such reference for the collider
    // types.
    RegisterObjectReference<Rigidbody>(registry);

    Internal::RegisterInterfaceTypes(registry);

    // What the scene is drawn from and in (after the interface types, which hold the colour).
    RegisterComponent<Camera>(registry, "Platform.Camera", "Platform")
        .Field<&Camera::fieldOfView>("fieldOfView")
        .Field<&Camera::nearClipPlane>("nearClipPlane")
        .Field<&Camera::farClipPlane>("farClipPlane")
        .Field<&Camera::depth>("depth")
        .Field<&Camera::backgroundColor>("backgroundColor");
    RegisterObjectReference<Camera>(registry);
    // Unlike the colliders, the renderer has its own member set directly, and the colour is the
    // only one a file can reach.
    RegisterComponent<MeshRenderer>(registry, "Platform.MeshRenderer", "Platform").Field<&MeshRenderer::color>("color");
    RegisterObjectReference<MeshRenderer>(registry);

    // What moves objects by clips: keys, tracks and marks, the clips, the state machine, then its component.
    registry.Struct<Quaternion>("Platform.Quaternion", "Platform")
        .Field<&Quaternion::x>("x")
        .Field<&Quaternion::y>("y")
        .Field<&Quaternion::z>("z")
        .Field<&Quaternion::w>("w");
    // The time comes first, so a key written as an array is [time, value]; the rotation key below
    // follows the same order.
    registry.Struct<AnimationVectorKey>("Platform.AnimationVectorKey", "Platform")
        .Field<&AnimationVectorKey::time>("time")
        .Field<&AnimationVectorKey::value>("value");
    registry.Struct<AnimationRotationKey>("Platform.AnimationRotationKey", "Platform")
        .Field<&AnimationRotationKey::time>("time")
        .Field<&AnimationRotationKey::value>("value");
    // Rotation can be given as Euler angles or as a quaternion, through two separate fields. As
    // none is required, a track may list only the channels it needs.
    registry.Struct<AnimationTrack>("Platform.AnimationTrack", "Platform")
        .Field<&AnimationTrack::path>("path")
        .Field<&AnimationTrack::localPosition>("localPosition")
        .Field<&AnimationTrack::localEulerAngles>("localEulerAngles")
        .Field<&AnimationTrack::localRotation>("localRotation")
        .Field<&AnimationTrack::localScale>("localScale");
    registry.Struct<AnimationClipEvent>("Platform.AnimationClipEvent", "Platform")
        .Field<&AnimationClipEvent::time>("time")
        .Field<&AnimationClipEvent::functionName>("functionName");
    // Holds the tracks and events described just above as lists, which files write as arrays.
    registry.Struct<AnimationClip>("Platform.AnimationClip", "Platform")
        .Field<&AnimationClip::length>("length")
        .Field<&AnimationClip::loop>("loop")
        .Field<&AnimationClip::tracks>("tracks")
        .Field<&AnimationClip::events>("events");
    registry.Struct<AnimatorState>("Platform.AnimatorState", "Platform")
        .Field<&AnimatorState::name>("name")
        .Field<&AnimatorState::clip>("clip");
    // The array form is [from, to, parameter, value]; swapping the first two here would reverse
    // transitions written that way.
    registry.Struct<AnimatorTransition>("Platform.AnimatorTransition", "Platform")
        .Field<&AnimatorTransition::from>("from")
        .Field<&AnimatorTransition::to>("to")
        .Field<&AnimatorTransition::parameter>("parameter")
        .Field<&AnimatorTransition::value>("value");
    registry.Struct<AnimatorController>("Platform.AnimatorController", "Platform")
        .Field<&AnimatorController::entryState>("entryState")
        .Field<&AnimatorController::states>("states")
        .Field<&AnimatorController::transitions>("transitions");
    // The speed and the controller are set directly on the component, with no settings struct
    // between them and the file.
    RegisterComponent<Animator>(registry, "Platform.Animator", "Platform")
        .Field<&Animator::speed>("speed")
        .Field<&Animator::controller>("controller");
    RegisterObjectReference<Animator>(registry);
}

} // namespace Mirvalen::Content
