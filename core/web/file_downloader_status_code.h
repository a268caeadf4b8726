// FileDownloaderStatusCode: the result codes of file downloads, their texts, and how HTTP statuses map onto them.
//
//   // given: std::shared_ptr<FileDownloadRequest> request;
//   int code = FileDownloaderStatusCode::AnalyzeHttpStatusCode(503);  // ServerError (500)
//   auto text = FileDownloaderStatusCode::GetMessage(code);            // "Unknown server error."
//   if (request->StatusCode() == FileDownloaderStatusCode::Timeout) Retry();
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Mirvalen::Web {

struct FileDownloaderStatusCode {
    static constexpr std::int32_t Success = 0;
    static constexpr std::int32_t UnknownError = 1;
    static constexpr std::int32_t Timeout = 2;
    static constexpr std::int32_t FileSaveFailed = 100;
    static constexpr std::int32_t NoSpaceOnDisk = 101;
    static constexpr std::int32_t FileAlreadyExist = 102;
    static constexpr std::int32_t BadWebRequest = 400;
    static constexpr std::int32_t WebRequestCanceled = 401;
    static constexpr std::int32_t ServerError = 500;

    // The text of a code of this table; any other code has none.
    static std::optional<std::string_view> GetMessage(std::int32_t statusCode);
    // 2xx: Success; 5xx: ServerError; everything else: BadWebRequest.
    static std::int32_t AnalyzeHttpStatusCode(std::int32_t httpStatusCode);
};

} // namespace Mirvalen::Web
