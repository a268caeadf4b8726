// FileWriter: writes one new file through POSIX calls and keeps the first error, for the atomic-replace writes.
//
//   // given: std::filesystem::path temporaryPath, target; std::string bytes;
//   Mirvalen::Utility::Internal::FileWriter writer(temporaryPath);
//   writer.Write(bytes.data(), bytes.size());
//   if (writer.Finish()) std::filesystem::rename(temporaryPath, target);
//
// The file is created (or truncated) on construction; Finish flushes it to the disk and closes it. After the first
// failure every call answers false and Error() tells why (ENOSPC for a full disk, and so on).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace Mirvalen::Utility::Internal {

class FileWriter {
public:
    explicit FileWriter(const std::filesystem::path& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    bool Write(const void* data, std::size_t size);
    // Flushes to the disk and closes; answers whether every step so far succeeded.
    bool Finish();
    bool Ok() const { return !error; }
    const std::error_code& Error() const { return error; }

private:
    int descriptor = -1;
    std::error_code error;
};

// A sibling of `target` that no other writer uses: "<name>.<random>.tmp".
std::filesystem::path TemporarySibling(const std::filesystem::path& target);

} // namespace Mirvalen::Utility::Internal
