// Resources: text and binary assets shipped with the game, addressed by resource path under the resources folder
// (Application::ResourcesPath(), "assets/Resources" in the game).
//
//   // given: void UseDefaults();
//   std::optional<std::string> config = Platform::Resources::LoadText("Core/config");   // Core/config.json
//   auto packed = Platform::Resources::LoadBytes("Core/compressed_config");               // Core/compressed_config.gz
//   if (!config) UseDefaults();
//
// A resource path names a file without its extension: "Core/config" is the one regular file in "Core" whose name
// without its last extension is "config" (config.json, config.txt, config.bytes, or a file named just "config"). Names
// are case-sensitive. Two such files (config.json and config.txt) make the path ambiguous: a logged error and no
// resource, never a silent pick. A path absent from the resources folder is looked up in the packed-resources folder
// (Application::PackedResourcesPath(): what the build packs, when set). An absent resource answers empty without a log entry (callers try fallbacks); an
// absolute path or one with ".." is refused with a logged error. Safe from any thread; every call reads the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Resources {
public:
    // The file's text (UTF-8; a leading byte-order mark dropped).
    static std::optional<std::string> LoadText(std::string_view resourcePath);
    // The file's bytes unchanged.
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view resourcePath);
    // The file a resource path names, for loaders of other asset kinds (object templates, scenes).
    static std::optional<std::filesystem::path> Find(std::string_view resourcePath);
};

} // namespace Platform
