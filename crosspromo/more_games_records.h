// The more-games page's click and tracking records: where a click on one of its games leads, per store, and the
// addresses its clicks and impressions are reported to. The page fills and reads them; they cross no chain.
//
//   Mirvalen::CrossPromo::CrossPromoClickTarget target;
//   target.googlePlay.bundleId = "com.example.two";
//   Mirvalen::CrossPromo::CrossPromoAnalytics analytics{.onImpression = {{.uri = "https://example.org/i", .method = "GET"}}};
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/reflection/ordered_dictionary.h"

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
        // None (the store link then carries the default) differs from empty (which stays empty).
        std::optional<std::string> utmSource;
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

// The data of the page's "click" event: the key of the product clicked.
struct MoreGamesClickCallbackData {
    std::string type;
    std::string platformId;
};

// The data of the page's "impression" event: the keys of the products displayed.
struct MoreGamesImpressionCallbackData {
    std::string type;
    std::vector<std::string> platformIds;
};

using MoreGamesClickTargets = Reflection::OrderedDictionary<std::string, CrossPromoClickTarget>;
using MoreGamesAnalytics = Reflection::OrderedDictionary<std::string, CrossPromoAnalytics>;

// The three values a source gives the page, as one record.
struct MoreGamesClickInfos {
    std::string htmlUrl;
    MoreGamesClickTargets clickTargets;
    MoreGamesAnalytics analytics;
};

} // namespace Mirvalen::CrossPromo
