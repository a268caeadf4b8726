// JsonProperty: a leaf of a tree read from JSON text. It holds the value as text (strings unescaped and without
// quotes, numbers exactly as written, "true", "false", "null") and remembers which JSON kind the text came from, so
// that the writer reproduces it.
//
//   auto price = std::make_shared<JsonProperty>("1.50", JsonObjectType::Number);
//   tree->AddProperty("price", price);
//   Json::GetJsonFromPropertyTree(*tree);   // {"price":1.50}
#pragma once

#include <string>
#include <utility>

#include "core/smart_property.h"

namespace Mirvalen::Serialization::Json {

enum class JsonObjectType { String = 0, Object = 1, Number = 2, Boolean = 3, Array = 4, Null = 5 };

class JsonProperty final : public SmartProperty<std::string> {
public:
    // An empty value of kind String that is written unquoted (and so, by the writer's guard, as "").
    JsonProperty() = default;
    explicit JsonProperty(std::string value) : JsonProperty(std::move(value), JsonObjectType::String) {}
    JsonProperty(std::string value, JsonObjectType objectType)
        : SmartProperty<std::string>(std::in_place, std::move(value)), objectType(objectType),
          enquoteValue(objectType == JsonObjectType::String)
    {
    }

    JsonObjectType ObjectType() const { return objectType; }
    void SetObjectType(JsonObjectType value) { objectType = value; }
    // Whether the writer puts the value in quotes. Unquoted values are written raw only when they are a JSON
    // number or literal, so a leaf never makes the written document invalid.
    bool EnquoteValue() const { return enquoteValue; }
    void SetEnquoteValue(bool value) { enquoteValue = value; }

private:
    JsonObjectType objectType = JsonObjectType::String;
    bool enquoteValue = false;
};

} // namespace Mirvalen::Serialization::Json
