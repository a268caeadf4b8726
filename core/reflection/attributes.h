// The declarations that the framework itself reads from the type registry: former names of a type, and the
// platform's field marks that decide what a serializer stores (modules add their own attribute structs).
//
//   registry.Class<DataService>("Mirvalen.Data.DataService", "Data")
//       .Attribute(FormerlyKnownAsAttribute{"Mirvalen.Data.Data"})
//       .Field<&DataService::levelReward>("levelReward", Visibility::Private, SerializeFieldAttribute{});
#pragma once

#include <string>

namespace Mirvalen {

// A name under which older builds stored the type: a full name, with or without its module. A type may carry several;
// derived types do not inherit them.
struct FormerlyKnownAsAttribute {
    std::string PreviousName;
};

} // namespace Mirvalen

namespace Mirvalen::Reflection {

// The platform's general mark that keeps a field out of serialization.
struct NonSerializedAttribute {};
// The engine's marks that make it store a non-public field, by value or by reference.
struct SerializeFieldAttribute {};
struct SerializeReferenceAttribute {};
// The engine's mark that hides a field in the editor's inspector.
struct HideInInspectorAttribute {};

} // namespace Mirvalen::Reflection
