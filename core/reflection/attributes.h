// The declarations that the framework itself reads from the type registry: former names of a type, and the
// platform's field marks that decide what a serializer stores (modules add their own attribute structs).
//
//   // given: struct Reward { int coins; };
//   registry.Class<Reward>("Rovanta.Reward", "GameScripts")
//       .Attribute(FormerlyKnownAsAttribute{"Rovanta.LevelReward"})
//       .NonPublicField<&Reward::coins>("coins", SerializeFieldAttribute{});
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
