#include "core/assets/asset_request.h"

#include "core/assets/assets_request_status_code.h"
#include "core/logging/log.h"
#include "core/string_format.h"

namespace Mirvalen::Assets {

void AssetRequest::SetProgress(float value)
{
    progress = value;
    OnProgressUpdated();
}

void AssetRequest::Finish(bool success)
{
    if (isDone) return;
    if (success) {
        isSuccessful = true;
        Log::Info("Asset request has been completed.");
    } else if (error.empty()) {
        statusCode = AssetsRequestStatusCode::UnknownError;
        error = "Unknown texture request error.";
        Log::Error("Asset request finished with an unknown error.");
    } else {
        Log::ErrorFormat("Asset request finished with an error: \"{0}\".", error);
    }
    Complete();
}

void AssetRequest::CancelDownload()
{
    if (state != AssetRequestState::Downloading || isDone) {
        Log::Warning("Cannot cancel request which is currently not downloading file.");
        return;
    }
    statusCode = AssetsRequestStatusCode::ClientClosedRequest;
    error = std::string(*AssetsRequestStatusCode::GetMessage(statusCode));
    // Ended first, so that whatever the cancelled download reports afterwards finds the request done.
    Complete();
    if (fileDownloadRequest) fileDownloadRequest->CancelDownload();
}

void AssetRequest::Complete()
{
    // Keeps the request alive through its handlers, which may drop the last outside reference.
    auto keep = weak_from_this().lock();
    SetProgress(1.0f);
    isDone = true;
    state = AssetRequestState::Idle;
    OnFinished();
}

} // namespace Mirvalen::Assets
