/*
 * Turns PNG or JPEG bytes into tightly packed 8-bit pixels, choosing the decoder by the leading
 * bytes. Both decoders read the header first and refuse an unfit size before the pixel buffer is
 * allocated. libpng reports failure by return value, while libjpeg calls back into handlers that
 * jump out of the decoding function. Either way the caller gets an empty result and a reason
 * prefixed with the format.
 */
#include "platform/graphics/internal/image_decoder.h"

// jpeglib.h needs the definitions of stdio.h first.
#include <cstdio>

#include <csetjmp>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace Platform::Internal {

namespace {

constexpr std::uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t JpegSignature[] = {0xFF, 0xD8, 0xFF};

// The length is compared first, so short or empty data never reaches memcmp.
bool StartsWith(std::span<const std::uint8_t> data, std::span<const std::uint8_t> prefix)
{
    return data.size() >= prefix.size() && std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

// Bounding both sides also bounds the memory: with a limit of 16384, four channels take at most 1
// GiB.
bool SizeFits(long width, long height, int maxSide)
{
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide;
}

std::string TooLarge(long width, long height, int maxSide)
{
    return "the image is " + std::to_string(width) + " by " + std::to_string(height) + " pixels; at most " +
           std::to_string(maxSide) + " by " + std::to_string(maxSide) + " are decoded";
}

std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> data, int maxSide, std::string& error)
{
    png_image image;
    // libpng's simplified interface requires a zeroed structure with its version set before
    // reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        error = std::string("PNG: ") + image.message;
        return std::nullopt;
    }
    if (!SizeFits(image.width, image.height, maxSide)) {
        error = "PNG: " + TooLarge(image.width, image.height, maxSide);
        // A successful begin leaves decoder state attached to the image, which an early exit has
        // to release; a completed read releases it itself.
        png_image_free(&image);
        return std::nullopt;
    }
    // Asks libpng to convert whatever the file holds to RGBA. It must be set before
    // PNG_IMAGE_SIZE, which depends on it: 3 by 2 pixels give 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage decoded{static_cast<int>(image.width), static_cast<int>(image.height), 4, {}};
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding; no background colour is needed because alpha
    // is kept.
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the decoder's set-up point.
// A premature end of the data is only a warning to libjpeg (it pads the image with grey); here it is a failure.
struct JpegErrors {
    // Must stay the first member: the handlers receive a pointer to it and cast that to the whole
    // JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// Formats the message into the struct before jumping, as the decoder is destroyed before the text
// is read.
void OnJpegError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Negative levels are warnings and the rest is tracing. An early end is only noted here; decoding
// runs on and the flag is judged at the end.
void OnJpegMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

// Only trivially destructible locals live in this frame between setjmp and a possible longjmp; the pixels belong to
// the caller's `decoded`, which outlives the jump.
bool DecodeJpegInto(const std::uint8_t* data, std::size_t size, int maxSide, DecodedImage* decoded, std::string* error)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    std::memset(&errors, 0, sizeof errors);
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &OnJpegError;
    errors.manager.emit_message = &OnJpegMessage;
    // Set before the decoder is created, since an error in any later libjpeg call jumps here.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        *error = std::string("JPEG: ") + errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!SizeFits(static_cast<long>(info.image_width), static_cast<long>(info.image_height), maxSide)) {
        *error = "JPEG: " + TooLarge(static_cast<long>(info.image_width), static_cast<long>(info.image_height), maxSide);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Goes between reading the header, which sets defaults, and starting decompression. The stride
    // of three bytes per pixel relies on it, for greyscale files too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    decoded->width = static_cast<int>(info.output_width);
    decoded->height = static_cast<int>(info.output_height);
    decoded->channels = 3;
    decoded->pixels.resize(stride * info.output_height);
    // Each read advances output_scanline, so the row pointer is worked out afresh every time.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded->pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The padded image has been written out by now, so the caller must drop `decoded` when this
    // returns false.
    if (errors.truncated) {
        *error = "JPEG: the image data ends before the image does";
        return false;
    }
    return true;
}

} // namespace

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> data, int maxSide, std::string& error)
{
    if (StartsWith(data, PngSignature)) return DecodePng(data, maxSide, error);
    if (StartsWith(data, JpegSignature)) {
        DecodedImage decoded;
        if (!DecodeJpegInto(data.data(), data.size(), maxSide, &decoded, &error)) return std::nullopt;
        return decoded;
    }
    error = "the bytes are neither a PNG nor a JPEG image";
    return std::nullopt;
}

} // namespace Platform::Internal
