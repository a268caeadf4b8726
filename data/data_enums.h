// The two enumerations of the data configuration: when a container is saved by itself, and how its text is written.
//
//   // given: DataContainerConfiguration configuration; DataContainerDefinition definition; std::string property;
//   // given: void SaveOnEveryChange(const std::string& property);
//   if (configuration.savingMode == SavingMode::Aggresive) SaveOnEveryChange(property);
//   auto format = definition.serializationFormat;  // SerializationFormat::Binary: Base64 of the binary object graph
//   int stored = static_cast<int>(SavingMode::ManualOnly);  // 2: the values are part of the configuration format
#pragma once

#include <cstdint>

namespace Mirvalen::Data {

enum class SavingMode : std::int32_t {
    Minimal = 0,   // saved when the application pauses and when it quits
    Aggresive = 1, // as Minimal, and each property when it is created and whenever it changes (spelled so in data)
    ManualOnly = 2,
};

enum class SerializationFormat : std::int32_t {
    Binary = 0, // the binary object graph as Base64 text
    Json = 1,
};

} // namespace Mirvalen::Data
