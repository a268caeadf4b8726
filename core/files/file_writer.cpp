/*
 * Writes a file through raw POSIX calls and keeps the first errno that occurs. The constructor
 * opens the descriptor, Write appends to it, and Finish syncs and closes it; the destructor closes
 * only what Finish has not. TemporarySibling supplies a path to write to before a rename.
 */
#include "core/files/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>

namespace Mirvalen::Utility::Internal {

FileWriter::FileWriter(const std::filesystem::path& path)
{
    descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) error = std::error_code(errno, std::generic_category());
}

FileWriter::~FileWriter()
{
    if (descriptor >= 0) ::close(descriptor);
}

bool FileWriter::Write(const void* data, std::size_t size)
{
    if (error) return false;
    const auto* bytes = static_cast<const char*>(data);
    // A write may take only part of the buffer, so the loop advances by what was accepted: 100
    // bytes with 60 taken leaves 40 for the next pass. EINTR means a signal interrupted the call
    // before anything was written, so it is retried.
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = std::error_code(errno, std::generic_category());
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FileWriter::Finish()
{
    if (descriptor < 0) return false;
    if (!error && ::fsync(descriptor) != 0) error = std::error_code(errno, std::generic_category());
    // The close runs even after an earlier error, so the descriptor is not leaked, but its own
    // failure never replaces that first error.
    if (::close(descriptor) != 0 && !error) error = std::error_code(errno, std::generic_category());
    descriptor = -1;
    return !error;
}

std::filesystem::path TemporarySibling(const std::filesystem::path& target)
{
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The generator is per thread and needs no lock; the counter is shared, and relaxed order is
    // enough because no other data depends on it.
    const auto tag = random() ^ counter.fetch_add(1, std::memory_order_relaxed);
    auto name = target.filename().string() + "." + std::to_string(tag % 1000000007ULL) + ".tmp";
    // Staying in the target's folder normally keeps both paths on one file system, which rename
    // needs. A tag of 1000000012 for "save.json" gives "save.json.5.tmp".
    return target.parent_path() / name;
}

} // namespace Mirvalen::Utility::Internal
