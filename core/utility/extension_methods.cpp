#include "core/utility/extension_methods.h"

namespace Mirvalen {

std::mt19937& ExtensionMethods::DefaultRandom()
{
    // The platform layer has no random service of its own yet; one generator per thread stands in for it.
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace Mirvalen
