// Writes a configuration subtree into an object through the type registry's field descriptors.
//
// LiveUpdate is the in-place update of a live patch: objects that refuse external updates and value-type objects are
// skipped, an object carrying the polymorphic type marker is left alone, lists grow to the largest index, and each
// updated object that is an IExternalUpdateNotifier is told afterwards. Fill reads a patch subtree into a fresh
// default object that the live update puts where a slot held none: the same walk, without the refusals and without
// notifications, and a type marker may pick a registered type derived from the declared one.
//
//   ObjectUpdater::Apply({node.get(), nodeType}, *patch, ObjectUpdater::Mode::LiveUpdate);
//
// Errors in one part of a patch (unknown field, unparsable value, unsupported dictionary) are logged and skipped; the
// rest is applied. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "core/json/property_tree.h"
#include "core/reflection/field_info.h"

namespace Mirvalen::Internal::ObjectUpdater {

enum class Mode { LiveUpdate, Fill };

inline constexpr std::string_view InstanceTypeMarker = "core_InstanceType";

void Apply(Reflection::ObjectRef object, const PropertyTree& patch, Mode mode);

} // namespace Mirvalen::Internal::ObjectUpdater
