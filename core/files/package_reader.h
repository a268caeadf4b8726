// PackageReader: reads files inside an application package, addressed as "jar:file://<package>!/assets/<path>".
//
//   // given: std::string splitDirectory;
//   PackageReader::Mount("/data/app/base.apk", splitDirectory);  // a second package, e.g. of a split installation
//   if (PackageReader::Exists(url)) auto bytes = PackageReader::ReadAll(url);
//   auto text = PackageReader::ReadLines(url);  // every line followed by "\n"
//
// Our packages are folders: the package named by the application's data path is its streaming-assets folder; other
// packages are the folders mounted for them. A file exists when at least one byte can be read from it, so an empty
// file counts as missing. Paths inside a package may not contain ".." segments. Safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Mirvalen::Utility {

class PackageReader {
public:
    static void Mount(std::string packagePath, std::filesystem::path folder);
    static void UnmountAll();

    static bool Exists(std::string_view url);
    static std::optional<std::vector<std::uint8_t>> ReadAll(std::string_view url);
    // Line by line; every line, the last included, is followed by "\n" (a "\r\n" ending becomes "\n").
    static std::optional<std::string> ReadLines(std::string_view url);
};

} // namespace Mirvalen::Utility
