// UrlOpener: the platform's open-address call for web pages and store links — the operating system chooses the
// application (store, browser). This build has no such system: an address is written to the engine log, and tests
// install a recorder.
//
//   std::vector<std::string> opened;
//   Mirvalen::CrossPromo::UrlOpener::SetHandler([&](const std::string& url) { opened.push_back(url); });
//   Mirvalen::CrossPromo::UrlOpener::Open("market://details?id=com.example.two");
//   Mirvalen::CrossPromo::UrlOpener::SetHandler({});   // back to the engine log
//
// Open refuses (answers false, opens nothing) an address UrlPolicy::MayOpen does not allow. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace Mirvalen::CrossPromo {

class UrlOpener {
public:
    using Handler = std::function<void(const std::string& url)>;

    // Whether the address was handed on.
    static bool Open(const std::string& url);
    static void SetHandler(Handler handler);
};

} // namespace Mirvalen::CrossPromo
