// CrossPromoTurns: what the interstitial and the rewarded mechanisms share about cross-promotion ads — the turn
// (every N-th request), the per-run maximum, the "may count as ready" switch, the configuration read from the SDK's
// parameters, and the one ad held ready with its four notifications.
//
// The held ad's notifications may come from the web-view component's thread: each is handed to the main thread
// first, and runs there only while the mechanism still holds that very ad (a notification of an ad already released
// is dropped). Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/services/cross_promo_service_interface.h"
#include "platform/event.h"
#include "platform/weak_anchor.h"

namespace Quorvex::Tidewell::Internal {

// The remote keys of one mechanism, read through TWSDK::GetParameter.
struct TurnKeys {
    const char* possibleFirst;
    const char* interval;
    const char* maxNumber;
};

// What a held ad's notifications do, on the main thread.
struct AdNotifications {
    std::function<void()> shown;
    std::function<void()> hidden;
    std::function<void()> showFailed;
    std::function<void()> clicked;
};

// Runs `configure` whenever the remote values are there: at once when they are loaded already, after every successful
// fetch, and, as the SDK may start before the framework, when the framework has started (again); `release` when the
// framework stops. Main thread.
class ConfigurationFollower {
public:
    void Follow(std::function<void()> configure, std::function<void()> release);

private:
    // Joins the remote-configuration service of the running framework, if it has one.
    void Bind();

    std::function<void()> configure;
    Platform::ScopedSubscription remoteLoaded;
    Platform::ScopedSubscription frameworkStarted;
    Platform::ScopedSubscription frameworkStopping;
};

class CrossPromoTurns {
public:
    // Reads the three keys. "TRUE" for possible-first sets the switch (never cleared); an interval or maximum that
    // does not parse gives 0 or -1; an empty value leaves its field as it was. Answers whether an ad should be taken
    // now: the interval was given as at least 1, none is held and the switch is set.
    bool Configure(const TurnKeys& keys);

    // Takes an ad of `unit` from the cross-promotion service when none is held and cross-promotion is not off
    // (negative interval); `usable` may refuse it (then none is held). Answers the held ad.
    const std::shared_ptr<Mirvalen::CrossPromo::IAd>& Take(Mirvalen::CrossPromo::AdUnit unit, AdNotifications notifications,
                                                           const std::function<bool(Mirvalen::CrossPromo::IAd&)>& usable = {});
    // Removes the notifications, destroys the held ad and forgets it.
    void Release();

    // The request's turn: interval at least 1 and this request is the interval-th since the last cross-promotion.
    bool TurnHasCome() const { return interval >= 1 && normalAdsCounter + 1 >= interval; }
    // The maximum is unlimited (negative) or not reached.
    bool Allowed() const { return maxNumber < 0 || counter < maxNumber; }
    bool Off() const { return interval < 0; }
    // Counts the held ad as this run's next cross-promotion and shows it.
    void ShowHeld();

    const std::shared_ptr<Mirvalen::CrossPromo::IAd>& Held() const { return held; }

    int normalAdsCounter = 0;
    int interval = 0;
    int counter = 0;
    int maxNumber = -1;
    bool firstNonCPFired = false;

private:
    std::shared_ptr<Mirvalen::CrossPromo::IAd> held;
    std::vector<Platform::ScopedSubscription> subscriptions;
    Platform::WeakAnchor<CrossPromoTurns> anchor{this}; // last: queued notifications find nothing once it goes
};

} // namespace Quorvex::Tidewell::Internal
