#include "core/utility/simple_guid.h"

#include <random>

namespace Mirvalen::Utility {
namespace {

// One generator per thread, seeded once from the system's entropy: reseeding from the clock at every call would
// hand out the same identifier to two calls within one clock tick.
std::mt19937_64& Generator()
{
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

} // namespace

std::string SimpleGuid::NewGuid(std::size_t length)
{
    std::uniform_int_distribution<std::size_t> digit(0, Chars.size() - 1);
    std::string guid(length, Chars.front());
    for (auto& c : guid) c = Chars[digit(Generator())];
    return guid;
}

std::string SimpleGuid::FirstGuid(std::size_t length) { return std::string(length, Chars.front()); }

std::string SimpleGuid::NextGuid(std::string_view previousGuid, std::size_t maxLength)
{
    if (previousGuid.empty()) return std::string(1, Chars.front());
    std::string next(previousGuid);
    for (auto i = next.size(); i-- > 0;) {
        if (next[i] == Chars.back()) continue;
        const auto position = Chars.find(next[i]);
        next[i] = position == std::string_view::npos ? Chars.front() : Chars[position + 1];
        for (auto j = i + 1; j < next.size(); ++j) next[j] = Chars.front();
        return next;
    }
    if (maxLength >= 1 && previousGuid.size() >= maxLength) throw GuidLengthException();
    return FirstGuid(previousGuid.size() + 1);
}

std::string SimpleGuid::NextGuidOfLength(std::string_view previousGuid, std::size_t length)
{
    if (previousGuid.empty() || previousGuid.size() < length) return FirstGuid(length);
    return NextGuid(previousGuid, length);
}

} // namespace Mirvalen::Utility
