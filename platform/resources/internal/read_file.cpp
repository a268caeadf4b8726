/*
 * Reads a file in two layers. ReadFileBytes checks what the path points at before opening it, then
 * collects the content in chunks, and ReadFileText builds on its result. Failures come back as an
 * empty optional, with the reason going to the log through LogReadError. CheckRelativePath is the
 * separate gate that callers pass content paths through before they build a file path.
 */
#include "platform/resources/internal/read_file.h"

#include <fstream>
#include <system_error>

#include "platform/log/engine_log.h"
#include "platform/resources/relative_path.h"

namespace Platform::Internal {
namespace {

void LogReadError(std::string_view what, const std::filesystem::path& file, std::string_view reason)
{
    EngineLog::Error(std::string(what) + " '" + file.string() + "' could not be read: " + std::string(reason));
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file, std::string_view what)
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // This must come before the regular-file test: an absent file is not regular either, and would
    // be logged instead of answering empty silently.
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status)) {
        LogReadError(what, file, "not a regular file");
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        LogReadError(what, file, "cannot open it");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    char buffer[64 * 1024];
    // The last chunk is usually short: read() then reports failure although gcount() still holds
    // bytes to keep. A 100 KiB file gives 65536 bytes, then 36864 with the stream failed, then 0,
    // which ends the loop.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + stream.gcount());
    }
    // Reaching the end also sets the fail state, so only bad() tells a broken read from a finished
    // one. The bytes gathered so far are dropped, not returned as a shortened file.
    if (stream.bad()) {
        LogReadError(what, file, "input/output error");
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file, std::string_view what)
{
    auto bytes = ReadFileBytes(file, what);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    // A file holding nothing but the mark becomes an empty text, which still differs from the
    // empty optional of a failed read.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

bool CheckRelativePath(std::string_view path, std::string_view what)
{
    if (IsSafeRelativePath(path)) return true;
    EngineLog::Error(std::string(what) + " path '" + std::string(path) +
                     "' refused: it must be a non-empty relative path without '..'");
    return false;
}

} // namespace Platform::Internal
