// StreamingAssets: files shipped with the game that are read by their relative path with extension, under
// Application::StreamingAssetsPath().
//
//   if (auto text = Platform::StreamingAssets::ReadText("Core/config.json")) Use(*text);
//   auto bytes = Platform::StreamingAssets::ReadBytes("Videos/intro.bin");
//   bool present = Platform::StreamingAssets::Exists("Core/config.json");
//
// A missing file answers empty (or false) without a log entry; an absolute path or one with ".." is refused with a
// logged error. An empty file is an empty text, not a missing one: deciding that is up to the caller. Safe from any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class StreamingAssets {
public:
    static bool Exists(std::string_view relativePath);
    // The file's text (UTF-8; a leading byte-order mark dropped).
    static std::optional<std::string> ReadText(std::string_view relativePath);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view relativePath);
};

} // namespace Platform
