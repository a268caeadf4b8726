// IsSafeRelativePath: whether a path from content or other outside input stays inside the root it is resolved against.
//
//   // given: std::string path; std::filesystem::path root; bool Refuse(const std::string& path);
//   if (!Platform::IsSafeRelativePath(path)) return Refuse(path);
//   auto file = root / path;
//
// Safe means: not empty, relative (no leading "/"), no ".." segment and no NUL character. Separators are "/"; "."
// and empty segments are harmless and allowed. Symbolic links inside the root are trusted: the root is ours.
#pragma once

#include <string_view>

namespace Platform {

bool IsSafeRelativePath(std::string_view path);

} // namespace Platform
