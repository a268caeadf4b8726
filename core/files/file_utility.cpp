/*
 * Resolves a path against an application root, then reads, writes, moves or deletes there through
 * std::filesystem. Disk operations get their full path from Resolve or ResolveForChange, where an
 * empty string means refused, and stop on it before they touch the disk. Streaming assets take
 * another route: reads go through PackageReader, and changes are refused. Failed writes and
 * directory changes meet in HandleError, which logs the expected errors and passes the rest to
 * Exceptions::Throw; since that may return, callers still give a failure result.
 */
#include "core/files/file_utility.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/files/file_writer.h"
#include "core/files/internal/path_rules.h"
#include "core/files/package_reader.h"
#include "core/files/worker_pool.h"
#include "core/logging/log.h"
#include "platform/resources/application.h"

namespace Mirvalen::Utility {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view StreamingWriteRefusal = "You can't write to Streaming assets in runtime!";
constexpr std::string_view StreamingModifyRefusal = "You can't modify Streaming Assets in runtime!";

// Access denied, a missing file, a full disk, a sharing violation: the failures a caller is expected to live with.
bool IsAbsorbed(const std::error_code& error)
{
    // The case labels are errno values, and the same number in another category means a different
    // error, so the category is checked too. EIO and ENOTDIR, for example, are not listed and so
    // reach Exceptions::Throw.
    switch (error.value()) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOSPC:
    case EDQUOT:
    case EBUSY:
    case ETXTBSY: return error.category() == std::generic_category() || error.category() == std::system_category();
    default: return false;
    }
}

// The one error policy of the file operations. `report` logs absorbed failures (writes and directory changes, whose
// callers must learn that nothing was stored); reads stay quiet and simply give none.
void HandleError(const std::error_code& error, std::string_view operation, const std::string& path, bool report)
{
    if (IsAbsorbed(error)) {
        if (report) Log::Error(std::string(operation) + " failed for \"" + path + "\": " + error.message());
        return;
    }
    Exceptions::Throw(fs::filesystem_error(std::string(operation), fs::path(path), error));
}

// Answers whether the operation succeeded, after applying the policy to its error.
bool Check(const std::error_code& error, std::string_view operation, const std::string& path)
{
    if (error) HandleError(error, operation, path, true);
    return !error;
}

// Folds a refused path into an empty string. An empty Global path gives the same result, because
// it is returned as given, so callers need only one test.
std::string Resolve(std::string_view relativePath, TargetDirectory targetDirectory)
{
    return FileUtility::GetGlobalPathToFile(relativePath, targetDirectory).value_or(std::string());
}

// Resolves the path of a change to the file tree (not a write); empty when it is refused.
std::string ResolveForChange(std::string_view relativePath, TargetDirectory targetDirectory)
{
    if (targetDirectory == TargetDirectory::StreamingAssets) {
        Log::Error(StreamingModifyRefusal);
        return {};
    }
    return Resolve(relativePath, targetDirectory);
}

// Makes the parent folder of `target` exist; answers false (after logging) when it cannot.
bool PrepareParent(const std::string& target, std::string_view operation)
{
    const fs::path parent = fs::path(target).parent_path();
    // A bare name such as "a.txt" under Global has no parent part, so it ends here; a write or
    // move needs a target with a folder in its path.
    if (parent.empty()) {
        Log::Error("Can't get parent directory of target path " + target);
        return false;
    }
    std::error_code error;
    fs::create_directories(parent, error);
    return Check(error, operation, target);
}

// Writes to a sibling file and renames it over the target only after Finish succeeds, so until
// then the old file is untouched. A sibling shares the target's folder, which keeps the rename
// within one file system.
bool WriteResolved(const std::string& target, std::span<const std::uint8_t> data)
{
    if (!PrepareParent(target, "Writing a file")) return false;
    const fs::path temporary = Internal::TemporarySibling(target);
    Internal::FileWriter writer(temporary);
    writer.Write(data.data(), data.size());
    std::error_code error;
    if (writer.Finish()) fs::rename(temporary, target, error);
    // When writing or Finish failed, no rename ran and error is still empty, so the writer's own
    // error is taken over.
    if (!writer.Ok()) error = writer.Error();
    if (!error) return true;
    std::error_code ignored;
    // The leftover is removed before HandleError, which may throw and skip whatever follows. A
    // failure of the removal goes to a separate variable so that it can't replace the cause.
    fs::remove(temporary, ignored);
    HandleError(error, "Writing a file", target, true);
    return false;
}

std::optional<std::vector<std::uint8_t>> ReadFromDisk(const std::string& path)
{
    std::error_code error;
    // A missing path, a folder or a failed lookup ends here as a quiet none, without reaching the
    // error policy.
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        HandleError(std::error_code(errno, std::generic_category()), "Reading a file", path, false);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        HandleError(std::make_error_code(std::errc::io_error), "Reading a file", path, false);
        return std::nullopt;
    }
    return bytes;
}

std::string WithoutByteOrderMark(std::string text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

// Streaming assets are tried in the package and then in the base package of a split installation.
template <typename Read>
auto ReadFromPackage(std::string_view relativePath, Read read) -> decltype(read(std::string_view()))
{
    const auto url = FileUtility::GetGlobalPathToFile(relativePath, TargetDirectory::StreamingAssets);
    if (!url) return std::nullopt;
    // The callback runs at most once. If the file exists in the first package, its result is
    // final, even when it is none, and the base package is not tried.
    if (PackageReader::Exists(*url)) return read(*url);
    const auto baseUrl = FileUtility::GetFilePathInBaseApk(*url);
    if (PackageReader::Exists(baseUrl)) return read(baseUrl);
    return std::nullopt;
}

} // namespace

std::optional<std::string> FileUtility::GetGlobalPathToFile(std::string_view relativeFilePath,
                                                            TargetDirectory targetDirectory)
{
    fs::path root;
    switch (targetDirectory) {
    // Global returns before the check below, so absolute paths and ".." segments pass through
    // unchanged.
    case TargetDirectory::Global: return std::string(relativeFilePath);
    case TargetDirectory::DataPath: root = Platform::Application::DataPath(); break;
    case TargetDirectory::PersistentDataPath: root = Platform::Application::PersistentDataPath(); break;
    case TargetDirectory::Cache: root = Platform::Application::TemporaryCachePath(); break;
    case TargetDirectory::StreamingAssets:
        root = "jar:file://" + Platform::Application::DataPath().string() + "!/assets";
        break;
    default:
        Exceptions::Throw(ArgumentOutOfRangeException(
            "targetDirectory", "Unknown target directory " + std::to_string(static_cast<int>(targetDirectory))));
        return std::nullopt;
    }
    if (!Internal::StaysInsideRoot(relativeFilePath)) {
        Log::Error("Refused file path \"" + std::string(relativeFilePath) +
                   "\": a path inside an application directory may not be absolute or contain \"..\".");
        return std::nullopt;
    }
    // Joining an empty path would add a trailing separator: "/persistent" would become
    // "/persistent/".
    if (relativeFilePath.empty()) return root.string();
    return (root / fs::path(relativeFilePath)).string();
}

bool FileUtility::FileExists(std::string_view relativePath, TargetDirectory targetDirectory)
{
    if (targetDirectory == TargetDirectory::StreamingAssets) {
        // The callback ignores the URL and only marks that one of the two packages has the file,
        // so no content is asked for.
        return ReadFromPackage(relativePath, [](std::string_view) { return std::optional<bool>(true); }).has_value();
    }
    const auto path = Resolve(relativePath, targetDirectory);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

std::optional<std::vector<std::uint8_t>> FileUtility::ReadBinaryFile(std::string_view relativePath,
                                                                     TargetDirectory targetDirectory)
{
    if (targetDirectory == TargetDirectory::StreamingAssets) {
        return ReadFromPackage(relativePath, [](std::string_view url) { return PackageReader::ReadAll(url); });
    }
    const auto path = Resolve(relativePath, targetDirectory);
    if (path.empty()) return std::nullopt;
    return ReadFromDisk(path);
}

std::optional<std::string> FileUtility::ReadTextFile(std::string_view relativePath, TargetDirectory targetDirectory)
{
    if (targetDirectory == TargetDirectory::StreamingAssets) {
        // Package text comes through ReadLines, not ReadAll, so its line ends can differ from the
        // stored bytes; text from the disk keeps them.
        auto text = ReadFromPackage(relativePath, [](std::string_view url) { return PackageReader::ReadLines(url); });
        if (text) return WithoutByteOrderMark(std::move(*text));
        return std::nullopt;
    }
    auto bytes = ReadBinaryFile(relativePath, targetDirectory);
    if (!bytes) return std::nullopt;
    return WithoutByteOrderMark(std::string(bytes->begin(), bytes->end()));
}

bool FileUtility::WriteBinaryFile(std::string_view relativePath, std::span<const std::uint8_t> data,
                                  TargetDirectory targetDirectory)
{
    if (targetDirectory == TargetDirectory::StreamingAssets) {
        Log::Error(StreamingWriteRefusal);
        return false;
    }
    const auto target = Resolve(relativePath, targetDirectory);
    return !target.empty() && WriteResolved(target, data);
}

bool FileUtility::WriteTextFile(std::string_view relativePath, std::string_view data, TargetDirectory targetDirectory)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    return WriteBinaryFile(relativePath, std::span<const std::uint8_t>(bytes, data.size()), targetDirectory);
}

void FileUtility::WriteBinaryFileAsync(std::string relativePath, std::vector<std::uint8_t> data,
                                       TargetDirectory targetDirectory, WriteCallback callback)
{
    if (targetDirectory == TargetDirectory::StreamingAssets) {
        Log::Error(StreamingWriteRefusal);
        return;
    }
    // The task owns its path, bytes and callback, since the caller's may be gone by the time it
    // runs. The path is resolved on the worker, so a refused one reaches the callback as false.
    Internal::WorkerPool::Shared().Post(
        [relativePath = std::move(relativePath), data = std::move(data), targetDirectory,
         callback = std::move(callback)]() mutable {
            const bool written = WriteBinaryFile(relativePath, data, targetDirectory);
            if (auto done = std::move(callback)) done(written);
        });
}

void FileUtility::WriteTextFileAsync(std::string relativePath, std::string data, TargetDirectory targetDirectory,
                                     WriteCallback callback)
{
    WriteBinaryFileAsync(std::move(relativePath), std::vector<std::uint8_t>(data.begin(), data.end()), targetDirectory,
                         std::move(callback));
}

bool FileUtility::DirectoryExists(std::string_view relativeDirectory, TargetDirectory targetDirectory)
{
    const auto path = Resolve(relativeDirectory, targetDirectory);
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

bool FileUtility::CreateDirectory(std::string_view relativePath, TargetDirectory targetDirectory)
{
    const auto path = ResolveForChange(relativePath, targetDirectory);
    if (path.empty()) return false;
    std::error_code error;
    // For a folder that already exists create_directories returns false without an error, so its
    // return value is not used and the error code gives the answer.
    fs::create_directories(path, error);
    return Check(error, "Creating a directory", path);
}

void FileUtility::DeleteFile(std::string_view relativePath, TargetDirectory targetDirectory)
{
    const auto path = ResolveForChange(relativePath, targetDirectory);
    if (path.empty()) return;
    // The overloads without an error code throw, which is how errors reach the caller here. A
    // missing file or a folder fails the first test and is left alone.
    if (fs::is_regular_file(path)) fs::remove(path);
}

bool FileUtility::DeleteDirectory(std::string_view relativePath, TargetDirectory targetDirectory)
{
    const auto path = ResolveForChange(relativePath, targetDirectory);
    if (path.empty()) return false;
    std::error_code error;
    // A missing folder counts as success, since nothing is left to delete; other lookup errors
    // answer false without a log.
    if (!fs::is_directory(path, error)) return !error || error == std::errc::no_such_file_or_directory;
    fs::remove_all(path, error);
    return Check(error, "Deleting a directory", path);
}

bool FileUtility::MoveFile(std::string_view oldRelativePath, std::string_view newRelativePath,
                           TargetDirectory targetDirectory)
{
    const auto source = ResolveForChange(oldRelativePath, targetDirectory);
    // Returning before the target is resolved means that a move refused for its source logs one
    // error, not two.
    if (source.empty()) return false;
    const auto target = Resolve(newRelativePath, targetDirectory);
    if (source.empty() || target.empty()) return false;
    std::error_code error;
    if (!fs::is_regular_file(source, error)) return false;
    // On POSIX a rename silently replaces an existing file, so an occupied target is refused
    // first.
    if (fs::exists(target, error)) {
        Log::Error("Cannot move file to the occupied path.");
        return false;
    }
    if (!PrepareParent(target, "Moving a file")) return false;
    fs::rename(source, target, error);
    if (error == std::errc::cross_device_link) {
        // Another file system: copy, then remove the source once the copy is whole.
        error.clear();
        if (fs::copy_file(source, target, error)) fs::remove(source, error);
    }
    return Check(error, "Moving a file", target);
}

std::string FileUtility::CombinePath(std::initializer_list<std::string_view> paths)
{
    std::string combined;
    std::size_t index = 0;
    for (auto part : paths) {
        // Counting before the empty test makes index the position in the whole list. {"a", ""}
        // therefore gives "a/": "a" is part 1 of 2 and gets its separator, then the empty part is
        // skipped.
        ++index;
        if (part.empty()) continue;
        combined += part;
        if (index < paths.size() && !part.ends_with('/')) combined += DirectorySeparatorString;
    }
    return combined;
}

std::string FileUtility::FixPathFileProtocol(std::string_view filePath)
{
    if (filePath.find("://") != std::string_view::npos) return std::string(filePath);
    return std::string(FileProtocol) + std::string(filePath);
}

std::string FileUtility::GetFilePathInBaseApk(std::string_view streamingAssetsFilePath)
{
    // The cast is needed because isalnum is undefined for negative values. Bytes from 0x80 up
    // count as name characters, so UTF-8 names stay whole.
    auto isNameChar = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) != 0 || c == '_' || c == '.' || u >= 0x80;
    };
    const std::string_view text = streamingAssetsFilePath;
    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        result += text[position];
        if (text[position] != '/') {
            ++position;
            continue;
        }
        // The longest run of name characters after this "/" that is directly followed by ".apk".
        std::size_t end = position + 1;
        while (end < text.size() && isNameChar(text[end])) ++end;
        std::size_t nameEnd = std::string_view::npos;
        // Going backwards from the end of the run makes the longest name win: in "/a.apk.apk" the
        // name is "a.apk", not "a", and the result is "/base.apk". Stopping above position + 1
        // demands at least one name character, so "/.apk" stays as it is.
        for (std::size_t candidate = end; candidate > position + 1; --candidate) {
            if (text.substr(candidate, 4) == ".apk") {
                nameEnd = candidate;
                break;
            }
        }
        if (nameEnd == std::string_view::npos) {
            ++position;
            continue;
        }
        result += "base";
        // Only the name is skipped; the outer loop then copies ".apk" and goes on from there.
        position = nameEnd;
    }
    return result;
}

} // namespace Mirvalen::Utility
