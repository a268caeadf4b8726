// AdType: the SDK's kind of advertisement. Analytics events carry the member's name ("interstitial", "rewarded").
//
//   std::string kind = Quorvex::Tidewell::ToString(Quorvex::Tidewell::AdType::rewarded);   // "rewarded"
#pragma once

#include <cstdint>
#include <string>

namespace Quorvex::Tidewell {

enum class AdType : std::int32_t { interstitial = 0, rewarded = 1, banner = 2 };

inline std::string ToString(AdType type)
{
    switch (type) {
    case AdType::interstitial: return "interstitial";
    case AdType::rewarded: return "rewarded";
    case AdType::banner: return "banner";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

} // namespace Quorvex::Tidewell
