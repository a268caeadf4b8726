/*
 * Maps codes to texts and HTTP statuses to codes with stateless functions, callable from any
 * thread.
 */
#include "core/web/file_downloader_status_code.h"

namespace Mirvalen::Web {

std::optional<std::string_view> FileDownloaderStatusCode::GetMessage(std::int32_t statusCode)
{
    switch (statusCode) {
    // The views point at string literals and stay valid for the whole run.
    case Success: return "File has been successfully downloaded.";
    case UnknownError: return "Unknown file downloading error.";
    case Timeout: return "Request timed out.";
    case FileSaveFailed: return "Unknown error while saving file on disk.";
    case NoSpaceOnDisk: return "Not enough space on disk to save file.";
    case FileAlreadyExist:
        return "Destination target file exists. Set OverwriteIfExists to true, if you want to enable file overwrites";
    case BadWebRequest: return "Invalid web request.";
    case WebRequestCanceled: return "Web request has been cancelled.";
    case ServerError: return "Unknown server error.";
    // Callers that dereference the result unchecked, as Download does, must pass a code listed
    // above.
    default: return std::nullopt;
    }
}

std::int32_t FileDownloaderStatusCode::AnalyzeHttpStatusCode(std::int32_t httpStatusCode)
{
    if (httpStatusCode >= 200 && httpStatusCode <= 299) return Success;
    if (httpStatusCode >= 500 && httpStatusCode <= 599) return ServerError;
    // Also takes in 0, 302 and 600, so no status is left without a code.
    return BadWebRequest;
}

} // namespace Mirvalen::Web
