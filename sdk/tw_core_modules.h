// TWCoreModules and TWSDKVersion: the description of this build — the SDK's version and the version of every
// framework and SDK module it holds, with the build's own identity. Crash reports carry each row as a custom key, and
// the attribution service receives a few of them as additional data.
//
//   for (const auto& [module, version] : Quorvex::Tidewell::TWCoreModules::Modules()) Use(module + "=" + version);
//   std::string promo = Quorvex::Tidewell::TWCoreModules::Version("cross_promo_qarn");   // "3.0.2.0/beta"
//
// The table keeps its order: the 47 module rows, then the three build rows ("Bundle Version", "Product Name",
// "Application Identifier"). Constant; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quorvex::Tidewell {

struct TWSDKVersion {
    static constexpr const char* Version = "1.56";
};

class TWCoreModules {
public:
    using Row = std::pair<std::string, std::string>;
    static const std::vector<Row>& Modules();
    // The row's value; empty for a module the table does not hold.
    static std::string Version(std::string_view module);
};

} // namespace Quorvex::Tidewell
