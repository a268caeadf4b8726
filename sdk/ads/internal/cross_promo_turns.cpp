/*
 * Keeps the turn state of one cross-promotion ad and follows the configuration that sets it. The
 * follower runs a configure step whenever remote values are loaded, and Configure turns those
 * values into an interval and a limit and says whether an ad should be fetched now. Take then
 * obtains and holds an ad, ShowHeld shows it and Release destroys it, so ShowHeld needs a
 * successful Take before it.
 */
#include "sdk/ads/internal/cross_promo_turns.h"

#include <utility>

#include "core/services/core.h"
#include "core/services/remote_config_service_interface.h"
#include "core/utility/number_parse.h"
#include "core/utility/thread_utility.h"
#include "sdk/twsdk.h"

namespace Quorvex::Tidewell::Internal {

using Mirvalen::CrossPromo::AdUnit;
using Mirvalen::CrossPromo::IAd;

void ConfigurationFollower::Follow(std::function<void()> configureStep, std::function<void()> release)
{
    // Stored before Bind, which may call it at once. Bind runs now in case the framework is
    // already up, and again after each later start.
    configure = std::move(configureStep);
    Bind();
    frameworkStarted = Platform::ScopedSubscription(Mirvalen::Core::InitializationSucceeded(), [this] { Bind(); });
    frameworkStopping = Platform::ScopedSubscription(Mirvalen::Core::WillDeinitialize(), std::move(release));
}

void ConfigurationFollower::Bind()
{
    remoteLoaded.Reset();
    const auto remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
    if (!remote) return;
    // Values loaded before the subscription would raise no further event, so they are applied
    // directly.
    if (remote->IsRemoteConfigLoaded()) configure();
    remoteLoaded = Platform::ScopedSubscription(remote->RemoteConfigLoadingSucceeded(),
                                                [this](const Mirvalen::Firebase::RemoteConfigValues&) { configure(); });
}

// An empty value keeps the earlier setting, and an unreadable one becomes 0 for the interval and
// -1 for the limit. The first key is read first because `take` depends on it: interval "3" with no
// ad held gives true only if firstNonCPFired is set.
bool CrossPromoTurns::Configure(const TurnKeys& keys)
{
    if (TWSDK::GetParameter(keys.possibleFirst) == "TRUE") firstNonCPFired = true;
    bool take = false;
    if (const std::string text = TWSDK::GetParameter(keys.interval); !text.empty()) {
        interval = Mirvalen::Utility::ParseNumber<int>(text).value_or(0);
        take = interval >= 1 && !held && firstNonCPFired;
    }
    if (const std::string text = TWSDK::GetParameter(keys.maxNumber); !text.empty()) {
        maxNumber = Mirvalen::Utility::ParseNumber<int>(text).value_or(-1);
    }
    return take;
}

const std::shared_ptr<IAd>& CrossPromoTurns::Take(AdUnit unit, AdNotifications notifications,
                                                 const std::function<bool(IAd&)>& usable)
{
    if (held || Off()) return held;
    const auto service = Mirvalen::Core::GetService<Mirvalen::CrossPromo::ICrossPromoService>();
    auto ad = service ? service->GetAd(unit) : nullptr;
    if (!ad || (usable && !usable(*ad))) return held;
    held = std::move(ad);
    // Weak, because the ad's own events carry this handler and a strong pointer would keep the ad
    // alive through itself.
    const std::weak_ptr<IAd> which = held;
    // The ad may speak from the web view's thread: the mechanism hears it on the main thread, while it holds it.
    auto onMainThread = [self = anchor.Handle(), which](std::function<void()> step) {
        return [self, which, step = std::move(step)] {
            Mirvalen::Utility::ThreadUtility::ExecuteOnMainThread([self, which, step] {
                const auto* turns = self.Get();
                const auto ad = which.lock();
                // Checked when the step runs, so a report queued before Release is dropped even if
                // someone else still owns the ad.
                if (turns && ad && turns->held == ad) step();
            });
        };
    };
    subscriptions.emplace_back(held->Clicked(), onMainThread(std::move(notifications.clicked)));
    subscriptions.emplace_back(held->Shown(), onMainThread(std::move(notifications.shown)));
    subscriptions.emplace_back(held->Hidden(), onMainThread(std::move(notifications.hidden)));
    subscriptions.emplace_back(held->ShowFailed(), onMainThread(std::move(notifications.showFailed)));
    return held;
}

void CrossPromoTurns::ShowHeld()
{
    ++counter;
    normalAdsCounter = 0;
    // Its handlers may let it go while it shows.
    const auto ad = held;
    ad->Show();
}

void CrossPromoTurns::Release()
{
    // Unsubscribing first keeps Destroy from being reported back. `held` is emptied before
    // Destroy, so a nested or repeated call does nothing.
    subscriptions.clear();
    if (const auto ad = std::exchange(held, nullptr)) ad->Destroy();
}

} // namespace Quorvex::Tidewell::Internal
