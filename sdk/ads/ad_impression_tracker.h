// AdImpressionTracker: the paid impressions of every ad — the player's lifetime ad revenue, one-off analytics,
// attribution and social-network events when it crosses fixed floors, and the upload of every impression record, one
// at a time and in arrival order, to the game's revenue-collection server. A component of the object
// "AdImpressionTracker", which the mediation adapter creates as its child and initialises at once.
//
//   // given: Platform::GameObject& adapterObject;
//   auto& tracker = Platform::GameObject::Create("AdImpressionTracker", &adapterObject.GetTransform())
//                       .AddComponent<Quorvex::Tidewell::AdImpressionTracker>();
//   tracker.Initialize();
//   tracker.TrackImpression({{"adUnit", std::string("interstitial")}}, "IronSource", 0.012);
//
// The queue of unsent records is kept in the stored setting "MP_IMP_LIST" (a JSON array, rewritten after every change
// and deleted when empty) and survives restarts; "TW_LIFETIME_REVENUE" keeps the total. Each impression has the
// stored settings saved in the background (the queue's write may outlast a frame), never on the calling thread. A failed upload (no answer,
// or a code other than 200) is retried after 1, 8, 27 ... s of real time — a game paused by its time scale still
// uploads — with the same record and a fresh "request_timestamp"; any answer with code 200 ends the record's life.
// The server's base address (up to "/send-data/") is a setting, ServerAddress(); https peers are verified. The queue
// has no cap; one warning is logged when it grows past QueueWarningLength records. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/vendors/mediation_platform.h"

namespace Quorvex::Tidewell {

class AdImpressionTracker final : public Platform::Component {
public:
    using ImpressionDictionary = Platform::Vendors::ImpressionDictionary;

    static constexpr const char* ObjectName = "AdImpressionTracker";
    static constexpr const char* ServerVersion = "v1";
    static constexpr int MaxFbEventFloor = 11;
    static constexpr const char* LifetimeRevenueKey = "TW_LIFETIME_REVENUE";
    static constexpr const char* ImpressionListKey = "MP_IMP_LIST";
    static constexpr const char* DefaultServerAddress = "https://revenue.quorvex.net";
    static constexpr std::size_t QueueWarningLength = 1000;

    void Initialize();
    void TrackImpression(ImpressionDictionary impressionDict, const std::string& adMediation,
                         std::optional<double> revenue);

    // The revenue server's base address, for every tracker of the process (tests: a loopback server).
    static const std::string& ServerAddress();
    static void SetServerAddress(std::string address);
    // The wall clock of the records' timestamps, in Unix seconds; empty: the system's (tests: a clock of their own).
    using UnixClock = std::function<std::int64_t()>;
    static void SetUnixClock(UnixClock clock);
    // The upload addresses of the server in use.
    static std::string MoPubServerApi();
    static std::string IronSourceServerApi();

    double LifetimeRevenue() const { return lifetimeRevenue; }
    // The unsent records as compact JSON objects, oldest first.
    const std::vector<std::string>& QueuedImpressions() const { return impressionList; }
    bool IsSending() const { return impressionSending; }

protected:
    // A deactivated object stops the upload routine; it starts again with the object.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void GetLifetimeRevenue();
    void CalculateActualFloors();
    void DeserializeImpressions();
    void SerializeImpressions();
    Platform::Routine SendingImpressionData();
    void BindFirebaseRemoteConfigEvents();
    void GetConfiguration();
    bool IsFbWhitelisted();
    bool IsAfWhitelisted();
    void SentAdImpressionEventToFacebook(std::optional<double> revenue);
    void IncreaseLifetimeRevenue(std::optional<double> revenue);
    void TrackImpressionInFacebook();
    void SentImpressionToFacebook();
    void AddFieldsToImpressionData(ImpressionDictionary& impressionDict, const std::string& adMediation);
    void StartSending();

    float failCount = 0.0f;
    bool impressionSending = false;
    std::vector<std::string> impressionList;
    std::vector<double> revenueFloors{0, 0.1, 0.2, 0.3, 0.4, 0.5, 1, 2};
    int actualFloor = 0;
    std::vector<double> revenueAppsFlyerFloors{0, 0.3, 0.4, 0.5, 0.7, 1, 2};
    int actualAppsFlyerFloor = 0;
    std::set<std::string> appsFlyerWhitelist, appsFlyerBlacklist;
    std::set<std::string> facebookWhitelist, facebookBlacklist;
    std::vector<double> fbImpressionFloors{0,   0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1,
                                           1.5, 2,   2.5, 3,   3.5, 4,   4.5, 5,   10,  20,  50};
    int actualFbFloor = 0;
    double lifetimeRevenue = 0.0;

    struct Running {
        std::vector<Platform::ScopedSubscription> core;
        Platform::ScopedSubscription remoteLoaded;
        bool queueWarned;
        std::string serializedQueue; // the buffer the stored queue is written from
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell
