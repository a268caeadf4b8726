/*
 * Translates result codes with two switches, one from a code to its text and one from a file
 * download's code to a code of this table. Both have a default, so an unknown number is accepted
 * too.
 */
#include "core/assets/assets_request_status_code.h"

namespace Mirvalen::Assets {

std::optional<std::string_view> AssetsRequestStatusCode::GetMessage(std::int32_t statusCode)
{
    // The views refer to string literals and stay valid for the whole run.
    // AssetRequest::CancelDownload dereferences the text of 499 without a check, so that case must
    // keep one.
    switch (statusCode) {
    case Success: return "Loading the resource has loaded successfully.";
    case UnknownError: return "Unknown assets request error.";
    case ResourceSaveFailed: return "Unknown error while saving the resource on disk.";
    case NoSpaceOnDisk: return "Not enough space on disk to save the resource.";
    case ResourceLoadFailed: return "Unknown error while loading the resource to memory.";
    case BadWebRequest: return "Invalid web request. Check settings of the resource variant in the config.";
    case WebRequestCanceled: return "Web request has been cancelled.";
    case AlreadyDownloading: return "Already downloading the assets resource by another request.";
    case ClientClosedRequest: return "Client closed the request.";
    case ServerError: return "Unknown server error.";
    default: return std::nullopt;
    }
}

std::int32_t AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(std::int32_t fileDownloaderStatusCode)
{
    switch (fileDownloaderStatusCode) {
    case Success:
    case UnknownError:
    case ResourceSaveFailed:
    case NoSpaceOnDisk:
    case BadWebRequest:
    case WebRequestCanceled:
    case ServerError: return fileDownloaderStatusCode;
    case 102: return ResourceSaveFailed;  // FileDownloaderStatusCode::FileAlreadyExist
    // 200, 402 and 499 are codes of this table, yet they also end here and become 1.
    default: return UnknownError;
    }
}

} // namespace Mirvalen::Assets
