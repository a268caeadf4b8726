/*
 * Inflates a gzip buffer chunk by chunk into a string and returns it only if the stream reached
 * its proper end within the limit.
 */
#include "core/config/internal/gzip.h"

#include <zlib.h>

#include <array>
#include <climits>

namespace Mirvalen::Internal {

std::optional<std::string> GunzipToString(std::span<const std::uint8_t> data, std::size_t limit)
{
    // zlib counts input in an unsigned int; a larger size would be cut short by the cast below.
    if (data.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    // 16 + MAX_WBITS: accept the gzip wrapper only.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());

    std::string out;
    std::array<char, 16384> chunk{};
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        // Leaves the loop instead of returning, so that inflateEnd still releases the state.
        if (status != Z_OK && status != Z_STREAM_END) break;
        const std::size_t produced = chunk.size() - stream.avail_out;
        // Checked before appending, so the result never grows past the limit; exactly `limit`
        // bytes are accepted.
        if (out.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk.data(), produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) status = Z_BUF_ERROR; // truncated stream
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

} // namespace Mirvalen::Internal
