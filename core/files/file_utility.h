// FileUtility: file reads and writes relative to the application's directories, with one policy for errors.
//
//   FileUtility::WriteTextFile("Patches/last.json", text, TargetDirectory::PersistentDataPath);
//   auto text = FileUtility::ReadTextFile("Patches/last.json", TargetDirectory::PersistentDataPath);
//   auto inPackage = FileUtility::ReadTextFile("Core/config.json", TargetDirectory::StreamingAssets);
//
// Paths: a relative path is resolved by GetGlobalPathToFile. For every root but Global (whose paths are used as
// given) an absolute path or one with a ".." segment is refused with a logged error, so that no path built from a URL,
// a server answer or the configuration leaves its root. Streaming assets live inside the application package: they
// are read through PackageReader, and every write, move or delete there is refused with a logged error.
//
// Errors: access denied, a missing file, a full disk and a sharing violation are absorbed (reads give none; writes,
// moves and directory operations answer false and log an error); other input/output errors are raised through
// Exceptions::Throw (by the diagnostics policy: thrown, or logged and then answered as a failure). DeleteFile lets its
// errors through as std::filesystem::filesystem_error.
//
// Writes are atomic: the bytes go to a temporary file beside the target, are flushed to the disk and then renamed over
// the target, so a failed write leaves the old file whole. All operations are safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/target_directory.h"

namespace Mirvalen::Utility {

class FileUtility {
public:
    static constexpr std::string_view FileProtocol = "file://";
    static constexpr std::string_view DirectorySeparatorString = "/";

    // Global: the path unchanged; DataPath, PersistentDataPath, Cache: the root joined with the path; StreamingAssets:
    // "jar:file://<data path>!/assets" joined with the path. None when the path is refused or the root is unknown.
    static std::optional<std::string> GetGlobalPathToFile(std::string_view relativeFilePath,
                                                          TargetDirectory targetDirectory);

    static bool FileExists(std::string_view relativePath, TargetDirectory targetDirectory);
    static std::optional<std::vector<std::uint8_t>> ReadBinaryFile(std::string_view relativePath,
                                                                   TargetDirectory targetDirectory);
    // The text as UTF-8 (a leading byte-order mark dropped).
    static std::optional<std::string> ReadTextFile(std::string_view relativePath, TargetDirectory targetDirectory);

    // Creates missing parent directories and replaces the file; answers whether the new bytes are in place.
    static bool WriteBinaryFile(std::string_view relativePath, std::span<const std::uint8_t> data,
                                TargetDirectory targetDirectory);
    // Writes UTF-8 without a byte-order mark.
    static bool WriteTextFile(std::string_view relativePath, std::string_view data, TargetDirectory targetDirectory);

    // As WriteBinaryFile, on a pool thread; then `callback` (may be empty) runs on that thread with the result. A
    // refused write (streaming assets) only logs, and the callback is not called.
    using WriteCallback = std::function<void(bool written)>;
    static void WriteBinaryFileAsync(std::string relativePath, std::vector<std::uint8_t> data,
                                     TargetDirectory targetDirectory, WriteCallback callback);
    static void WriteTextFileAsync(std::string relativePath, std::string data, TargetDirectory targetDirectory,
                                   WriteCallback callback);

    static bool DirectoryExists(std::string_view relativeDirectory, TargetDirectory targetDirectory);
    // Creates the directory and its missing parents; answers whether it exists afterwards.
    static bool CreateDirectory(std::string_view relativePath, TargetDirectory targetDirectory);
    // Deletes the file if it exists; its errors reach the caller.
    static void DeleteFile(std::string_view relativePath, TargetDirectory targetDirectory);
    // Deletes the directory with everything in it, if it exists; answers false when that failed.
    static bool DeleteDirectory(std::string_view relativePath, TargetDirectory targetDirectory);
    // Moves the file, creating the target's missing parents. Answers whether it moved: false, without a log, when the
    // source does not exist; false with an error log when the target is occupied.
    static bool MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath,
                         TargetDirectory targetDirectory);

    // Joins the non-empty parts with "/", adding one after a part only when it does not already end with "/" and is
    // not the last part: CombinePath({"a/", "", "b"}) is "a/b".
    static std::string CombinePath(std::initializer_list<std::string_view> paths);
    // A path that contains "://" is returned unchanged; otherwise "file://" is put in front.
    static std::string FixPathFileProtocol(std::string_view filePath);
    // The same path inside the base package of a split installation: ".../pkg.apk!/..." becomes ".../base.apk!/...".
    static std::string GetFilePathInBaseApk(std::string_view streamingAssetsFilePath);

    // A system error code in and out of the 32-bit result form.
    static constexpr std::int32_t GetHResultFromErrorCode(std::int32_t code)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(code) | 0x80070000U);
    }
    static constexpr std::int32_t GetErrorCodeFromHresult(std::int32_t hResult)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(hResult) ^ 0x80070000U);
    }
};

} // namespace Mirvalen::Utility
