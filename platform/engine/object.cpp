/*
 * Gives each object a process-wide id and a liveness record, shared with its handles, which the
 * destructor marks as dead.
 */
#include "platform/engine/object.h"

#include <atomic>

namespace Platform {
namespace {

std::uint64_t NextInstanceId()
{
    // The first id handed out is 1.
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

Object::Object() : liveness(std::make_shared<Internal::Liveness>(Internal::Liveness{this})), instanceId(NextInstanceId())
{
}

Object::Object(const Object&) : Object() {}

Object::~Object() { liveness->object = nullptr; }

} // namespace Platform
