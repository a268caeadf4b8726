/*
 * Turns calls about advertising moments into analytics events, all of them passing through one
 * helper that looks the service up at the moment of sending. Displays and fills are sent at once;
 * a failure runs as a coroutine that makes a web request first and reports only once the outcome
 * is known. The coroutine and the request's callback share just a small heap object with two
 * atomic flags. The tablet test is computed afresh from the display's metrics on each call.
 */
#include "sdk/tracking/analytics_tracker.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/services/firebase_service_interface.h"
#include "core/web/web_request.h"
#include "platform/engine/ref.h"
#include "platform/vendors/display_metrics.h"

namespace Quorvex::Tidewell {

namespace {

using Mirvalen::Firebase::AnalyticsParameters;
using Mirvalen::Firebase::IFirebaseService;

// A function-local static is built on first use, so no initialisation order between source files
// matters. Writing through the reference affects only probes created afterwards.
std::string& ProbeAddressSetting()
{
    static std::string address = AnalyticsTracker::DefaultProbeAddress;
    return address;
}

template <typename F>
void WithAnalytics(F&& send)
{
    if (const auto analytics = Mirvalen::Core::GetService<IFirebaseService>()) send(*analytics);
}

void LogAdEvent(const char* name, AnalyticsParameters parameters)
{
    // Capturing by reference works because the lambda runs before this function returns.
    WithAnalytics([&](IFirebaseService& analytics) { analytics.LogEvent(name, parameters); });
}

struct ProbeAnswer {
    std::atomic<bool> done{false};
    std::atomic<bool> online{false};
};

// Owns the probe's request for as long as it runs; the answer comes back on the main thread.
std::shared_ptr<ProbeAnswer> Probe(std::shared_ptr<Mirvalen::Web::WebRequest>& request)
{
    auto answer = std::make_shared<ProbeAnswer>();
    request = Mirvalen::Web::WebRequest::Create(AnalyticsTracker::ProbeAddress());
    request->SetFollowRedirects(false);
    request->SetDispatchEventsInMainThread(true);
    // The callback holds its own share of the answer, so a response that arrives after the routine
    // has gone still writes to live memory.
    request->Send([answer](const Mirvalen::Web::WebResponse& response) {
        // The result must be written before the done flag: a waiter that sees done then reads the
        // final value of online.
        answer->online = response.success;
        answer->done = true;
    });
    return answer;
}

// The placement is taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first suspension.
Platform::Routine FailureReport(AdType adType, std::string placement)
{
    co_await Platform::WaitForEndOfFrame{};
    std::shared_ptr<Mirvalen::Web::WebRequest> request;
    std::shared_ptr<ProbeAnswer> answer = Probe(request);
    // The frame keeps the answer alive; the wait holds only a plain pointer, as this compiler's coroutines may
    // destroy an awaited temporary twice and a closure owning a shared_ptr would not survive that.
    co_await Platform::WaitUntil{[probe = answer.get()] { return probe->done.load(); }};
    if (!answer->online) {
        Mirvalen::Log::Warning("No internet connection");
    } else {
        LogAdEvent("ad_fail", {{"ad_type", ToString(adType)}, {"ad_location", placement}});
    }
}

} // namespace

void AnalyticsTracker::TrackDisplay(AdType adType, const std::string& placement)
{
    if (adType == AdType::banner) return;
    LogAdEvent("ad", {{"ad_type", ToString(adType)}, {"ad_location", placement}});
    if (adType == AdType::rewarded) LogAdEvent("ad_video", {{"ad_location", placement}});
}

void AnalyticsTracker::TrackFill(AdType adType)
{
    if (adType == AdType::banner) return;
    LogAdEvent("ad_fill", {{"ad_type", ToString(adType)}});
}

void AnalyticsTracker::TrackAdFail(AdType adType, const std::string& placement)
{
    if (adType == AdType::banner) return;
    StartRoutine(TrackAdFailSteplet(adType, placement));
}

Platform::Routine AnalyticsTracker::TrackAdFailSteplet(AdType adType, std::string placement)
{
    return FailureReport(adType, std::move(placement));
}

void AnalyticsTracker::TrackNoTablet()
{
    if (IsTablet()) return;
    WithAnalytics([](IFirebaseService& analytics) { analytics.LogEventOnce("no_tablet"); });
}

const std::string& AnalyticsTracker::ProbeAddress() { return ProbeAddressSetting(); }
void AnalyticsTracker::SetProbeAddress(std::string address) { ProbeAddressSetting() = std::move(address); }

bool AnalyticsTracker::IsTablet()
{
    Platform::Vendors::DisplayMetrics metrics;
    try {
        metrics = Platform::Vendors::AndroidDisplay::getInstance().getMetrics();
    } catch (const std::exception&) {
        return false;
    }
    // The negated comparisons also reject NaN, which a plain "<= 0" test would let through, and
    // they keep zero out of the divisions below.
    if (!(metrics.xdpi > 0.0f) || !(metrics.ydpi > 0.0f)) return false;
    // Single-precision quotients, squared and summed in double precision, as the device's own test does.
    const double height = static_cast<float>(metrics.heightPixels) / metrics.ydpi;
    const double width = static_cast<float>(metrics.widthPixels) / metrics.xdpi;
    // The limit is inclusive. At 160 dpi, 800 by 1280 pixels give 5.0 and 8.0 inches, a diagonal
    // of about 9.43, hence a tablet.
    return std::sqrt(height * height + width * width) >= 7.0;
}

} // namespace Quorvex::Tidewell
