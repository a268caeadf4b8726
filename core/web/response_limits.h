// ResponseLimits: the most bytes one HTTP answer may bring, so that no server can make the system hold or store an
// answer without bound. Every transfer of core/web reads the limit of its kind when it starts: WebRequest keeps its
// answers in memory (MaxTextBytes), FileDownloadRequest writes them into a file (MaxFileBytes).
//
//   // given: std::string path;
//   Web::ResponseLimits::SetMaxFileBytes(64 * 1024 * 1024);   // the application's setting, before it downloads
//   auto request = FileDownloadRequest::Create(url, path);     // refuses an answer that announces or brings more
//
// An answer whose announced length (Content-Length) is above the limit is refused as soon as its headers have
// arrived, before any of its body is kept; one without an announced length is refused once more than the limit has
// arrived. A refused answer fails its request with "The answer is larger than the allowed {N} bytes." A limit below 1
// is ignored. Safe from any thread; a change applies to the transfers that start afterwards.
#pragma once

#include <cstdint>

namespace Mirvalen::Web {

class ResponseLimits {
public:
    // Answers kept in memory: configuration patches, server replies, records.
    static constexpr std::int64_t DefaultMaxTextBytes = std::int64_t{16} * 1024 * 1024;
    // Answers written to files: remote assets, creatives, pages.
    static constexpr std::int64_t DefaultMaxFileBytes = std::int64_t{512} * 1024 * 1024;

    static std::int64_t MaxTextBytes();
    static void SetMaxTextBytes(std::int64_t bytes);
    static std::int64_t MaxFileBytes();
    static void SetMaxFileBytes(std::int64_t bytes);
    // Both back to their defaults.
    static void Reset();
};

} // namespace Mirvalen::Web
