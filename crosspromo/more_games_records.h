// The more-games page's click and tracking records: where a click on one of its games leads, per store, and the
// addresses its clicks and impressions are reported to. The page fills and reads them; they cross no chain.
//
//   Mirvalen::CrossPromo::CrossPromoClickTarget target;
//   target.googlePlay.bundleId = "com.example.two";
//   Mirvalen::CrossPromo::CrossPromoAnalytics analytics{.onImpression = {{.uri = "https://example.org/i", .method = "GET"}}};
#pragma once

#include <string>
#include <vector>

namespace Mirvalen::CrossPromo {

struct CrossPromoClickTarget {
    struct AppStore {
        std::string url;
        bool useDefaultPage = false;
        std::string appleId;
        std::string productPageId;
    };
    struct Web {
        std::string url;
    };
    struct GooglePlay {
        std::string url;
        bool useDefaultPage = false;
        std::string bundleId;
        std::string utmSource;
    };
    AppStore appStore;
    Web web;
    GooglePlay googlePlay;
};

struct CrossPromoAnalyticsItem {
    std::string uri;
    std::string method;
    friend bool operator==(const CrossPromoAnalyticsItem&, const CrossPromoAnalyticsItem&) = default;
};

struct CrossPromoAnalytics {
    std::vector<CrossPromoAnalyticsItem> onClick;
    std::vector<CrossPromoAnalyticsItem> onImpression;
};

} // namespace Mirvalen::CrossPromo
