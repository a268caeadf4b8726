// BinarySerializer: the data containers' Binary format — the binary object graph (binary_format.h) carried as Base64
// text. The asynchronous forms take the snapshot of the objects (the member tree) on the calling thread, write the
// bytes on a worker and answer on the main thread through ThreadUtility::ExecuteOnMainThread.
//
//   // given: struct Records { std::vector<int> values; }; Records records;
//   std::string text = BinarySerializer::SerializeToString(Reflection::RefOf(records));
//   BinarySerializer::SerializeToStringAsync(Reflection::RefOf(records), [](SerializedText result) { ... });
//   BinarySerializer::SerializeAsync(Reflection::RefOf(records), [](SerializedBytes result) { ... });
//   auto back = BinarySerializer::Deserialize<Records>(text);   // throws for text that is not such a graph
//
// Type names are written module-qualified without version parts and read through the registry, former names
// included. Errors of the synchronous forms reach the caller; an asynchronous one always answers, with the error
// when writing failed on the worker. The worker is replaceable (SetWorker) so that tests decide when it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/reflection/type_registry.h"
#include "data/base64.h"
#include "data/serialization/binary_graph.h"

namespace Mirvalen::Data {

// Where asynchronous serializations write their bytes. Run is called on the main thread; the job may run on any
// thread, once.
class ISerializationWorker {
public:
    virtual ~ISerializationWorker() = default;
    virtual void Run(std::function<void()> job) = 0;
};

// The answers of the asynchronous serializations: the bytes or the text, or none and the error.
struct SerializedBytes {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;
};
struct SerializedText {
    std::optional<std::string> text;
    std::string error;
};

struct BinarySerializer {
    using BytesCallback = std::function<void(SerializedBytes result)>;
    using TextCallback = std::function<void(SerializedText result)>;

    static std::vector<std::uint8_t> Serialize(Reflection::ObjectRef input);
    // Base64 of Serialize; empty for no bytes.
    static std::string SerializeToString(Reflection::ObjectRef input);
    // Takes the snapshot now, writes the bytes on the worker and answers on the main thread; a missing input or
    // callback throws ArgumentNullException at once.
    static void SerializeAsync(Reflection::ObjectRef input, BytesCallback callback);
    // SerializeAsync, answered as Base64 text (empty for no bytes).
    static void SerializeToStringAsync(Reflection::ObjectRef input, TextCallback callback);

    template <typename T>
    static std::shared_ptr<T> Deserialize(std::span<const std::uint8_t> bytes)
    {
        if (bytes.empty()) {
            Exceptions::Throw(ArgumentNullException("input", "Value cannot be null."));
            return nullptr;
        }
        return Serialization::BinaryGraph::Deserialize<T>(bytes);
    }
    template <typename T>
    static std::shared_ptr<T> Deserialize(std::string_view text)
    {
        if (text.empty()) {
            Exceptions::Throw(ArgumentNullException("input", "Value cannot be null."));
            return nullptr;
        }
        std::optional<std::vector<std::uint8_t>> bytes = Base64::Decode(text);
        if (!bytes) throw Serialization::BinaryFormatException("The stored text is not valid Base64.");
        return Deserialize<T>(std::span<const std::uint8_t>(*bytes));
    }

    // Null restores the default: a new thread per serialization. Main thread.
    static void SetWorker(std::shared_ptr<ISerializationWorker> worker);
};

} // namespace Mirvalen::Data
