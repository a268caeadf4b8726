/*
 * Turns objects into bytes or Base64 text, either on the calling thread or through a worker. Both
 * ways build a member tree from the objects and then write that tree; the asynchronous one hands
 * only the writing to the worker. The text methods wrap the byte methods and encode their result.
 */
#include "data/serialization/binary_serializer.h"

#include <exception>
#include <utility>

#include "core/utility/thread_utility.h"

namespace Mirvalen::Data {

using Utility::ThreadUtility;

namespace {

class ThreadPerCallWorker : public ISerializationWorker {
public:
    void Run(std::function<void()> job) override
    {
        ThreadUtility::RunMethodInThread("BinarySerializer", std::move(job));
    }
};

std::shared_ptr<ISerializationWorker>& InstalledWorker()
{
    // Null until SetWorker installs one, and null again if it is given null; SerializeAsync then
    // starts a ThreadPerCallWorker.
    static std::shared_ptr<ISerializationWorker> worker;
    return worker;
}

} // namespace

std::vector<std::uint8_t> BinarySerializer::Serialize(Reflection::ObjectRef input)
{
    if (!input) {
        Exceptions::Throw(ArgumentNullException("input", "Value cannot be null."));
        // Reached only if Throw comes back. SerializeToString turns these empty bytes into an
        // empty string.
        return {};
    }
    return Serialization::WriteMemberTree(Serialization::BuildMemberTree(input));
}

std::string BinarySerializer::SerializeToString(Reflection::ObjectRef input)
{
    const std::vector<std::uint8_t> bytes = Serialize(input);
    return bytes.empty() ? std::string() : Base64::Encode(bytes);
}

void BinarySerializer::SerializeAsync(Reflection::ObjectRef input, BytesCallback callback)
{
    if (!input) throw ArgumentNullException("input", "Value cannot be null.");
    if (!callback) throw ArgumentNullException("callback", "Value cannot be null.");
    // The snapshot is taken here, on the thread that owns the objects; the worker only sees the copy.
    auto tree = std::make_shared<Serialization::MemberTree>(Serialization::BuildMemberTree(input));
    // A copy of the pointer keeps this worker alive through Run even if SetWorker replaces it
    // meanwhile.
    std::shared_ptr<ISerializationWorker> worker = InstalledWorker();
    if (!worker) worker = std::make_shared<ThreadPerCallWorker>();
    // std::function requires a copyable job, and the shared_ptr lets copies of it share one tree.
    worker->Run([tree = std::move(tree), callback = std::move(callback)]() mutable {
        SerializedBytes result;
        try {
            result.bytes = Serialization::WriteMemberTree(*tree);
        } catch (const std::exception& error) {
            // `bytes` stays unset on failure, which is how SerializeToStringAsync tells an error
            // from an empty result.
            result.error = error.what();
        } catch (...) {
            result.error = "Unknown serialization error.";
        }
        // Every serialization answers, also a failed one: its caller is waiting for the result.
        ThreadUtility::ExecuteOnMainThread(
            [callback = std::move(callback), result = std::move(result)]() mutable { callback(std::move(result)); });
    });
}

void BinarySerializer::SerializeToStringAsync(Reflection::ObjectRef input, TextCallback callback)
{
    // Must be checked here: the lambda passed on below is never empty, so the check in
    // SerializeAsync would not notice a missing callback.
    if (!callback) throw ArgumentNullException("callback", "Value cannot be null.");
    SerializeAsync(input, [callback = std::move(callback)](SerializedBytes result) {
        SerializedText text;
        text.error = std::move(result.error);
        if (result.bytes) text.text = result.bytes->empty() ? std::string() : Base64::Encode(*result.bytes);
        callback(std::move(text));
    });
}

void BinarySerializer::SetWorker(std::shared_ptr<ISerializationWorker> worker)
{
    InstalledWorker() = std::move(worker);
}

} // namespace Mirvalen::Data
