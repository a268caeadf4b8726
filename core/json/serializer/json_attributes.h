// The marks the JSON object serializer reads from field and type declarations in the type registry.
//
//   // given: struct Offer { int kind; int id; };
//   registry.Class<Offer>("Mirvalen.Shop.Offer", "Shop")
//       .Field<&Offer::kind>("kind", SerializeToJsonAsStringAttribute{})
//       .NonPublicField<&Offer::id>("id", SerializeToJsonAttribute{}, SerializeToJsonAsAttribute{"offerId"});
#pragma once

#include <string>

namespace Mirvalen::Serialization::Json {

// A non-public field is serialized; a public field with the platform's not-serialized mark is serialized after all.
struct SerializeToJsonAttribute {};
// The field's JSON key is Alias instead of its name.
struct SerializeToJsonAsAttribute {
    std::string Alias;
};
// On a field or an enumeration type: the value is written as a JSON string (an enumeration by its member name).
struct SerializeToJsonAsStringAttribute {};
// The field is never serialized.
struct DontSerializeToJsonAttribute {};
// On a class (inherited) or a field: the object always carries its type name.
struct EncodeInstanceTypeToJsonAttribute {};
// On a collection class: written as an object of its fields instead of as an array.
struct SerializeToJsonDirectlyAttribute {};
// The field's value is taken from the generic data of the configuration node being written.
struct GenericObjectAttribute {};

} // namespace Mirvalen::Serialization::Json
