// AssetsRequestStatusCode: the result codes of the assets service's requests and their texts, and how the codes of a
// file download map onto them.
//
//   // given: std::shared_ptr<IAssetFileDownloadRequest> request;
//   request->SetStatusCode(AssetsRequestStatusCode::AlreadyDownloading);
//   auto text = AssetsRequestStatusCode::GetMessage(request->StatusCode());  // "Already downloading the ..."
//   int code = AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(Web::FileDownloaderStatusCode::Timeout);  // 1
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Mirvalen::Assets {

struct AssetsRequestStatusCode {
    static constexpr std::int32_t Success = 0;
    static constexpr std::int32_t UnknownError = 1;
    static constexpr std::int32_t ResourceSaveFailed = 100;
    static constexpr std::int32_t NoSpaceOnDisk = 101;
    static constexpr std::int32_t ResourceLoadFailed = 200;
    static constexpr std::int32_t BadWebRequest = 400;
    static constexpr std::int32_t WebRequestCanceled = 401;
    static constexpr std::int32_t AlreadyDownloading = 402;
    static constexpr std::int32_t ClientClosedRequest = 499;
    static constexpr std::int32_t ServerError = 500;

    // The text of a code of this table; any other code has none.
    static std::optional<std::string_view> GetMessage(std::int32_t statusCode);
    // 0, 1, 100, 101, 400, 401 and 500 stay; 102 (the file exists) becomes 100; anything else (a time-out too) 1.
    static std::int32_t AnalyzeFileDownloaderStatusCode(std::int32_t fileDownloaderStatusCode);
};

} // namespace Mirvalen::Assets
