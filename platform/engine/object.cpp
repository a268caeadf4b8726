#include "platform/engine/object.h"

namespace Platform {
namespace {

std::uint64_t NextInstanceId()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

} // namespace

Object::Object() : liveness(std::make_shared<Internal::Liveness>(Internal::Liveness{this})), instanceId(NextInstanceId())
{
}

Object::Object(const Object&) : Object() {}

Object::~Object() { liveness->object = nullptr; }

} // namespace Platform
